/*
 * Turns parsed scene and template JSON into object trees inside a World. Both kinds go through one
 * FileLoader per file: Object creates an entry, applies its properties, template overrides and
 * added components, then recurses into its children, while field loaders may put work off through
 * Defer. Resolve runs that work after the last object exists, so a reference can name an object
 * further down the file. The first error stops the load and travels up with its label and place
 * already in front. A failed scene load leaves the partial tree to the caller; a failed template
 * load destroys its own.
 */
#include "engine/data/SceneFile.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "engine/core/LayerSet.h"
#include "engine/data/AssetStore.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFilePath.h"
#include "engine/io/Folders.h"

namespace engine {
namespace {

using nlohmann::json;

// How many objects deep o lies: 1 for a top-level object.
int DepthOf(const SceneObject* o) {
    // A null o gives 0, so Object gets depth 1 for an entry without a parent.
    int d = 0;
    for (; o; o = o->Parent()) ++d;
    return d;
}

// The levels of o's subtree, o included; bounded, as every template was loaded under the cap.
int Height(SceneObject& o) {
    int h = 0;
    for (int i = 0; i < o.ChildCount(); ++i) h = std::max(h, Height(o.Child(i)));
    return h + 1;
}

// Gives a template's root its default name: "enemies/boss" becomes "boss". The slash has to go
// because Object checks only names written in the file, not defaultName.
std::string LastSegment(const std::string& name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Holds the state of one file's load and is the context its field loaders call back into. Call
// Object for each top-level entry, then Resolve. It collects pointers to the objects without
// owning them.
class FileLoader final : public FieldLoadContext {
public:
    FileLoader(AssetStore& store_, std::string label_, Scene& into_)
        : store(store_), label(std::move(label_)), into(into_) {}

    const Registry& GetRegistry() const override { return store.GetWorld().GetRegistry(); }
    // Copies place at this moment, since by the time the fixup runs the member names the last
    // field read.
    void Defer(std::function<Status()> fixup) override { deferred.push_back({place, std::move(fixup)}); }
    // Searches only this file's top-level objects, and that list is incomplete while the file is
    // still being read; a loader that needs an object from later in the file has to go through
    // Defer.
    Result<SceneObject*> FindObject(const std::string& path) override { return FindByPath(topLevel, path); }
    Result<Template> FindTemplate(const std::string& name) override { return store.FindTemplate(name); }
    Result<Sprite> FindSprite(const std::string& name) override { return store.FindSprite(name); }
    Result<AnimatorController> FindAnimator(const std::string& name) override { return store.FindAnimator(name); }

    /// Builds one object entry with its subtree; where names the entry until the object exists.
    Result<SceneObject*> Object(const json& j, SceneObject* parent, const std::string& where,
                                const std::string& defaultName);
    /// Runs the deferred fixups, once every object of the file exists.
    Status Resolve();
    const std::vector<SceneObject*>& TopLevel() const { return topLevel; }

private:
    Error Fail(const std::string& at, const std::string& what) const { return Error{label + ": " + at + ": " + what}; }
    Status Properties(const json& j, SceneObject& o, const std::string& at);
    Status Components(const json& list, SceneObject& o, const std::string& at);
    Status Fields(const json& fields, Component& c, const std::string& at);
    Status Overrides(const json& j, SceneObject& o, const std::string& at, const std::string& templateName);

    struct Fixup {
        std::string place;
        std::function<Status()> run;
    };
    AssetStore& store;
    std::string label;
    Scene& into;
    // In file order, which is the order FindByPath counts same-named objects in; LoadTemplateJson
    // also uses it to find what to destroy after a failure.
    std::vector<SceneObject*> topLevel;
    std::vector<Fixup> deferred;
    std::string place;  // "object path: Type.field" of the field being read, for its fixups
};

// Creates the object before reading its remaining keys, because the error path, the properties and
// the children all need it. A failure after that point leaves the object in the scene. Errors use
// where until the object exists and its ReferencePath from then on.
Result<SceneObject*> FileLoader::Object(const json& j, SceneObject* parent, const std::string& where,
                                        const std::string& defaultName) {
    if (!j.is_object()) return Fail(where, Expected("an object", j).message);
    std::string name = defaultName;
    if (j.contains("name")) {
        const json& n = j["name"];
        if (!n.is_string()) return Fail(where, "name: " + Expected("a string", n).message);
        name = n.get<std::string>();
        // A '/' would make the object unreachable by path.
        if (name.empty() || name.find('/') != std::string::npos)
            return Fail(where, "name: an object name must be non-empty and without '/'");
    }

    SceneObject* obj = nullptr;
    std::string templateName;
    const int depth = DepthOf(parent) + 1;
    const std::string tooDeep = "objects nest deeper than " + std::to_string(MaxObjectDepth) + " levels";
    if (depth > MaxObjectDepth) return Fail(where, tooDeep);
    if (j.contains("template")) {
        const json& t = j["template"];
        if (!t.is_string()) return Fail(where, "template: " + Expected("a template name", t).message);
        templateName = t.get<std::string>();
        Result<Template> tmpl = store.FindTemplate(templateName);
        if (!tmpl) return Fail(where, "template: " + tmpl.ErrorMessage());
        // The copy's root sits at depth, so its deepest level is depth - 1 + Height. With the cap
        // of 32, a template of height 3 fits at depth 30 (29 + 3 = 32) and is refused at depth 31
        // (33). The check comes first so that no copy is made of a tree that will not fit.
        if (depth - 1 + Height(*tmpl.Value()->root) > MaxObjectDepth)
            return Fail(where, "template: " + templateName + ": " + tooDeep);
        // Built straight into the scene being loaded, which is not live: no hooks run yet.
        obj = &store.GetWorld().CopyInto(into, *tmpl.Value()->root, parent);
        // Only a name written in the entry renames the copy; defaultName is not applied to
        // template instances.
        if (j.contains("name")) obj->SetName(name);
    } else {
        obj = &store.GetWorld().CreateObjectIn(into, name, parent);
    }
    // Recorded before any later key can fail, so the cleanup in LoadTemplateJson also finds a
    // half-built root.
    if (!parent) topLevel.push_back(obj);
    // Taken after naming, as the path contains the name and the count of earlier siblings sharing
    // it.
    std::string at = ReferencePath(*obj);

    std::string bad = templateName.empty() ? UnknownKey(j, {"name", "tag", "layer", "active", "position", "rotation",
                                                            "scale", "components", "children"})
                                           : UnknownKey(j, {"template", "name", "tag", "layer", "active", "position",
                                                            "rotation", "scale", "fields", "components", "children"});
    if (!bad.empty()) return Fail(at, bad);
    if (Status s = Properties(j, *obj, at); !s) return Error{s.ErrorMessage()};
    // Overrides go before added components, so they only ever reach the template's own.
    if (j.contains("fields"))
        if (Status s = Overrides(j["fields"], *obj, at, templateName); !s) return Error{s.ErrorMessage()};
    if (j.contains("components"))
        if (Status s = Components(j["components"], *obj, at); !s) return Error{s.ErrorMessage()};
    if (j.contains("children")) {
        const json& kids = j["children"];
        if (!kids.is_array()) return Fail(at, "children: " + Expected("a list of objects", kids).message);
        for (std::size_t i = 0; i < kids.size(); ++i) {
            // Until it exists a child is named by position, such as "Level0/children[2]". For a
            // template instance these children come on top of the ones copied from the template.
            auto child = Object(kids[i], obj, at + "/children[" + std::to_string(i) + "]", "Object");
            if (!child) return Error{child.ErrorMessage()};
        }
    }
    return obj;
}

// Touches only what the entry mentions, so a template instance keeps its copied values for the
// keys left out. Earlier keys stay applied when a later one fails.
Status FileLoader::Properties(const json& j, SceneObject& o, const std::string& at) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return Fail(at, "tag: " + Expected("a string", j["tag"]).message);
        o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        if (l.is_string()) {
            auto layer = Layers::Find(l.get<std::string>());
            if (!layer) return Fail(at, "layer: unknown layer \"" + l.get<std::string>() + "\"");
            o.SetLayer(*layer);
        } else if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < Layers::Count) {
            // The range was checked as long long, so this narrowing cannot change the value;
            // converting first could turn 4294967296 into layer 0.
            o.SetLayer(l.get<int>());
        } else {
            return Fail(at, "layer: " + Expected("a layer name", l).message);
        }
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return Fail(at, "active: " + Expected("true or false", j["active"]).message);
        o.SetActive(j["active"].get<bool>());
    }
    Transform& t = o.GetTransform();
    if (j.contains("position")) {
        Vec3 p;
        if (Status s = FieldTraits<Vec3>::Load(j["position"], p, *this); !s)
            return Fail(at, "position: " + s.ErrorMessage());
        t.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        // A single number is a turn about z: 90 sets only e.z. A list must have exactly three
        // entries, checked ahead of the Vec3 loader, so the two-number form that scale takes is
        // refused here.
        const json& r = j["rotation"];
        Vec3 e;
        if (r.is_number()) {
            if (Status s = JsonToFloat(r, e.z); !s) return Fail(at, "rotation: " + s.ErrorMessage());
        } else if (!r.is_array() || r.size() != 3) {
            return Fail(at, "rotation: " + Expected("degrees about z or a list of 3 Euler angles", r).message);
        } else if (Status s = FieldTraits<Vec3>::Load(r, e, *this); !s) {
            return Fail(at, "rotation: " + s.ErrorMessage());
        }
        t.SetLocalRotation(Quat::FromEuler(e));
    }
    if (j.contains("scale")) {
        // One number scales all axes alike, so 2 gives {2, 2, 2}. After a list of two, z is put
        // back to 1 whatever the loader left there: [2, 3] gives {2, 3, 1}.
        const json& s = j["scale"];
        Vec3 v{1, 1, 1};
        if (s.is_number()) {
            float f = 1;
            if (Status st = JsonToFloat(s, f); !st) return Fail(at, "scale: " + st.ErrorMessage());
            v = {f, f, f};
        } else if (!s.is_array()) {
            return Fail(at, "scale: " + Expected("a number or a list of 2 or 3 numbers", s).message);
        } else if (Status st = FieldTraits<Vec3>::Load(s, v, *this); !st) {
            return Fail(at, "scale: " + st.ErrorMessage());
        } else if (s.size() == 2) {
            v.z = 1;  // a flat scale leaves depth alone
        }
        t.SetLocalScale(v);
    }
    return {};
}

// Errors name a component by its list index until the type is known and by type name afterwards.
// Each component is added before its fields are read, as they load straight into it.
Status FileLoader::Components(const json& list, SceneObject& o, const std::string& at) {
    if (!list.is_array()) return Fail(at, "components: " + Expected("a list", list).message);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& cj = list[i];
        std::string where = "components[" + std::to_string(i) + "]";
        if (!cj.is_object()) return Fail(at, where + ": " + Expected("an object", cj).message);
        if (std::string bad = UnknownKey(cj, {"type", "enabled", "fields"}); !bad.empty())
            return Fail(at, where + ": " + bad);
        if (!cj.contains("type") || !cj["type"].is_string())
            return Fail(at, where + ": type: expected a component type name");
        std::string typeName = cj["type"].get<std::string>();
        const ComponentType* type = GetRegistry().Find(typeName);
        if (!type) return Fail(at, where + ": unknown component type \"" + typeName + "\"");
        Component& c = o.AddComponent(*type);
        if (cj.contains("enabled")) {
            const json& e = cj["enabled"];
            if (!e.is_boolean()) return Fail(at, typeName + ".enabled: " + Expected("true or false", e).message);
            c.SetEnabled(e.get<bool>());
        }
        if (cj.contains("fields"))
            if (Status s = Fields(cj["fields"], c, at); !s) return s;
    }
    return {};
}

Status FileLoader::Fields(const json& fields, Component& c, const std::string& at) {
    const ComponentType& type = c.Type();
    if (!fields.is_object()) return Fail(at, type.name + ": fields: " + Expected("an object", fields).message);
    // nlohmann::json keeps object keys sorted, so fields load in key order, not in the order
    // written in the file; a field's loader must not count on the latter.
    for (auto& item : fields.items()) {
        const FieldInfo* f = type.FindField(item.key());
        if (!f) {
            std::string known;
            for (auto& k : type.fields) known += (known.empty() ? "" : ", ") + k.name;
            return Fail(at, type.name + "." + item.key() + ": unknown field (" +
                                (known.empty() ? "it has no fields" : "fields: " + known) + ")");
        }
        // Has to be set before load runs, because Defer copies it into any fixup this field
        // creates.
        place = at + ": " + type.name + "." + f->name;
        if (Status s = f->load(item.value(), c, *this); !s)
            return Error{label + ": " + place + ": " + s.ErrorMessage()};
    }
    return {};
}

Status FileLoader::Overrides(const json& j, SceneObject& o, const std::string& at, const std::string& templateName) {
    if (!j.is_object()) return Fail(at, "fields: " + Expected("an object of component types", j).message);
    for (auto& item : j.items()) {
        const ComponentType* type = GetRegistry().Find(item.key());
        if (!type) return Fail(at, "fields: unknown component type \"" + item.key() + "\"");
        Component* target = nullptr;
        // Matches by the address of the ComponentType, so the name of a base type does not reach a
        // derived component. The first match wins: a second component of the same type keeps its
        // template values.
        for (auto& c : o.Components()) {
            if (&c->Type() == type) {
                target = c.get();
                break;
            }
        }
        if (!target)
            return Fail(at, "fields: the template \"" + templateName + "\" has no " + item.key() + " on its root");
        if (Status s = Fields(item.value(), *target, at); !s) return s;
    }
    return {};
}

Status FileLoader::Resolve() {
    // By index: a fixup may in principle defer more.
    for (std::size_t i = 0; i < deferred.size(); ++i) {
        Status s = deferred[i].run();
        if (!s) return Error{label + ": " + deferred[i].place + ": " + s.ErrorMessage()};
    }
    deferred.clear();
    return {};
}

}  // namespace

Status LoadSceneJson(AssetStore& store, const json& file, const std::string& label, Scene& into) {
    assert(!into.Live() && into.RootCount() == 0 && "scenes are built into an empty scene that is not live");
    if (!file.is_object()) return Error{label + ": top level: " + Expected("an object with \"objects\"", file).message};
    if (std::string bad = UnknownKey(file, {"objects"}); !bad.empty()) return Error{label + ": top level: " + bad};
    if (!file.contains("objects")) return Error{label + ": top level: missing key \"objects\""};
    const json& objects = file["objects"];
    if (!objects.is_array()) return Error{label + ": objects: " + Expected("a list of objects", objects).message};
    FileLoader loader(store, label, into);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto obj = loader.Object(objects[i], nullptr, "objects[" + std::to_string(i) + "]", "Object");
        if (!obj) return Error{obj.ErrorMessage()};
    }
    // References may point across top-level entries, so Resolve waits until the loop has built
    // them all.
    return loader.Resolve();
}

Status LoadSceneFile(AssetStore& store, const std::string& path, Scene& into) {
    Result<json> file = ReadJsonFile(path, path);
    if (!file) return Error{file.ErrorMessage()};
    return LoadSceneJson(store, file.Value(), path, into);
}

SceneBuilder MakeSceneBuilder(AssetStore& store) {
    return [&store](World& world, const std::string& name, Scene& into) -> Status {
        assert(&world == &store.GetWorld() && "the store reads for another world");
        (void)world;
        if (std::string bad = BadAssetName(name); !bad.empty()) return Error{"scene: " + bad};
        // Relative to the packaged folder, and shown that way in errors; PathOf turns it into the
        // path that is read. Scene "Menu" gives "scenes/Menu.json".
        std::string label = "scenes/" + name + ".json";
        Result<json> file = ReadJsonFile(store.PathOf(label), label);
        if (!file) {
            // Most likely the whole packaged folder is missing: say where it was looked for.
            std::error_code ec;
            // The error_code overload reports a failed query as false instead of throwing, so that
            // case counts as a missing folder too.
            if (!std::filesystem::is_directory(store.PackagedDir(), ec))
                return Error{file.ErrorMessage() + " (there is no packaged folder " + store.PackagedDir() +
                             "; set COILGATE_ASSETS to the game's assets folder)"};
            return Error{file.ErrorMessage()};
        }
        return LoadSceneJson(store, file.Value(), label, into);
    };
}

SceneBuilder MakeSceneFileBuilder(AssetStore& store, std::string path) {
    // path is captured by value because the builder outlives this call; store is captured by
    // reference.
    return [&store, path](World&, const std::string&, Scene& into) { return LoadSceneFile(store, path, into); };
}

Result<SceneObject*> LoadTemplateJson(AssetStore& store, const json& file, const std::string& label,
                                      const std::string& name) {
    World& world = store.GetWorld();
    FileLoader loader(store, label, world.TemplateHolder());
    Result<SceneObject*> root = loader.Object(file, nullptr, "top level", LastSegment(name));
    // Fixups run only for a finished tree; after a failed Object they would work on a partial one.
    Status s = root ? loader.Resolve() : Status(Error{root.ErrorMessage()});
    if (!s) {
        // TopLevel is empty when the entry failed before its object was created, and then there is
        // nothing to destroy.
        for (SceneObject* o : loader.TopLevel()) world.Destroy(*o);
        return Error{s.ErrorMessage()};
    }
    return root.Value();
}

}  // namespace engine
