#pragma once
// The services of the machine the game runs on: its folders, its preference
// store and its host app. The executable and the test harness make one and hand
// it to the world.
#include <memory>
#include <string>

#include "engine/host/Host.h"
#include "engine/io/Folders.h"
#include "engine/prefs/Prefs.h"

namespace engine {

struct Platform {
    /// Folders as given; the preference store is the file "prefs.json" of the data folder;
    /// no host app until SetHost.
    explicit Platform(Folders folders_)
        : folders(std::move(folders_)),
          prefs(Folders::PathJoin(folders.DataDir(), "prefs.json")),
          host(std::make_unique<NoHost>()) {}

    Folders folders;
    Prefs prefs;

    /// The host app's bridge; lives as long as the platform or until the next SetHost.
    Host& GetHost() const { return *host; }
    /// Replaces the host; nullptr brings back NoHost.
    void SetHost(std::unique_ptr<Host> h) {
        if (h) host = std::move(h);
        else
            host = std::make_unique<NoHost>();
    }

private:
    std::unique_ptr<Host> host;
};

}  // namespace engine
