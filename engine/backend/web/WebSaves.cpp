#include "engine/backend/web/WebSaves.h"

#include <emscripten.h>

#include <utility>

#include "engine/core/Log.h"

namespace engine::web {
namespace {

std::function<void()> onReady;

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, JsMount, (const char* dir), {
    const path = UTF8ToString(dir);
    try { FS.mkdir(path); } catch (e) { /* already there */ }
    FS.mount(IDBFS, {}, path);
    Module.coilgateSaves = { busy: false, again: false, off: false };
    FS.syncfs(true, function(err) {
        // What could not be read must not be written over: a flush sends the whole folder,
        // and the empty one would replace what the browser kept.
        if (err) { Module.coilgateSaves.off = true; console.error('coilgate: the saved games could not be read: ' + err); }
        Module._coilgate_web_saves_ready(err ? 0 : 1);
    });
});

// Flushes are chained in the page: IDBFS's syncfs must not run twice at once.
EM_JS(void, JsFlush, (), {
    const s = Module.coilgateSaves;
    if (!s || s.off) return;
    if (s.busy) { s.again = true; return; }
    s.busy = true;
    const run = function() {
        FS.syncfs(false, function(err) {
            if (err) console.error('coilgate: a save could not be kept: ' + err);
            if (s.again) { s.again = false; run(); } else { s.busy = false; }
        });
    };
    run();
});
// clang-format on

}  // namespace

void MountSaves(const std::string& dir, std::function<void()> ready) {
    onReady = std::move(ready);
    JsMount(dir.c_str());
}

void FlushSaves() { JsFlush(); }

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void coilgate_web_saves_ready(int ok) {
    if (!ok)
        engine::Log(
            "saves: the browser's storage could not be read; playing without saving, so that what it kept stays");
    if (auto ready = std::move(engine::web::onReady)) ready();
}
