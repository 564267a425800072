// Template files: one object entry, built whole or refused; a built template dumps
// to an entry that builds again and dumps the same. Both builds are destroyed after
// each input, so the template holder does not grow over a run.
#include <string>

#include "engine/data/JsonFile.h"
#include "engine/data/SceneDump.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/SceneObject.h"
#include "support/FuzzSupport.h"

namespace {

const char* const label = "templates/Fuzz.json";

engine::Result<engine::SceneObject*> Build(fuzz::FuzzWorld& fw, const std::string& text) {
    engine::Result<nlohmann::json> json = engine::ParseJson(text, label);
    if (!json) return engine::Error{json.ErrorMessage()};
    return engine::LoadTemplateJson(fw.store, json.Value(), label, "Fuzz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzWorld fw("template");
    engine::Result<engine::SceneObject*> first = Build(fw, fuzz::Text(data, size));
    if (!first) {
        fuzz::Check(first.ErrorMessage().rfind(std::string(label) + ": ", 0) == 0, "errors name the file",
                    first.ErrorMessage());
        fw.world.RunFrame();  // a refused build's parts go at the end of the frame
        return 0;
    }
    fuzz::Check(!first.Value()->ActiveInHierarchy(), "a template never goes live");
    const std::string dump = engine::DumpText(engine::DumpObject(*first.Value()));
    engine::Result<engine::SceneObject*> second = Build(fw, dump);
    fuzz::Check(second.Ok(), "the dump of a loaded template loads",
                second ? dump : second.ErrorMessage() + "\n" + dump);
    const std::string again = engine::DumpText(engine::DumpObject(*second.Value()));
    fuzz::Check(again == dump, "a dump loads back to the same dump", dump + "\n---- reloaded:\n" + again);
    fw.world.Destroy(*first.Value());
    fw.world.Destroy(*second.Value());
    fw.world.RunFrame();
    return 0;
}
