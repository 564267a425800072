/*
 * Gives each field type three operations: Copy for duplicating objects, Load for reading JSON and
 * Dump for writing it. The compiler picks the specialisation by type, and lists pass each element
 * on to that of their element type. Most loads finish at once, but an object reference only queues
 * a fixup that runs when the file's objects all exist. CopyMap matters only to references, alone
 * or in lists, which must point to the copied objects; the other kinds are plainly assigned.
 */
#pragma once
// How each kind of scene field is copied, read from a scene file and dumped.
// A new field kind specialises FieldTraits next to its type.
#include <climits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LayerSet.h"
#include "engine/core/Vec3.h"
#include "engine/data/Assets.h"
#include "engine/data/FieldLoad.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneFilePath.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

std::string JsonTypeName(const nlohmann::json& j);
// Gives, for example, "expected true or false, got a string".
inline Error Expected(const char* what, const nlohmann::json& j) {
    return Error{std::string("expected ") + what + ", got " + JsonTypeName(j)};
}

// Declared but not defined, so a field of an unsupported type fails to compile. Enable exists for
// specialisations chosen by a condition, like the one for enumerations.
template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static void Copy(const bool& s, bool& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, bool& v, FieldLoadContext&) {
        // Strict: 0, 1 and "true" are refused.
        if (!j.is_boolean()) return Expected("true or false", j);
        v = j.get<bool>();
        return {};
    }
    static nlohmann::json Dump(const bool& v) { return v; }
};

/// A JSON number as the float that stores it; refused when it lies beyond a float's
/// range or is too small to be anything but 0 there, so no file gives inf or a silent 0.
Status JsonToFloat(const nlohmann::json& j, float& out);

template <>
struct FieldTraits<int> {
    static void Copy(const int& s, int& d, const CopyMap&) { d = s; }
    /// A whole number (3 or 3.0) within the int range, checked before any conversion.
    static Status Load(const nlohmann::json& j, int& v, FieldLoadContext&);
    static nlohmann::json Dump(const int& v) { return v; }
};

template <>
struct FieldTraits<float> {
    static void Copy(const float& s, float& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, float& v, FieldLoadContext&) { return JsonToFloat(j, v); }
    // Widened to double without loss, so 0.1 may show as 0.10000000149011612 but reads back as the
    // same float.
    static nlohmann::json Dump(const float& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static void Copy(const std::string& s, std::string& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, std::string& v, FieldLoadContext&) {
        if (!j.is_string()) return Expected("a string", j);
        v = j.get<std::string>();
        return {};
    }
    static nlohmann::json Dump(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec3> {
    static void Copy(const Vec3& s, Vec3& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, Vec3& v, FieldLoadContext&);
    // Three numbers even when the file gave two; Load takes both forms.
    static nlohmann::json Dump(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<LayerSet> {
    static void Copy(const LayerSet& s, LayerSet& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, LayerSet& v, FieldLoadContext&);
    /// Named layers by name, unnamed ones by index.
    static nlohmann::json Dump(const LayerSet& v);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Copy(const E& s, E& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, E& v, FieldLoadContext& ctx) {
        // The registry knows enumerations by their C++ type, so an enum must be registered there
        // before a field of it can be read.
        const EnumInfo* info = ctx.GetRegistry().FindEnum(typeid(E));
        if (!info) return Error{"enumeration type is not registered"};
        long long n = 0;
        // A number that is one of the values reads back too (dumps of unnamed values write numbers).
        if (j.is_number_integer() && !info->NameOf(j.get<long long>()).empty()) {
            // Reached only for a number that has a registered name, so a file cannot bring in a
            // value outside the enumeration.
            v = static_cast<E>(j.get<long long>());
            return {};
        }
        if (!j.is_string()) return Expected(("a name of " + info->name).c_str(), j);
        if (!info->Find(j.get<std::string>(), n))
            return Error{"no value named \"" + j.get<std::string>() + "\" in " + info->name};
        v = static_cast<E>(n);
        return {};
    }
    // No registry is at hand here to find the name, so the number is written; Load accepts it if
    // the value is registered.
    static nlohmann::json Dump(const E& v) { return static_cast<long long>(v); }
};

/// Resolves a path to T on the object found there (T may be SceneObject).
template <class T>
Status ResolveRef(const std::string& path, Ref<T>& out, FieldLoadContext& ctx) {
    // Works only inside a deferred fixup, when the objects of the file can be found.
    auto found = ctx.FindObject(path);
    if (!found) return Error{found.ErrorMessage()};
    // Decided at compile time, because SceneObject is not a component and GetComponent must not be
    // instantiated for it.
    if constexpr (std::is_same_v<T, SceneObject>) {
        out = Ref<T>(found.Value());
    } else {
        T* t = found.Value()->template GetComponent<T>();
        if (!t) return Error{"the object at \"" + path + "\" has no component of the referenced type"};
        out = Ref<T>(t);
    }
    return {};
}

template <class T>
struct FieldTraits<Ref<T>> {
    // A plain assignment would leave the copy pointing at the source's object, so the target goes
    // through map. An empty reference stays empty.
    static void Copy(const Ref<T>& s, Ref<T>& d, const CopyMap& map) {
        T* t = s.Get();
        if (!t) {
            d = Ref<T>();
        } else if constexpr (std::is_same_v<T, SceneObject>) {
            d = Ref<T>(map.Map(t));
        } else {
            // CopyMap works on Component pointers, hence the cast up and back down. The way down
            // relies on the mapped component having the same type as t.
            d = Ref<T>(static_cast<T*>(map.Map(static_cast<Component*>(t))));
        }
    }
    // Null clears the reference at once. A path is only queued, since it may name an object that
    // comes later in the file; a wrong path therefore fails in the fixup, not here.
    static Status Load(const nlohmann::json& j, Ref<T>& v, FieldLoadContext& ctx) {
        if (j.is_null()) {
            v = Ref<T>();
            return {};
        }
        if (!j.is_string()) return Expected("an object path or null", j);
        std::string path = j.get<std::string>();
        // path is a local and is captured by value. v and ctx are captured by reference, so both
        // must stay alive and at the same address until the fixups have run.
        ctx.Defer([path, &v, &ctx]() { return ResolveRef(path, v, ctx); });
        return {};
    }
    static nlohmann::json Dump(const Ref<T>& v) {
        T* t = v.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return ReferencePath(*t);
        } else {
            // A component is written as the path of its object. Load finds it again there through
            // the field's type T.
            return ReferencePath(t->Object());
        }
    }
};

template <class A>
struct FieldTraits<AssetRef<A>> {
    // Copies share the asset; only the handle is duplicated.
    static void Copy(const AssetRef<A>& s, AssetRef<A>& d, const CopyMap&) { d = s; }
    static Status Load(const nlohmann::json& j, AssetRef<A>& v, FieldLoadContext& ctx) {
        if (j.is_null()) {
            v = AssetRef<A>();
            return {};
        }
        if (!j.is_string()) return Expected("an asset name or null", j);
        // Looked up at once, unlike object references, because assets come from their own files. A
        // missing one is reported at this field.
        Result<AssetRef<A>> r = Find(ctx, j.get<std::string>());
        if (!r) return Error{r.ErrorMessage()};
        v = r.Value();
        return {};
    }
    static nlohmann::json Dump(const AssetRef<A>& v) {
        if (!v) return nullptr;
        // Needs the full asset type, so code that dumps sprite or animator fields must include its
        // header; Assets.h only declares them.
        return v->name;
    }

private:
    static Result<AssetRef<A>> Find(FieldLoadContext& ctx, const std::string& name) {
        if constexpr (std::is_same_v<A, TemplateAsset>) {
            return ctx.FindTemplate(name);
        } else if constexpr (std::is_same_v<A, SpriteAsset>) {
            return ctx.FindSprite(name);
        } else {
            // What remains is the animation controller; a new asset kind needs its own branch
            // above.
            return ctx.FindAnimator(name);
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    // Goes element by element so that references in the list are mapped to the copies. d ends with
    // the length of s, whatever it held before.
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CopyMap& map) {
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], map);
    }
    static Status Load(const nlohmann::json& j, std::vector<T>& v, FieldLoadContext& ctx) {
        if (!j.is_array()) return Expected("a list", j);
        // Sized first: deferred references keep pointers to the elements.
        v.clear();
        // The list was emptied first, so no element keeps a value from before; the file replaces
        // the list and does not extend it.
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            Status s = FieldTraits<T>::Load(j[i], v[i], ctx);
            // Places nest: a bad first number in the third vector of a list reads "item 2: item 0:
            // ...".
            if (!s) return Error{"item " + std::to_string(i) + ": " + s.ErrorMessage()};
        }
        return {};
    }
    static nlohmann::json Dump(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& e : v) out.push_back(FieldTraits<T>::Dump(e));
        return out;
    }
};

}  // namespace engine
