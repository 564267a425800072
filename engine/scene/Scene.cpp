/*
 * Looks up objects by name or by path. Find cuts the path at slashes and resolves the first
 * segment among the roots, then each next one among the children of the object just found;
 * FindAmong does the matching at each level.
 */
#include "engine/scene/Scene.h"

#include <cstdlib>

#include "engine/scene/SceneObject.h"

namespace engine {

Scene::~Scene() = default;

SceneObject* FindAmong(const std::vector<std::unique_ptr<SceneObject>>& siblings, const std::string& segment) {
    std::string name = segment;
    int index = 0;
    // Unless only digits stand between the brackets, the whole segment is the name: "Door[a]" and
    // "Door[]" match literally.
    if (!segment.empty() && segment.back() == ']') {
        auto open = segment.rfind('[');
        if (open != std::string::npos) {
            std::string digits = segment.substr(open + 1, segment.size() - open - 2);
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
                name = segment.substr(0, open);
                index = std::atoi(digits.c_str());
            }
        }
    }
    for (auto& s : siblings) {
        if (s->Name() != name) continue;
        if (index-- == 0) return s.get();
    }
    return nullptr;
}

SceneObject* Scene::FindRoot(const std::string& rootName) const { return FindAmong(roots, rootName); }

SceneObject* Scene::Find(const std::string& path) const {
    std::size_t start = 0;
    SceneObject* at = nullptr;
    // A start equal to the size is let in, so a trailing slash looks for a child with an empty
    // name.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        at = at ? at->FindChild(seg) : FindRoot(seg);
        if (!at) return nullptr;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

}  // namespace engine
