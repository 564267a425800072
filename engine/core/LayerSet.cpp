/*
 * Translates layer indices to names and back through one fixed table.
 */
#include "engine/core/LayerSet.h"

#include <array>

namespace engine {
namespace {
// Position is the layer index, so the order must match the constants in Layers; entries 8 to 31
// stay empty.
constexpr std::array<std::string_view, Layers::Count> kNames = {
    "Default", "Ground", "Food", "Box", "Head", "Body", "Gate", "UI",
};
}  // namespace

std::string_view Layers::Name(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return kNames[layer];
}

std::optional<int> Layers::Find(std::string_view name) {
    // An empty name would otherwise match the first unnamed entry, 8.
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < Count; ++i)
        if (kNames[i] == name) return i;
    return std::nullopt;
}

std::vector<std::string> LayerSet::Names() const {
    std::vector<std::string> out;
    // Unnamed layers appear as their number: bits 1 and 9 give "Ground" and "9".
    for (int i = 0; i < Layers::Count; ++i)
        if (Contains(i)) out.emplace_back(Layers::Name(i).empty() ? std::to_string(i) : std::string(Layers::Name(i)));
    return out;
}

}  // namespace engine
