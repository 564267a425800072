/*
 * Renders a text into an alpha map once and hands out the same map while it stays cached. Get
 * builds a key from the text and its layout; on a miss, Render sets the font face to the asked
 * size, breaks the text with BreakLines measured by that face, and draws the lines one below
 * another. Each lookup advances a shared use counter, and Evict compares those stamps with
 * frameStart, so BeginFrame has to run before a frame's first Get to keep that frame's pointers
 * valid.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// One code point of UTF-8 at text[i]; a malformed byte reads as itself, one byte long.
char32_t Decode(const std::string& text, std::size_t i, std::size_t& length) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    // The lead byte's high bits tell how many bytes follow: 0xE4 >> 4 is 0xE, so two do. A bad
    // lead byte gives -1 and leaves with ASCII through the branch below.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra <= 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
        length = 1;
        return c;
    }
    // The mask keeps only the lead byte's share of the value: for E4 B8 AD it is 0x3F >> 2 = 0x0F,
    // and cp goes 4, 0x138, 0x4E2D.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            length = 1;
            return c;
        }
        cp = cp << 6 | (b(i + k) & 0x3F);
    }
    length = static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Scripts written without spaces between words: a line may break around any of their characters.
bool BreaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that must not begin a line.
bool Closing(char32_t c) {
    switch (c) {
        case U'，':
        case U'。':
        case U'！':
        case U'？':
        case U'、':
        case U'；':
        case U'：':
        case U'）':
        case U'」':
        case U'』':
        case U'”':
        case U'’':
        case U'》':
        case U'…':
        case U',':
        case U'.':
        case U'!':
        case U'?':
        case U';':
        case U':':
        case U')': return true;
        default: return false;
    }
}

bool Space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

std::string TrimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> BreakLines(const std::string& text, int maxWidth,
                                    const std::function<int(const std::string&)>& width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With <= an empty text, or one ending in a newline, still yields a last empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        start = end + 1;

        // Pieces that never break inside: a word with its trailing spaces, or one CJK character.
        std::vector<std::string> pieces;
        bool inWord = false;
        for (std::size_t i = 0, len = 0; i < paragraph.size(); i += len) {
            char32_t c = Decode(paragraph, i, len);
            std::string ch = paragraph.substr(i, len);
            bool attach;
            if (Space(c)) attach = true;
            else if (BreaksAround(c))
                attach = Closing(c);
            else
                attach = inWord || Closing(c);
            if (attach && !pieces.empty()) pieces.back() += ch;
            else
                pieces.push_back(ch);
            // False after a space or a CJK character, so the next letter starts a new piece: "ab
            // cd" becomes "ab " and "cd".
            inWord = !Space(c) && !BreaksAround(c);
        }

        // Trailing spaces are left out of the measurement, so a word that just fits is not pushed
        // down by the space after it.
        auto fits = [&](const std::string& s) { return maxWidth <= 0 || width(TrimRight(s)) <= maxWidth; };
        std::string line;
        for (const std::string& piece : pieces) {
            if (fits(line + piece)) {
                line += piece;
                continue;
            }
            if (!line.empty()) lines.push_back(TrimRight(line));
            line.clear();
            if (fits(piece)) {
                line = piece;
                continue;
            }
            // Wider than a whole line: split between characters.
            for (std::size_t i = 0, len = 0; i < piece.size(); i += len) {
                Decode(piece, i, len);
                std::string ch = piece.substr(i, len);
                // The check for an empty line lets a single character wider than maxWidth stand on
                // a line of its own, with no blank line pushed before it.
                if (!line.empty() && !fits(line + ch)) {
                    lines.push_back(TrimRight(line));
                    line.clear();
                }
                line += ch;
            }
        }
        lines.push_back(TrimRight(line));
        if (end == text.size()) break;
    }
    return lines;
}

TextCache::TextCache(std::string fontPath_) : fontPath(std::move(fontPath_)) {}

TextCache::~TextCache() {
    // The face has to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    if (font) TTF_CloseFont(font);
    if (initialised) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
    if (unusable) return nullptr;
    if (font && fontSize == pixelSize) return font;
    if (fontPath.empty()) {
        Log("text: no font; texts are not drawn");
        unusable = true;
        return nullptr;
    }
    if (!initialised) {
        if (TTF_Init() != 0) {
            Log(std::string("text: SDL_ttf cannot start: ") + TTF_GetError() + "; texts are not drawn");
            unusable = true;
            return nullptr;
        }
        initialised = true;
    }
    // One face for every size: opening the file again per size parsed the whole collection
    // each time and kept a face each. A face set to a size renders as one opened at it
    // (SDL_ttf opens at a size by setting it).
    if (font && TTF_SetFontSize(font, pixelSize) == 0) {
        fontSize = pixelSize;
        return font;
    }
    // Reached with no face yet, or with one that could not be set to the new size; that one is
    // closed before its pointer is overwritten.
    if (font) TTF_CloseFont(font);
    font = TTF_OpenFont(fontPath.c_str(), pixelSize);
    if (!font) {
        Log("text: cannot open the font " + fontPath + ": " + TTF_GetError() + "; texts are not drawn");
        unusable = true;
        return nullptr;
    }
    fontSize = pixelSize;
    return font;
}

std::unique_ptr<raster::Coverage> TextCache::Render(const std::string& text, int pixelSize, int wrapWidth,
                                                    float align) {
    TTF_Font* face = Font(pixelSize);
    if (!face) return nullptr;
    auto width = [face](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(face, s.c_str(), &w, &h) != 0) return 0;
        return w;
    };
    std::vector<std::string> lines = BreakLines(text, wrapWidth, width);

    std::vector<SDL_Surface*> surfaces;
    int blockWidth = 0;
    for (const std::string& line : lines) {
        // An empty line, or one that fails to render, keeps a null slot, so the index in surfaces
        // still gives each line's vertical place.
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            s = TTF_RenderUTF8_Blended(face, line.c_str(), SDL_Color{255, 255, 255, 255});
            // The copy loop below takes alpha from the top byte of 32-bit pixels, which needs this
            // format. A failed conversion leaves null, which is then treated as a blank line.
            if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(s);
                s = converted;
            }
        }
        if (s) blockWidth = std::max(blockWidth, s->w);
        surfaces.push_back(s);
    }
    std::unique_ptr<raster::Coverage> out;
    if (blockWidth > 0) {
        int skip = TTF_FontLineSkip(face);
        out = std::make_unique<raster::Coverage>();
        out->serial = raster::NextSerial();
        out->width = blockWidth;
        // The last line needs the full font height, not the line distance: three lines with a skip
        // of 30 and a height of 28 take 30 * 2 + 28 = 88 rows.
        out->height = skip * static_cast<int>(lines.size() - 1) + TTF_FontHeight(face);
        out->alpha.assign(static_cast<std::size_t>(out->width) * out->height, 0);
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            SDL_Surface* s = surfaces[i];
            if (!s) continue;
            // The free width is shared out by align: a 60-pixel line in a 100-pixel block at 0.5
            // starts at 20.
            int ox = static_cast<int>(std::lround((blockWidth - s->w) * align));
            int oy = skip * static_cast<int>(i);
            if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
            for (int y = 0; y < s->h && oy + y < out->height; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                         static_cast<std::ptrdiff_t>(y) * s->pitch);
                std::uint8_t* dst = out->alpha.data() + static_cast<std::size_t>(oy + y) * out->width + ox;
                // The maximum keeps what an earlier line drew where the rows of neighbouring lines
                // overlap.
                for (int x = 0; x < s->w; ++x) dst[x] = std::max(dst[x], static_cast<std::uint8_t>(row[x] >> 24));
            }
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        }
    }
    for (SDL_Surface* s : surfaces)
        if (s) SDL_FreeSurface(s);
    return out;
}

const raster::Coverage* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, float align) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    // Capped before the key is made, so larger sizes share the entry for 1000.
    pixelSize = std::min(pixelSize, 1000);
    int alignKey = static_cast<int>(std::lround(align * 2));
    // The zero byte keeps the text apart from the numbers: without it "Lv1" at size 20 and "Lv" at
    // size 120 would both begin "Lv120,". Negative wrap widths are keyed as 0, since BreakLines
    // wraps for neither.
    std::string key = text;
    key += '\0';
    key += std::to_string(pixelSize) + ',' + std::to_string(std::max(wrapWidth, 0)) + ',' + std::to_string(alignKey);
    ++uses;
    if (auto it = entries.find(key); it != entries.end()) {
        it->second.lastUse = uses;
        return it->second.coverage.get();
    }
    Entry e;
    // A null result is stored too, so a text with nothing to draw is not laid out again on the
    // next call. It adds no bytes but counts toward maxEntries.
    e.coverage = Render(text, pixelSize, wrapWidth, align);
    e.lastUse = uses;
    if (e.coverage) bytes += e.coverage->alpha.size();
    // Stays valid after the move below, which hands over ownership while the coverage keeps its
    // address.
    const raster::Coverage* result = e.coverage.get();
    entries.emplace(key, std::move(e));
    Evict(key);
    return result;
}

void TextCache::Evict(const std::string& keep) {
    while (entries.size() > maxEntries || (bytes > maxBytes && entries.size() > 1)) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first != keep && it->second.lastUse <= frameStart &&
                (oldest == entries.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // Entries used in this frame are passed over: if BeginFrame ran at use 40, those stamped
        // 41 or later. When nothing else is left, the cache stays above its limits until a later
        // miss.
        if (oldest == entries.end()) return;
        if (oldest->second.coverage) bytes -= oldest->second.coverage->alpha.size();
        entries.erase(oldest);
    }
}

}  // namespace engine
