/*
 * Stores the component and enumeration descriptions, answers lookups by name or C++ type, and maps
 * pointers from a copied subtree to their copies. Small copy maps are scanned as they stand; big
 * ones get a sorted twin from Seal, which Map then searches by halves. A lookup that finds nothing
 * reports it by a null, an empty name or false, while Map hands back the pointer it was given.
 */
#include "engine/data/Registry.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace engine {

namespace {
// Up to this many pairs a look through the list beats sorting it.
constexpr std::size_t kLinearPairs = 16;

template <class K, class V>
void SortedCopy(const std::vector<std::pair<K, V>>& in, std::vector<std::pair<K, V>>& out) {
    out.clear();
    // The sorted list stays empty here, since Lookup scans maps of this size anyway.
    if (in.size() <= kLinearPairs) return;
    out = in;
    // std::less gives a total order over unrelated pointers, which a bare < does not promise;
    // Lookup must search with the same order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return std::less<K>()(a.first, b.first); });
}

template <class K, class V>
V* Lookup(const std::vector<std::pair<K, V*>>& all, const std::vector<std::pair<K, V*>>& sorted, V* key) {
    // Unsealed (or changed since), a big map is looked through too: slower, never wrong.
    if (all.size() <= kLinearPairs || sorted.size() != all.size()) {
        for (const auto& [from, to] : all)
            if (from == key) return to;
        return key;
    }
    auto it = std::lower_bound(sorted.begin(), sorted.end(), static_cast<K>(key),
                               [](const auto& p, K k) { return std::less<K>()(p.first, k); });
    // lower_bound gives the first entry not below the key, which may be the end or another
    // pointer, so both are checked.
    return it != sorted.end() && it->first == key ? it->second : key;
}
}  // namespace

void CopyMap::Seal() {
    SortedCopy(objects, objectsSorted);
    SortedCopy(components, componentsSorted);
}

SceneObject* CopyMap::Map(SceneObject* o) const { return Lookup(objects, objectsSorted, o); }

Component* CopyMap::Map(Component* c) const { return Lookup(components, componentsSorted, c); }

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view opName) const {
    for (auto& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

// When two names share a value, the one registered first wins.
std::string EnumInfo::NameOf(long long v) const {
    for (auto& [n, val] : values)
        if (val == v) return n;
    return {};
}

// Leaves out untouched when the name is unknown.
bool EnumInfo::Find(std::string_view valueName, long long& out) const {
    for (auto& [n, val] : values) {
        if (n == valueName) {
            out = val;
            return true;
        }
    }
    return false;
}

Registry::Registry() = default;

ComponentType& Registry::Add(std::unique_ptr<ComponentType> type) {
    assert(!byName.count(type->name) && "component registered twice");
    // Taken before the move below empties type; both maps keep this plain pointer while types owns
    // the object.
    auto* raw = type.get();
    byName[raw->name] = raw;
    byType[raw->type] = raw;
    types.push_back(std::move(type));
    return *raw;
}

const ComponentType* Registry::Find(std::string_view name) const {
    auto it = byName.find(std::string(name));
    return it == byName.end() ? nullptr : it->second;
}

const ComponentType* Registry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
    auto it = enums.find(type);
    return it == enums.end() ? nullptr : &it->second;
}

// Of returns a reference and so cannot report an absent type; it ends the program here instead.
void Registry::MissingType(const char* typeName) {
    std::fprintf(stderr, "component type %s used but never registered\n", typeName);
    std::abort();
}

}  // namespace engine
