// The preference file: loading never changes a file it understands; a file it does
// not understand is set aside byte for byte and never touched again; whatever the
// store holds after loading saves, and the saved file loads back to the same store
// (a second save writes the same bytes).
#include <filesystem>
#include <string>

#include "engine/prefs/Prefs.h"
#include "support/FuzzSupport.h"

namespace {

using fuzz::Check;

// The keys the game reads, and one it never does.
const char* const keys[] = {"ReachedLevels", "CurrentSkin", "HintChance", "RetreatChance",
                            "Diamond",       "Skins",       "Language",   "x"};

bool SameValues(const engine::Prefs& a, const engine::Prefs& b) {
    for (const char* k : keys)
        if (a.HasKey(k) != b.HasKey(k) || a.GetInt(k, -7) != b.GetInt(k, -7) || a.GetString(k, "?") != b.GetString(k, "?"))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchDir dir("prefs");
    dir.Clear();
    const std::string input = fuzz::Text(data, size);
    const std::string path = dir / "prefs.json";
    const std::string aside = path + ".damaged";
    fuzz::WriteFile(path, input);

    engine::Prefs prefs(path);
    bool setAside = false;
    const std::string asideBytes = fuzz::ReadFile(aside, &setAside);
    Check(!std::filesystem::exists(path + ".damaged2"), "one aside file per damaged file");
    if (setAside) {
        Check(asideBytes == input, "a damaged file is set aside byte for byte");
        for (const char* k : keys) Check(!prefs.HasKey(k), "a damaged file reads as empty", k);
    } else {
        Check(fuzz::ReadFile(path) == input, "loading leaves the file as it was");
    }

    // What was loaded saves and loads back the same; the aside file stays as it was.
    prefs.SetInt("Diamond", prefs.GetInt("Diamond") / 2 + 1);
    engine::Status saved = prefs.Save();
    Check(saved.Ok(), "what was loaded saves", saved ? "" : saved.ErrorMessage());
    const std::string first = fuzz::ReadFile(path);
    engine::Prefs reloaded(path);
    Check(!std::filesystem::exists(path + (setAside ? ".damaged2" : ".damaged")), "a saved file is never damaged",
          first);
    Check(SameValues(prefs, reloaded), "a saved store loads back the same", first);
    Check(reloaded.Save().Ok() && fuzz::ReadFile(path) == first, "a second save writes the same bytes", first);
    Check(!std::filesystem::exists(path + ".tmp"), "no temp file is left");
    if (setAside) Check(fuzz::ReadFile(aside) == input, "the aside file is never touched again");
    return 0;
}
