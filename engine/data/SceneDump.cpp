/*
 * Turns live scene objects into ordered JSON and then into text laid out for people to read.
 * DumpScene walks the roots, and DumpObject recurses through the children, asking each component's
 * registered fields for their values. Those values pass through Ordered, while transform numbers
 * go through Number, and both shorten floats with ShortestFloat. DumpText is a separate last step
 * that takes the finished tree and only decides on line breaks and indents.
 */
#include "engine/data/SceneDump.h"

#include <cmath>

#include "engine/core/LayerSet.h"
#include "engine/data/JsonFile.h"
#include "engine/data/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Field dumps come as json; they are copied into the ordered form with floats
// written short, so a dump reads like a hand-written file.
ordered_json Ordered(const json& j) {
    // Lists and objects are rebuilt element by element so that floats at any depth are shortened;
    // integers, strings, booleans and null are copied unchanged.
    switch (j.type()) {
        case json::value_t::object: {
            ordered_json out = ordered_json::object();
            for (auto& item : j.items()) out[item.key()] = Ordered(item.value());
            return out;
        }
        case json::value_t::array: {
            ordered_json out = ordered_json::array();
            for (auto& e : j) out.push_back(Ordered(e));
            return out;
        }
        case json::value_t::number_float: return ShortestFloat(j.get<double>());
        default: return ordered_json(j);
    }
}

ordered_json Number(float v) { return ShortestFloat(static_cast<double>(v)); }

// With flat set, z is left out, so callers set it only when z has the value implied by its
// absence: 0 for a position, 1 for a scale.
ordered_json Vector(Vec3 v, bool flat) {
    ordered_json out = ordered_json::array({Number(v.x), Number(v.y)});
    if (!flat) out.push_back(Number(v.z));
    return out;
}

// Euler angles are rounded to 1e-4 degree: the quaternion round trip adds float
// noise that would otherwise show up as 89.99999 in every dump.
float RoundAngle(float degrees) {
    // For example 89.99999 becomes 90. Rounding can also lift 359.99997 to 360, which the next
    // line brings back to 0.
    float r = std::round(degrees * 1e4f) / 1e4f;
    return r >= 360.0f ? r - 360.0f : r;
}

}  // namespace

// Apart from the name, object settings are written only where they differ from the default, so an
// absent key means the default value. Keys appear in the order they are assigned here, because
// ordered_json keeps insertion order.
ordered_json DumpObject(const SceneObject& obj) {
    ordered_json out = ordered_json::object();
    out["name"] = obj.Name();
    if (!obj.Tag().empty()) out["tag"] = obj.Tag();
    if (obj.Layer() != Layers::Default) {
        std::string_view layer = Layers::Name(obj.Layer());
        // A layer without a name is written as its number, so it is not lost from the dump.
        if (layer.empty()) out["layer"] = obj.Layer();
        else
            out["layer"] = std::string(layer);
    }
    if (!obj.ActiveSelf()) out["active"] = false;
    const Transform& t = obj.GetTransform();
    Vec3 p = t.LocalPosition();
    if (!p.Exactly(Vec3::Zero())) out["position"] = Vector(p, p.z == 0);
    if (!t.LocalRotation().SameRotation(Quat::Identity())) {
        Vec3 e = t.LocalEulerAngles();
        // Rounding comes before the zero test, so that float noise in x or y does not force the
        // three-number form on a turn about z alone.
        e = {RoundAngle(e.x), RoundAngle(e.y), RoundAngle(e.z)};
        if (e.x == 0 && e.y == 0) out["rotation"] = Number(e.z);
        else
            out["rotation"] = Vector(e, false);
    }
    Vec3 s = t.LocalScale();
    if (!s.Exactly(Vec3::One())) {
        // A scale of (2, 2, 2) is written as 2.0, (2, 3, 1) as [2.0, 3.0], and (2, 3, 4) with all
        // three numbers.
        if (s.x == s.y && s.y == s.z) out["scale"] = Number(s.x);
        else
            out["scale"] = Vector(s, s.z == 1);
    }
    if (!obj.Components().empty()) {
        ordered_json comps = ordered_json::array();
        for (auto& c : obj.Components()) {
            ordered_json cj = ordered_json::object();
            cj["type"] = c->Type().name;
            if (!c->Enabled()) cj["enabled"] = false;
            if (!c->Type().fields.empty()) {
                ordered_json fields = ordered_json::object();
                // Unlike the settings above, every registered field is written, whatever its
                // value.
                for (auto& f : c->Type().fields) fields[f.name] = Ordered(f.dump(*c));
                cj["fields"] = std::move(fields);
            }
            comps.push_back(std::move(cj));
        }
        out["components"] = std::move(comps);
    }
    if (obj.ChildCount() > 0) {
        ordered_json kids = ordered_json::array();
        for (int i = 0; i < obj.ChildCount(); ++i) kids.push_back(DumpObject(obj.Child(i)));
        out["children"] = std::move(kids);
    }
    return out;
}

ordered_json DumpScene(const Scene& scene) {
    ordered_json objects = ordered_json::array();
    for (int i = 0; i < scene.RootCount(); ++i) objects.push_back(DumpObject(scene.Root(i)));
    ordered_json out = ordered_json::object();
    out["objects"] = std::move(objects);
    return out;
}

namespace {

// Short lists of plain values stay on one line ("position": [1.2, -0.6]); the
// library's own indenting gives every number a line of its own.
void Write(std::string& out, const ordered_json& j, int indent) {
    // The padding is for the members, one step deeper than indent; the closing bracket goes back
    // to indent itself. The caller has already written whatever precedes the value on its line.
    std::string pad(static_cast<std::size_t>(indent) + 2, ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        std::size_t i = 0;
        for (auto& item : j.items()) {
            // Dumping the key as a JSON string adds the quotes and escapes.
            out += pad + ordered_json(item.key()).dump() + ": ";
            Write(out, item.value(), indent + 2);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
        return;
    }
    if (j.is_array() && !j.empty()) {
        std::string oneLine = "[";
        bool flat = true;
        for (auto& e : j) {
            flat = flat && !e.is_structured();
            if (oneLine.size() > 1) oneLine += ", ";
            oneLine += e.dump();
        }
        oneLine += "]";
        // The 80 characters include the brackets but not the key or indent. A list holding a list
        // or object is always spread out, yet its inner lists are judged anew: [[1, 2], [3, 4]]
        // takes one line for each pair.
        if (flat && oneLine.size() <= 80) {
            out += oneLine;
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Write(out, j[i], indent + 2);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
        return;
    }
    // Reached by plain values and also by empty objects and lists, which print as {} and [].
    out += j.dump();
}

}  // namespace

// The text ends in exactly one line break, since Write adds none after the outermost value.
std::string DumpText(const ordered_json& dump) {
    std::string out;
    Write(out, dump, 0);
    return out + "\n";
}

}  // namespace engine
