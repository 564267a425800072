#pragma once
// Sprite images decoded once per file and kept for the renderer's lifetime (the
// game has a few dozen small sprites). A file that cannot be read is reported
// once and remembered as missing, so a broken sprite costs one log line, not one a frame.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Raster.h"

namespace engine {

class ImageCache {
public:
    /// Files are looked up relative to packagedDir.
    explicit ImageCache(std::string packagedDir);

    /// The decoded, premultiplied image of file, or nullptr when it cannot be read; valid for
    /// the cache's lifetime.
    const raster::Texture* Get(const std::string& file);

    /// Images are refused past this many pixels on a side (the sampler's fixed point needs headroom).
    static constexpr int maxSide = 8192;

private:
    std::string packagedDir;
    std::unordered_map<std::string, std::unique_ptr<raster::Texture>> textures;  // nullptr: unreadable
};

/// Decodes a PNG (or any format stb_image reads) into a premultiplied texture; an error naming path.
Result<raster::Texture> LoadTexture(const std::string& path);

}  // namespace engine
