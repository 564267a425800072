#pragma once
// The bridge to the phone host app, the app's own native side that shows
// adverts and decides which menu items appear. The game calls host methods by
// name with string arguments; the host answers, whenever it likes, by a message
// that names a scene object and one of its registered host operations.
//
// The game never depends on a call succeeding: callers drop failures, so a host
// answers fast and reports failure as a plain message without logging it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class World;
class Folders;

/// A message from the host into the game: run `operation` on the active object `objectName`.
struct HostMessage {
    std::string objectName;
    std::string operation;
    std::string value;
};

class Host {
public:
    virtual ~Host() = default;
    /// Runs the host's method by name; fails when the host has no such method or refuses the arguments.
    virtual Status Call(World& world, const std::string& method, const std::vector<std::string>& args) = 0;
};

/// A machine without the phone host: every call fails, quietly.
class NoHost : public Host {
public:
    Status Call(World& world, const std::string& method, const std::vector<std::string>& args) override;
};

/// Runs a host message: on the first active object named objectName in the loaded scenes
/// (objects kept across scenes included), the first enabled component whose registered
/// operation of that name is host-callable runs it, with value as its argument (ignored
/// by operations without one). Anything else is refused with one log line and changes nothing.
Status DeliverHostMessage(World& world, const std::string& objectName, const std::string& operation,
                          const std::string& value);
inline Status DeliverHostMessage(World& world, const HostMessage& m) {
    return DeliverHostMessage(world, m.objectName, m.operation, m.value);
}

/// The host of this run by name: "none" (NoHost) or "desktop" (DesktopHost, settings in the data folder).
Result<std::unique_ptr<Host>> MakeHost(const std::string& name, const Folders& folders);

}  // namespace engine
