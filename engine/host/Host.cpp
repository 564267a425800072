#include "engine/host/Host.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/host/DesktopHost.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/WebHost.h"
#endif
#include "engine/io/Folders.h"
#include "engine/loop/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// Depth first, in hierarchy order; an inactive object hides its whole subtree, and an
// object on its way out at the end of the frame no longer takes messages.
SceneObject* FindActiveNamed(SceneObject& obj, const std::string& name) {
    if (!obj.ActiveSelf() || obj.DestroyRequested()) return nullptr;
    if (obj.Name() == name) return &obj;
    for (int i = 0; i < obj.ChildCount(); ++i)
        if (SceneObject* found = FindActiveNamed(obj.Child(i), name)) return found;
    return nullptr;
}

}  // namespace

Status NoHost::Call(World&, const std::string& method, const std::vector<std::string>&) {
    return Error{"no host app to run " + method};
}

Status DeliverHostMessage(World& world, const std::string& objectName, const std::string& operation,
                          const std::string& value) {
    auto refuse = [&](const std::string& why) -> Status {
        Log("host message refused: " + objectName + "." + operation + ": " + why);
        return Error{why};
    };
    SceneObject* target = nullptr;
    for (Scene* scene : world.LoadedScenes()) {
        for (int i = 0; i < scene->RootCount() && !target; ++i) target = FindActiveNamed(scene->Root(i), objectName);
        if (target) break;
    }
    if (!target) return refuse("no active object of that name");
    for (auto& c : target->Components()) {
        if (!c->Enabled() || c->DestroyRequested()) continue;
        const OperationInfo* op = c->Type().FindOperation(operation);
        if (!op || !op->hostCallable) continue;
        // The argument is parsed before the operation runs, so a bad one changes nothing.
        Status s = op->invoke(*c, op->arg == ArgKind::None ? std::string() : value);
        if (!s) return refuse(s.ErrorMessage());
        return {};
    }
    // Operations that are not host-callable read as absent: the host sees only what was opened to it.
    return refuse("no host-callable operation of that name");
}

Result<std::unique_ptr<Host>> MakeHost(const std::string& name, const Folders& folders) {
    if (name == "none") return std::unique_ptr<Host>(std::make_unique<NoHost>());
    if (name == "desktop")
        return std::unique_ptr<Host>(std::make_unique<DesktopHost>(folders.DataPath(DesktopHost::settingsFileName)));
#ifdef __EMSCRIPTEN__
    if (name == "web") return std::unique_ptr<Host>(std::make_unique<web::WebHost>());
#endif
    return Error{"unknown host \"" + name + "\" (expected none or desktop)"};
}

}  // namespace engine
