#include "engine/render/ImageCache.h"

#include <climits>
#include <utility>

// The library's own code is not held to our warning flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/io/Folders.h"
#include "engine/io/ReadFile.h"

namespace engine {

ImageCache::ImageCache(std::string packagedDir_) : packagedDir(std::move(packagedDir_)) {}

Result<raster::Texture> LoadTexture(const std::string& path) {
    FileBytes file = ReadWholeFile(path);
    if (!file.Ok()) return Error{path + ": cannot read the image: " + file.why};
    static_assert(MaxFileBytes <= static_cast<std::size_t>(INT_MAX), "the decoder takes an int size");
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                          static_cast<int>(file.bytes.size()), &w, &h, &channels, 4);
    if (!data) return Error{path + ": cannot read the image: " + stbi_failure_reason()};
    if (w <= 0 || h <= 0 || w > ImageCache::maxSide || h > ImageCache::maxSide) {
        stbi_image_free(data);
        return Error{path + ": image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is outside 1 to " +
                     std::to_string(ImageCache::maxSide) + " a side"};
    }
    raster::Texture t;
    t.width = w;
    t.height = h;
    t.texels.resize(static_cast<std::size_t>(w) * h);
    const stbi_uc* p = data;
    for (std::uint32_t& texel : t.texels) {
        std::uint32_t a = p[3];
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        texel = pm(p[0]) | pm(p[1]) << 8 | pm(p[2]) << 16 | a << 24;
        p += 4;
    }
    stbi_image_free(data);
    raster::Prepare(t);
    return t;
}

const raster::Texture* ImageCache::Get(const std::string& file) {
    auto it = textures.find(file);
    if (it != textures.end()) return it->second.get();
    std::unique_ptr<raster::Texture> texture;
    Result<raster::Texture> loaded = LoadTexture(Folders::PathJoin(packagedDir, file));
    if (loaded) texture = std::make_unique<raster::Texture>(std::move(loaded.Value()));
    else
        Log("sprite image " + loaded.ErrorMessage() + "; drawing without it");
    return textures.emplace(file, std::move(texture)).first->second.get();
}

}  // namespace engine
