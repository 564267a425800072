/*
 * Plays a host from a script. Call logs the request, looks the method up in the known list and
 * queues whatever message its reply builds; Pump later hands that queue to DeliverHostMessage.
 */
#include "engine/host/ScriptedHost.h"

#include <algorithm>

namespace engine {

ScriptedHost::ScriptedHost(std::vector<std::string> methods) {
    for (auto& m : methods) Know(std::move(m));
}

void ScriptedHost::Know(std::string method) {
    // A method already known keeps its reply, so calling this after ReplyTo takes nothing away.
    if (!Find(method)) known.push_back({std::move(method), nullptr});
}

void ScriptedHost::ReplyTo(std::string method, Reply reply) {
    for (auto& k : known) {
        if (k.method == method) {
            k.reply = std::move(reply);
            return;
        }
    }
    known.push_back({std::move(method), std::move(reply)});
}

const ScriptedHost::Known* ScriptedHost::Find(const std::string& method) const {
    for (auto& k : known)
        if (k.method == method) return &k;
    return nullptr;
}

Status ScriptedHost::Call(World&, const std::string& method, const std::vector<std::string>& args) {
    // Recorded before the lookup, so calls that fail are counted too.
    calls.push_back({method, args});
    const Known* k = Find(method);
    if (!k) return Error{"the scripted host has no method " + method};
    if (k->reply) {
        if (std::optional<HostMessage> m = k->reply(args)) queue.push_back(std::move(*m));
    }
    return {};
}

int ScriptedHost::CountOf(const std::string& method) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Record& r) { return r.method == method; }));
}

int ScriptedHost::Pump(World& world) {
    std::vector<HostMessage> batch;
    // Taking the queue first lets a running message queue another without disturbing this loop.
    batch.swap(queue);
    for (auto& m : batch) DeliverHostMessage(world, m);
    return static_cast<int>(batch.size());
}

}  // namespace engine
