#pragma once
// Physics layers: 32 of them, each with a name. A LayerSet is a 32-bit set of
// layers (bit i stands for layer i), used to filter ray casts and classify contacts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The layer table of the game. Index 0 is "Default".
namespace Layers {
constexpr int Default = 0;
constexpr int Ground = 1;
constexpr int Food = 2;
constexpr int Box = 3;
constexpr int Head = 4;
constexpr int Body = 5;
constexpr int Gate = 6;
constexpr int UI = 7;
constexpr int Count = 32;

/// The layer's name, or "" for an unnamed index.
std::string_view Name(int layer);
/// The index of a named layer, or none.
std::optional<int> Find(std::string_view name);
}  // namespace Layers

class LayerSet {
public:
    constexpr LayerSet() = default;
    constexpr explicit LayerSet(std::uint32_t bits_) : bits(bits_) {}
    static constexpr LayerSet Of(int layer) { return LayerSet(1u << layer); }
    static constexpr LayerSet All() { return LayerSet(0xffffffffu); }

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr LayerSet With(int layer) const { return LayerSet(bits | (1u << layer)); }
    constexpr LayerSet operator|(LayerSet o) const { return LayerSet(bits | o.bits); }
    constexpr bool operator==(const LayerSet&) const = default;
    constexpr std::uint32_t Bits() const { return bits; }
    constexpr bool Empty() const { return bits == 0; }

    /// The names of the layers in the set, lowest index first.
    std::vector<std::string> Names() const;

private:
    std::uint32_t bits = 0;
};

}  // namespace engine
