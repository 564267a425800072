#pragma once
// Sprite images decoded once per file and kept for the renderer's lifetime (the
// game has a few dozen small sprites). A file that cannot be read is reported
// once and remembered as missing, so a broken sprite costs one log line, not one a frame.
// Where the GPU holds the images it drew, their decoded pixels may go (ReleasePixels) and
// be read again from the files when the CPU or the GPU needs them (Restore).
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Raster.h"

namespace engine {

class ImageCache {
public:
    /// Files are looked up relative to packagedDir.
    explicit ImageCache(std::string packagedDir);

    /// The decoded, premultiplied image of file, or nullptr when it cannot be read; valid for
    /// the cache's lifetime.
    const raster::Texture* Get(const std::string& file);

    /// Lets go of the decoded pixels of every image held (each level's framed texels); their
    /// sizes, bounds and serials stay, so draw lists and a GPU's copies keep naming them.
    void ReleasePixels();
    /// Reads texture's pixels (an image this cache gave) again from its file, byte for byte
    /// what they were. False, with one log line, when the file no longer gives them: the
    /// image is then transparent, so drawing it draws nothing.
    bool Restore(const raster::Texture& texture);
    /// Restore for every image whose pixels were released.
    void RestoreAll();

    /// Images decoded ahead of need (DecodeImages, on another thread while the window opens):
    /// Get takes them instead of decoding, until DropAhead lets the rest go.
    void TakeAhead(std::vector<std::pair<std::string, Result<raster::Texture>>> decoded);
    void DropAhead();

    /// Images are refused past this many pixels on a side (the sampler's fixed point needs headroom).
    static constexpr int maxSide = 8192;

private:
    std::string packagedDir;
    std::unordered_map<std::string, std::unique_ptr<raster::Texture>> textures;  // nullptr: unreadable
    std::unordered_map<std::string, Result<raster::Texture>> ahead;
    bool anyReleased = false;
    bool anyHeld = false;                // some image holds its pixels
    std::set<std::string> lostReported;  // files that could not be read again, logged once each
};

/// Decodes a PNG (or any format stb_image reads) into a premultiplied texture; an error naming path.
Result<raster::Texture> LoadTexture(const std::string& path);

/// LoadTexture of each file (relative to packagedDir), by file: touches nothing else, so it
/// may run on another thread (ImageCache::TakeAhead takes its answer).
std::vector<std::pair<std::string, Result<raster::Texture>>> DecodeImages(const std::string& packagedDir,
                                                                          const std::vector<std::string>& files);

}  // namespace engine
