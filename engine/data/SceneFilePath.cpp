/*
 * Turns an object into a path and a path back into an object. ReferencePath climbs from the object
 * to its root, adding an index where earlier siblings share a name; FindByPath splits at the
 * slashes, parses the first segment's index itself and hands later segments to FindChild. Both
 * directions count same-named objects from zero in list order and must stay in step.
 */
#include "engine/data/SceneFilePath.h"

#include <cstdlib>

#include "engine/loop/World.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

// The segment for o among its siblings: its name, with "[i]" when earlier siblings share it.
template <class List>
std::string Segment(const SceneObject& o, const List& siblings) {
    int before = 0;
    for (auto& s : siblings) {
        if (&*s == &o) break;
        if (s->Name() == o.Name()) ++before;
    }
    return before == 0 ? o.Name() : o.Name() + "[" + std::to_string(before) + "]";
}

// Splits "Name[2]" into "Name" and 2; a segment without a well-formed index is all name.
void ParseSegment(const std::string& segment, std::string& name, int& index) {
    // Both outputs are set first, so each early return leaves the whole segment as the name with
    // index 0. For "Block[2]" the bracket is at 5 of 8 characters, which leaves 8 - 5 - 2 = 1
    // digit.
    name = segment;
    index = 0;
    if (segment.empty() || segment.back() != ']') return;
    auto open = segment.rfind('[');
    if (open == std::string::npos) return;
    std::string digits = segment.substr(open + 1, segment.size() - open - 2);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return;
    name = segment.substr(0, open);
    index = std::atoi(digits.c_str());
}

}  // namespace

std::string ReferencePath(const SceneObject& o) {
    if (SceneObject* parent = o.Parent()) {
        std::vector<SceneObject*> siblings;
        for (int i = 0; i < parent->ChildCount(); ++i) siblings.push_back(&parent->Child(i));
        return ReferencePath(*parent) + "/" + Segment(o, siblings);
    }
    Scene* scene = o.GetScene();
    // No index is added here; FindByPath reads a bare root name as index 0.
    if (!scene || scene == &o.GetWorld().TemplateHolder()) return o.Name();
    std::vector<SceneObject*> roots;
    for (int i = 0; i < scene->RootCount(); ++i) roots.push_back(&scene->Root(i));
    return Segment(o, roots);
}

Result<SceneObject*> FindByPath(const std::vector<SceneObject*>& topLevel, const std::string& path) {
    if (path.empty()) return Error{"empty object path"};
    SceneObject* at = nullptr;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!at) {
            std::string name;
            int index = 0;
            ParseSegment(seg, name, index);
            for (SceneObject* o : topLevel) {
                // The index drops only on a name match: "Block[1]" passes the first Block (1
                // becomes 0) and takes the second. Swapping the two tests would count other names
                // too.
                if (o->Name() == name && index-- == 0) {
                    at = o;
                    break;
                }
            }
            if (!at) return Error{"no object at \"" + path + "\": no top-level object \"" + seg + "\""};
        } else {
            SceneObject* child = at->FindChild(seg);
            if (!child)
                return Error{"no object at \"" + path + "\": \"" + path.substr(0, start - 1) + "\" has no child \"" +
                             seg + "\""};
            at = child;
        }
        if (slash == std::string::npos) return at;
        start = slash + 1;
    }
}

}  // namespace engine
