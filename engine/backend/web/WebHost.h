#pragma once
// The host in the browser: the page (web/host.js, or the page of whoever ships the
// game) stands where the phone's host app stands. A call goes to the page's
// `coilgateHost.call(method, args)`, which says at once whether it took it; answers
// come back whenever the page likes through the exported `coilgate_web_host_answer`
// (object, operation, value), are queued, and reach the game at the start of the next
// frame through DeliverHostMessage, which runs only operations registered as
// host-callable: the page can ask for nothing else.
#include "engine/host/Host.h"

namespace engine::web {

class WebHost : public Host {
public:
    Status Call(World& world, const std::string& method, const std::vector<std::string>& args) override;
};

/// Delivers the page's queued answers, oldest first; between frames, never inside one.
void DeliverHostAnswers(World& world);

}  // namespace engine::web
