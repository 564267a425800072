/*
 * Turns JSON values into floats, ints, vectors and layer sets, checking ranges before each
 * conversion. Every loader here writes its output only once the whole value is good, so a failed
 * read leaves the old value. Errors describe the value alone; the callers add the field or file.
 */
#include "engine/data/FieldTraits.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace engine {

// Takes whole numbers as well. Ordinary rounding is accepted, so 0.1 becomes the nearest float;
// 1e39 is too large and 1e-50 would become 0, and both are refused. The range test is written as a
// negated <= so that NaN fails it too.
Status JsonToFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return Expected("a number", j);
    const double d = j.get<double>();
    // Converting a double beyond the float range is undefined, so the range comes first.
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return Error{"number out of range for a float: " + j.dump()};
    const float f = static_cast<float>(d);
    if (f == 0 && d != 0) return Error{"number too small for a float, it would read as 0: " + j.dump()};
    out = f;
    return {};
}

Status FieldTraits<int>::Load(const nlohmann::json& j, int& v, FieldLoadContext&) {
    auto outOfRange = [&j] { return Error{"number out of range: " + j.dump()}; };
    // Must be asked first, since is_number_integer is also true for unsigned values. The parser
    // stores 3 as unsigned and -3 as signed.
    if (j.is_number_unsigned()) {
        // Apart from the signed case: a large unsigned value would wrap through int64_t.
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX)) return outOfRange();
        v = static_cast<int>(j.get<std::uint64_t>());
    } else if (j.is_number_integer()) {
        const std::int64_t n = j.get<std::int64_t>();
        if (n < INT_MIN || n > INT_MAX) return outOfRange();
        v = static_cast<int>(n);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 and 1e3 pass, 3.5 does not. NaN is unequal to itself and stops here; infinity passes
        // and fails the range test.
        if (d != std::trunc(d)) return Expected("a whole number", j);
        // Checked as a double: casting one beyond the int range is undefined.
        if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX)) return outOfRange();
        v = static_cast<int>(d);
    } else {
        return Expected("a whole number", j);
    }
    return {};
}

// The words carry their article so that they fit after "got " in Expected.
std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "a whole number";
        case nlohmann::json::value_t::number_float: return "a number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

Status FieldTraits<Vec3>::Load(const nlohmann::json& j, Vec3& v, FieldLoadContext&) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return Expected("a list of 2 or 3 numbers", j);
    // Two numbers leave z at 0: [1.5, 2] gives (1.5, 2, 0). The size check above keeps i within c.
    float c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Expected("a list of 2 or 3 numbers", j);
        if (Status s = JsonToFloat(j[i], c[i]); !s) return Error{"item " + std::to_string(i) + ": " + s.ErrorMessage()};
    }
    v = {c[0], c[1], c[2]};
    return {};
}

Status FieldTraits<LayerSet>::Load(const nlohmann::json& j, LayerSet& v, FieldLoadContext&) {
    if (!j.is_array()) return Expected("a list of layer names", j);
    LayerSet set;
    for (auto& e : j) {
        // Indices are accepted because Dump writes them for unnamed layers. The value stays a long
        // long until it is in range, as a cast to int could turn a large one into a valid index.
        if (e.is_number_integer()) {
            long long n = e.get<long long>();
            if (n < 0 || n >= Layers::Count) return Error{"layer " + e.dump() + " out of range 0 to 31"};
            set = set.With(static_cast<int>(n));
            continue;
        }
        if (!e.is_string()) return Expected("a layer name", e);
        auto layer = Layers::Find(e.get<std::string>());
        if (!layer) return Error{"unknown layer \"" + e.get<std::string>() + "\""};
        set = set.With(*layer);
    }
    v = set;
    return {};
}

// Goes by rising index, so the order in the scene file is not kept.
nlohmann::json FieldTraits<LayerSet>::Dump(const LayerSet& v) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < Layers::Count; ++i) {
        if (!v.Contains(i)) continue;
        if (Layers::Name(i).empty()) out.push_back(i);
        else
            out.push_back(std::string(Layers::Name(i)));
    }
    return out;
}

}  // namespace engine
