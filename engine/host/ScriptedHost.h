#pragma once
// A host for tests. It records every call, answers only the methods it has been
// told about (any other call fails, as on a real host without that method), and
// holds messages for the game until the test delivers them with Pump, so a test
// decides exactly in which frame an answer arrives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/Host.h"

namespace engine {

class ScriptedHost : public Host {
public:
    struct Record {
        std::string method;
        std::vector<std::string> args;
    };
    /// Builds the message to queue for a call's arguments, or nothing.
    using Reply = std::function<std::optional<HostMessage>(const std::vector<std::string>& args)>;

    /// A host that has the given methods.
    explicit ScriptedHost(std::vector<std::string> methods = {});

    /// Records the call; succeeds for a known method (queueing its reply, if any), fails otherwise.
    Status Call(World& world, const std::string& method, const std::vector<std::string>& args) override;

    /// Makes method known from now on.
    void Know(std::string method);
    /// Makes method known and queues reply(args) after each of its later calls.
    void ReplyTo(std::string method, Reply reply);

    /// Every call so far, known methods or not, in order.
    const std::vector<Record>& Calls() const { return calls; }
    /// The number of calls of method so far.
    int CountOf(const std::string& method) const;
    void ClearCalls() { calls.clear(); }

    /// Queues a message for the next Pump.
    void Queue(HostMessage message) { queue.push_back(std::move(message)); }
    /// Delivers the queued messages in order through DeliverHostMessage; messages queued while
    /// they run wait for the next Pump. Returns the number delivered (refused ones included).
    int Pump(World& world);
    std::size_t Pending() const { return queue.size(); }

private:
    struct Known {
        std::string method;
        Reply reply;
    };
    const Known* Find(const std::string& method) const;

    std::vector<Known> known;
    std::vector<Record> calls;
    std::vector<HostMessage> queue;
};

}  // namespace engine
