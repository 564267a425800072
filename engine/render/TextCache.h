#pragma once
// Texts rendered by SDL2_ttf into glyph coverage, kept by what they say and how
// they are laid out, so a label that does not change costs one lookup a frame.
// Colour is applied when the coverage is drawn, so one entry serves every colour.
// The font is opened lazily, once, and set to each pixel size asked; without a usable font every
// text is skipped after one log line.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Raster.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Breaks text into lines no wider than maxWidth (by width(), in pixels; maxWidth <= 0: only at
/// newlines). Lines break after spaces, which are dropped at the break, and around each CJK
/// character (closing punctuation stays with the character before it); a word wider than a
/// line is split between characters.
std::vector<std::string> BreakLines(const std::string& text, int maxWidth,
                                    const std::function<int(const std::string&)>& width);

class TextCache {
public:
    explicit TextCache(std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// text at pixelSize (pixels to the em), broken into lines of at most wrapWidth pixels
    /// (0: no wrapping), each line placed across the block by align (0 left, 0.5 centre, 1 right).
    /// nullptr when there is no font or no visible glyph; valid until it is evicted (past the
    /// limits below, least recently used first, never one got since the last BeginFrame).
    const raster::Coverage* Get(const std::string& text, int pixelSize, int wrapWidth, float align);

    /// Entries kept; the least recently used go first past either limit.
    static constexpr std::size_t maxEntries = 256;
    static constexpr std::size_t maxBytes = 32u << 20;
    std::size_t Size() const { return entries.size(); }
    /// A new frame: what earlier frames got may be evicted again; what this one gets stays
    /// until the next, since a frame's draw list holds it.
    void BeginFrame() { frameStart = uses; }

private:
    struct Entry {
        std::unique_ptr<raster::Coverage> coverage;  // nullptr: nothing visible
        unsigned long long lastUse = 0;
    };
    TTF_Font* Font(int pixelSize);
    std::unique_ptr<raster::Coverage> Render(const std::string& text, int pixelSize, int wrapWidth, float align);
    void Evict(const std::string& keep);

    std::string fontPath;
    bool initialised = false;
    bool unusable = false;     // reported once; no text is drawn
    TTF_Font* font = nullptr;  // set to fontSize
    int fontSize = 0;
    std::unordered_map<std::string, Entry> entries;
    std::size_t bytes = 0;
    unsigned long long uses = 0;
    unsigned long long frameStart = ~0ull;  // uses before the frame began (none yet: any may go)
};

}  // namespace engine
