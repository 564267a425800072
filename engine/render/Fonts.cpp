#include "engine/render/Fonts.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/io/Folders.h"

namespace engine {
namespace {

bool Readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

#ifndef __EMSCRIPTEN__
// Letters, digits and the Chinese of the game's own texts (关卡 of the level label, 商店
// of the store): a font without any of them would draw boxes where the player reads.
const FcChar32 kNeeded[] = {U'L', U'e', U'v', U'0', U'9', 0x5173, 0x5361, 0x5546, 0x5E97};

// The file of a font that SDL_ttf can open and that has every glyph needed, or "".
std::string UsableFile(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return "";
    // TTF_OpenFont opens the first face of a collection; other faces are other fonts.
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) return "";
    FcBool scalable = FcTrue;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return "";
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
        const std::string f = reinterpret_cast<const char*>(format);
        if (f != "TrueType" && f != "CFF") return "";
    }
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return "";
    for (FcChar32 c : kNeeded)
        if (!FcCharSetHasChar(chars, c)) return "";
    std::string path = reinterpret_cast<const char*>(file);
    return Readable(path) ? path : "";
}

#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// A page cannot read the machine's font files: the game's own font, in its data package, serves.
std::string FindSystemFont() { return ""; }
#else
std::string FindSystemFont() {
    // A configuration of its own rather than fontconfig's process-wide one: nothing is
    // kept after the call, and a changed FONTCONFIG_FILE counts.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return "";
    std::string found;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"))) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Best first; the first that is usable wins.
        if (FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
            for (int i = 0; i < fonts->nfont && found.empty(); ++i) found = UsableFile(fonts->fonts[i]);
            FcFontSetDestroy(fonts);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}
#endif

TextFont ChooseTextFont(const std::string& packagedDir) { return ChooseTextFont(packagedDir, FindSystemFont()); }

TextFont ChooseTextFont(const std::string& packagedDir, const std::string& system) {
    TextFont font;
    const std::string own = Folders::PathJoin(packagedDir, kPackagedFont);
    if (!system.empty()) {
        font = {system, "system"};
        Log("text font: " + system + " (the system's, through fontconfig)");
    } else if (Readable(own)) {
        font = {own, "packaged"};
        Log("text font: " + own + " (the game's own: no system font draws both Chinese and Latin text)");
    } else {
        Log("text font: none (no system font draws both Chinese and Latin text, and the game's own " + own +
            " is missing); texts are not drawn");
    }
    return font;
}

}  // namespace engine
