#include "engine/data/Registry.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {

SceneObject* CopyMap::Map(SceneObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
}

Component* CopyMap::Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
}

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

std::string EnumInfo::NameOf(long long v) const {
    for (auto& [n, val] : values)
        if (val == v) return n;
    return {};
}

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

void Registry::MissingType(const char* typeName) {
    std::fprintf(stderr, "component type %s used but never registered\n", typeName);
    std::abort();
}

}  // namespace engine
