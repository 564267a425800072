#pragma once
// Which font draws the game's texts. The game speaks Chinese and English, so a font
// counts only if it has the glyphs of both. The machine's fonts come first, found
// through fontconfig; the game's own copy in the packaged folder is the fallback, so
// a machine without any CJK font still shows every text.
#include <string>

namespace engine {

/// The packaged fallback font's path inside the packaged folder.
inline constexpr const char* kPackagedFont = "fonts/wqy-microhei.ttc";

/// A font file and where it came from.
struct TextFont {
    std::string path;    // "" when there is none at all
    std::string origin;  // "system" (fontconfig), "packaged", or "" with no font
};

/// The machine's best sans-serif font for Simplified Chinese that also draws Latin text,
/// as fontconfig ranks them (its configuration is read afresh on each call, so
/// FONTCONFIG_FILE applies); only scalable TrueType or OpenType faces at index 0, which
/// SDL_ttf opens. "" when fontconfig offers none.
std::string FindSystemFont();

/// The system font, else the packaged one; no font when neither is there. Writes one log
/// line naming the font chosen (or saying that texts will not be drawn).
TextFont ChooseTextFont(const std::string& packagedDir);
/// The same choice with FindSystemFont's answer given: the lookup (fontconfig reads its whole
/// configuration) may then run on another thread, while the window opens.
TextFont ChooseTextFont(const std::string& packagedDir, const std::string& systemFont);

}  // namespace engine
