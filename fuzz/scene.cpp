// Scene files: a file is built whole or refused with a message that names it; a
// built scene dumps to a file that builds again, and that second build dumps the
// same text (the dump is a fixed point of loading).
#include <string>

#include "engine/data/JsonFile.h"
#include "engine/data/SceneDump.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/Scene.h"
#include "support/FuzzSupport.h"

namespace {

const char* const label = "scenes/Fuzz.json";

// Builds text as a scene file; the scene stays out of the world (never live).
engine::Status Build(fuzz::FuzzWorld& fw, const std::string& text, engine::Scene& into) {
    engine::Result<nlohmann::json> json = engine::ParseJson(text, label);
    if (!json) return engine::Error{json.ErrorMessage()};
    return engine::LoadSceneJson(fw.store, json.Value(), label, into);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzWorld fw("scene");
    const std::string text = fuzz::Text(data, size);
    std::string dump;
    {
        engine::Scene scene("Fuzz", false);
        engine::Status s = Build(fw, text, scene);
        if (!s) {
            fuzz::Check(s.ErrorMessage().rfind(std::string(label) + ": ", 0) == 0, "errors name the file",
                        s.ErrorMessage());
            return 0;
        }
        dump = engine::DumpText(engine::DumpScene(scene));
    }
    engine::Scene again("Fuzz", false);
    engine::Status s = Build(fw, dump, again);
    fuzz::Check(s.Ok(), "the dump of a loaded scene loads", s ? dump : s.ErrorMessage() + "\n" + dump);
    const std::string second = engine::DumpText(engine::DumpScene(again));
    fuzz::Check(second == dump, "a dump loads back to the same dump", dump + "\n---- reloaded:\n" + second);
    return 0;
}
