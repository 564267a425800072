/*
 * Loads templates, sprites and animation controllers by name and hands out shared handles. Each
 * lookup tries its map first, then checks the name, reads the files and stores the handle only on
 * success, so a failed name is tried afresh next time. Loads can nest: a controller fetches its
 * frames through FindSprite, and a template may ask for other templates while it is being read. A
 * list of the templates in progress stops such a chain from running in circles.
 */
#include "engine/data/AssetStore.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/data/AnimatorControllerAsset.h"
#include "engine/data/FieldTraits.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SpriteAsset.h"
#include "engine/io/Folders.h"
#include "engine/io/ReadFile.h"

namespace engine {
namespace {

using nlohmann::json;

// The optional settings file beside a sprite's PNG.
Status ReadSpriteSettings(const json& j, const std::string& label, SpriteAsset& s) {
    // Keys left out keep the values the SpriteAsset already has, so an empty object is a valid
    // settings file.
    if (!j.is_object()) return Error{label + ": top level: " + Expected("an object", j).message};
    if (std::string bad = UnknownKey(j, {"pixelsPerUnit", "pivot"}); !bad.empty()) return Error{label + ": " + bad};
    if (j.contains("pixelsPerUnit")) {
        const json& p = j["pixelsPerUnit"];
        if (!p.is_number() || p.get<double>() <= 0)
            return Error{label + ": pixelsPerUnit: " + Expected("a number above 0", p).message};
        // Refuses what the double test lets through but a float cannot hold, such as 1e-60, which
        // would become 0.
        if (Status f = JsonToFloat(p, s.pixelsPerUnit); !f)
            return Error{label + ": pixelsPerUnit: " + f.ErrorMessage()};
    }
    if (j.contains("pivot")) {
        const json& p = j["pivot"];
        // The size is tested before p[0] and p[1], which must not be read beyond the end of the
        // list.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return Error{label +
                         ": pivot: " + Expected("a list of 2 numbers (fractions of width and height)", p).message};
        // Read into locals, so the pivot changes only when both numbers are good.
        float x = 0, y = 0;
        for (auto [item, into] : {std::pair{0, &x}, std::pair{1, &y}})
            if (Status f = JsonToFloat(p[static_cast<std::size_t>(item)], *into); !f)
                return Error{label + ": pivot: " + f.ErrorMessage()};
        s.pivot = {x, y, 0};
    }
    return {};
}

}  // namespace

AssetStore::AssetStore(World& world_, std::string packagedDir_) : world(world_), packagedDir(std::move(packagedDir_)) {}

std::string AssetStore::PathOf(const std::string& relative) const { return Folders::PathJoin(packagedDir, relative); }

Result<Template> AssetStore::FindTemplate(const std::string& name) {
    // A template still being loaded is not in the map yet, so a request for it falls through to
    // the cycle check below.
    if (auto it = templates.find(name); it != templates.end()) return it->second;
    if (std::string bad = BadAssetName(name); !bad.empty()) return Error{bad};
    for (std::size_t i = 0; i < loadingTemplates.size(); ++i) {
        if (loadingTemplates[i] != name) continue;
        std::string chain;
        // Starts at the first use of the name and leaves out what led to it. With x, a, b loading
        // and a asked for again, i is 1 and the text is "a -> b -> a".
        for (std::size_t k = i; k < loadingTemplates.size(); ++k) chain += loadingTemplates[k] + " -> ";
        return Error{"templates form a cycle: " + chain + name};
    }
    std::string label = "templates/" + name + ".json";
    Result<nlohmann::json> file = ReadJsonFile(PathOf(label), label);
    if (!file) return Error{file.ErrorMessage()};
    // Pushed only around the load itself. The pop comes before the error check, so a failed
    // template does not stay listed and cause a false cycle later.
    loadingTemplates.push_back(name);
    Result<SceneObject*> root = LoadTemplateJson(*this, file.Value(), label, name);
    loadingTemplates.pop_back();
    if (!root) return Error{root.ErrorMessage()};
    auto asset = std::make_shared<TemplateAsset>();
    asset->name = name;
    asset->root = root.Value();
    Template t(std::move(asset));
    templates[name] = t;
    return t;
}

Result<Sprite> AssetStore::FindSprite(const std::string& name) {
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    if (std::string bad = BadAssetName(name); !bad.empty()) return Error{bad};
    auto sprite = std::make_shared<SpriteAsset>();
    sprite->name = name;
    sprite->file = "sprites/" + name + ".png";
    // The image comes first, so a missing PNG is reported even when the settings file is bad too.
    if (Status s = ReadPngSize(PathOf(sprite->file), sprite->file, sprite->width, sprite->height); !s)
        return Error{s.ErrorMessage()};
    std::string settings = "sprites/" + name + ".json";
    std::error_code ec;
    // With an error_code, exists returns false on failure instead of throwing.
    if (std::filesystem::exists(PathOf(settings), ec)) {
        Result<nlohmann::json> j = ReadJsonFile(PathOf(settings), settings);
        if (!j) return Error{j.ErrorMessage()};
        if (Status s = ReadSpriteSettings(j.Value(), settings, *sprite); !s) return Error{s.ErrorMessage()};
    }
    // The asset is complete by now; through the handle it can only be read.
    Sprite s(std::move(sprite));
    sprites[name] = s;
    return s;
}

Result<AnimatorController> AssetStore::FindAnimator(const std::string& name) {
    if (auto it = animators.find(name); it != animators.end()) return it->second;
    if (std::string bad = BadAssetName(name); !bad.empty()) return Error{bad};
    std::string label = "animators/" + name + ".json";
    Result<AnimatorController> a = LoadAnimatorFile(*this, PathOf(label), label, name);
    if (!a) return Error{a.ErrorMessage()};
    // Later calls get the same asset, so all animators playing this name also share its resolved
    // tables.
    animators[name] = a.Value();
    return a.Value();
}

// Reads the size without decoding the image. width and height are written only after every check
// has passed.
Status ReadPngSize(const std::string& path, const std::string& label, int& width, int& height) {
    FileBytes file = ReadWholeFile(path);
    if (file.problem == ReadProblem::Missing) return Error{label + ": no such file"};
    if (!file.Ok()) return Error{label + ": cannot read the file (" + file.why + ")"};
    // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR", width and height big-endian.
    unsigned char h[24] = {};
    // Needs all 24 bytes: width is at 16 to 19 and height at 20 to 23. A shorter file skips the
    // copy and is reported as not a PNG.
    bool png = file.bytes.size() >= sizeof h;
    if (png) std::memcpy(h, file.bytes.data(), sizeof h);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; png && i < 8; ++i) png = h[i] == kSignature[i];
    png = png && h[12] == 'I' && h[13] == 'H' && h[14] == 'D' && h[15] == 'R';
    if (!png) return Error{label + ": not a PNG file"};
    // The casts come before the shifts because a byte promotes to int, where a shift by 24 could
    // overflow. Bytes 0, 0, 1, 0x40 give 256 + 64 = 320.
    auto be32 = [&](int at) {
        return (static_cast<unsigned long>(h[at]) << 24) | (static_cast<unsigned long>(h[at + 1]) << 16) |
               (static_cast<unsigned long>(h[at + 2]) << 8) | static_cast<unsigned long>(h[at + 3]);
    };
    unsigned long w = be32(16), ht = be32(20);
    // The upper bound is the largest 32-bit int, so the casts below keep the value.
    if (w == 0 || ht == 0 || w > 0x7fffffffUL || ht > 0x7fffffffUL)
        return Error{label + ": the PNG header gives a bad size"};
    width = static_cast<int>(w);
    height = static_cast<int>(ht);
    return {};
}

}  // namespace engine
