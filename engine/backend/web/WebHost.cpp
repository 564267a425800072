#include "engine/backend/web/WebHost.h"

#include <emscripten.h>

#include <deque>
#include <string>

#include "engine/core/Log.h"

namespace engine::web {
namespace {

// A page that floods or sends giant strings must not grow the game without bound;
// a real host sends a handful of short messages.
constexpr std::size_t kMostQueued = 64;
constexpr std::size_t kLongestField = 1024;

std::deque<HostMessage> answers;

// The body is JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, JsCall, (const char* method, const char* const* args, int count), {
    const host = (typeof window !== 'undefined') ? window.coilgateHost : undefined;
    if (!host || typeof host.call !== 'function') return 0;
    const list = [];
    for (let i = 0; i < count; i++) list.push(UTF8ToString(HEAP32[(args >> 2) + i]));
    try { return host.call(UTF8ToString(method), list) ? 1 : 0; } catch (e) { console.error(e); return 0; }
});
// clang-format on

}  // namespace

Status WebHost::Call(World&, const std::string& method, const std::vector<std::string>& args) {
    std::vector<const char*> raw;
    raw.reserve(args.size());
    for (const std::string& a : args) raw.push_back(a.c_str());
    if (!JsCall(method.c_str(), raw.data(), static_cast<int>(raw.size()))) return Error{"the page refused " + method};
    return {};
}

void DeliverHostAnswers(World& world) {
    // Taken out first: an operation may make the game call the host, and the page may answer at once.
    std::deque<HostMessage> due;
    due.swap(answers);
    for (const HostMessage& m : due) (void)DeliverHostMessage(world, m);
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void coilgate_web_host_answer(const char* object, const char* operation,
                                                              const char* value) {
    using engine::web::kLongestField;
    if (!object || !operation || !value) return;
    std::string o(object), op(operation), v(value);
    if (o.size() > kLongestField || op.size() > kLongestField || v.size() > kLongestField) {
        engine::Log("host: an answer with a field over 1024 bytes was dropped");
        return;
    }
    if (engine::web::answers.size() >= engine::web::kMostQueued) {
        engine::Log("host: over 64 answers waiting; this one was dropped");
        return;
    }
    engine::web::answers.push_back({std::move(o), std::move(op), std::move(v)});
}
