/*
 * Turns PNG files into premultiplied textures and manages how long their pixels stay in memory. An
 * image enters through Get, which takes a result decoded earlier if one is waiting and otherwise
 * decodes the file on the spot, then keeps the outcome, failure included, under the file name.
 * ReleasePixels empties the pixel buffers but leaves the texture objects in place, and Restore
 * refills those same objects, so pointers given out by Get stay good throughout. Two flags let the
 * bulk calls return early when there is nothing to do. The maps have no lock; only the decoding
 * functions work without touching them.
 */
#include "engine/render/ImageCache.h"

#include <algorithm>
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
    // Makes the narrowing cast of the byte count below lossless.
    static_assert(MaxFileBytes <= static_cast<std::size_t>(INT_MAX), "the decoder takes an int size");
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores, so the loop below can step four bytes a
    // texel.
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
        // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. No channel can
        // exceed its alpha (255 at 128 gives 128), which keeps the blending sums in Over from
        // carrying into the next channel.
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        texel = pm(p[0]) | pm(p[1]) << 8 | pm(p[2]) << 16 | a << 24;
        p += 4;
    }
    stbi_image_free(data);
    // Needs the texels filled in: it builds the halves and the framed copies from them, then frees
    // them, so afterwards only framed holds pixels.
    raster::Prepare(t);
    return t;
}

const raster::Texture* ImageCache::Get(const std::string& file) {
    auto it = textures.find(file);
    // A null entry is a hit too, which is why a failed file is neither read nor logged again.
    if (it != textures.end()) return it->second.get();
    std::unique_ptr<raster::Texture> texture;
    auto early = ahead.find(file);
    Result<raster::Texture> loaded =
        early != ahead.end() ? std::move(early->second) : LoadTexture(Folders::PathJoin(packagedDir, file));
    if (early != ahead.end()) ahead.erase(early);
    if (loaded) texture = std::make_unique<raster::Texture>(std::move(loaded.Value()));
    else
        Log("sprite image " + loaded.ErrorMessage() + "; drawing without it");
    anyHeld |= texture != nullptr;
    return textures.emplace(file, std::move(texture)).first->second.get();
}

namespace {

// An image without size never gets framed texels, so it counts as held rather than as waiting to
// be restored.
bool Holds(const raster::Texture& t) { return t.width <= 0 || !t.framed.empty(); }

void Release(raster::Texture& t) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint32_t>().swap(t.framed);
    for (raster::Texture& h : t.halves) std::vector<std::uint32_t>().swap(h.framed);
}

// The same image decoded again: every level of the same size and bounds.
bool SameShape(const raster::Texture& a, const raster::Texture& b) {
    auto same = [](const raster::Texture& x, const raster::Texture& y) {
        return x.width == y.width && x.height == y.height && x.x0 == y.x0 && x.y0 == y.y0 && x.x1 == y.x1 &&
               x.y1 == y.y1;
    };
    if (!same(a, b) || a.halves.size() != b.halves.size()) return false;
    for (std::size_t i = 0; i < a.halves.size(); ++i)
        if (!same(a.halves[i], b.halves[i])) return false;
    return true;
}

}  // namespace

void ImageCache::ReleasePixels() {
    if (!anyHeld) return;
    for (auto& [file, texture] : textures)
        if (texture) Release(*texture);
    anyHeld = false;
    anyReleased = true;
}

bool ImageCache::Restore(const raster::Texture& wanted) {
    for (auto& [file, texture] : textures) {
        // Found by address, as a texture does not record its file.
        if (texture.get() != &wanted) continue;
        raster::Texture& t = *texture;
        if (Holds(t) && std::all_of(t.halves.begin(), t.halves.end(), Holds)) return true;
        Result<raster::Texture> again = LoadTexture(Folders::PathJoin(packagedDir, file));
        bool ok = again && SameShape(t, again.Value());
        if (ok) {
            // Only the pixels move over; the new serials are dropped with the rest of the fresh
            // copy. SameShape has checked that both have equally many halves.
            t.framed = std::move(again.Value().framed);
            for (std::size_t i = 0; i < t.halves.size(); ++i)
                t.halves[i].framed = std::move(again.Value().halves[i].framed);
        } else {
            if (lostReported.insert(file).second)
                Log("sprite image " + file + " cannot be read again as it was (" +
                    (again ? std::string("it changed on disk") : again.ErrorMessage()) + "); drawing without it");
            // Zeros at full framed size, not an empty vector, because DrawTexture asserts that
            // size and Sample reads from it. The levels then count as held, so the file is not
            // tried again until the next release.
            auto clear = [](raster::Texture& level) {
                level.framed.assign(static_cast<std::size_t>(level.Stride()) * (level.height + 2), 0);
            };
            clear(t);
            for (raster::Texture& h : t.halves) clear(h);
        }
        anyHeld = true;
        return ok;
    }
    return false;
}

std::vector<std::pair<std::string, Result<raster::Texture>>> DecodeImages(const std::string& packagedDir,
                                                                          const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, Result<raster::Texture>>> out;
    for (const std::string& file : files) out.emplace_back(file, LoadTexture(Folders::PathJoin(packagedDir, file)));
    return out;
}

void ImageCache::TakeAhead(std::vector<std::pair<std::string, Result<raster::Texture>>> decoded) {
    // Files Get has already settled are skipped, since their entry would never be taken.
    for (auto& [file, texture] : decoded)
        if (!textures.count(file)) ahead.insert_or_assign(file, std::move(texture));
}

void ImageCache::DropAhead() { ahead.clear(); }

void ImageCache::RestoreAll() {
    if (!anyReleased) return;
    // Images restored singly in the meantime return at once, without a read.
    for (auto& [file, texture] : textures)
        if (texture) Restore(*texture);
    anyReleased = false;
}

}  // namespace engine
