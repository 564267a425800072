#pragma once
// Points fontconfig at a configuration of one font folder, or of no fonts at all, for
// the life of the scope, so a test sees the machine as one with just those fonts.
#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace testing_support {

class FontConfigScope {
public:
    /// The configuration and its cache are written into dir; fontDir none: no fonts.
    FontConfigScope(const TempDir& dir, std::optional<std::string> fontDir) {
        const std::string file = dir / "fonts.conf";
        std::string conf = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
        if (fontDir) conf += "  <dir>" + *fontDir + "</dir>\n";
        conf += "  <cachedir>" + (dir / "fontcache") + "</cachedir>\n</fontconfig>\n";
        WriteBytes(file, conf);
        if (const char* v = std::getenv("FONTCONFIG_FILE")) old = v;
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    ~FontConfigScope() {
        if (old) setenv("FONTCONFIG_FILE", old->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }
    FontConfigScope(const FontConfigScope&) = delete;
    FontConfigScope& operator=(const FontConfigScope&) = delete;

private:
    std::optional<std::string> old;
};

/// Where Debian's fonts-wqy-microhei (the game's CJK font) puts its files.
inline const char* const kSystemCjkFontDir = "/usr/share/fonts/truetype/wqy";

}  // namespace testing_support
