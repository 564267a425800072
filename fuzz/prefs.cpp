// The preference file: loading never changes a file it understands; a file it does
// not understand is set aside byte for byte and never touched again; the store holds
// nothing the file did not say; whatever it holds after loading saves, and the saved
// file loads back to the same store (a second save writes the same bytes).
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "support/FuzzSupport.h"

namespace {

using fuzz::Check;

// The keys the game reads, and one it never does.
const char* const keys[] = {"ReachedLevels", "CurrentSkin", "HintChance", "RetreatChance",
                            "Diamond",       "Skins",       "Language",   "x"};

bool SameValues(const engine::Prefs& a, const engine::Prefs& b) {
    for (const char* k : keys)
        if (a.HasKey(k) != b.HasKey(k) || a.GetInt(k, -7) != b.GetInt(k, -7) ||
            a.GetString(k, "?") != b.GetString(k, "?"))
            return false;
    return true;
}

// Every value the store kept stands in the file under its key.
void CheckKeptFromFile(const engine::Prefs& prefs, const std::string& input) {
    nlohmann::json file = nlohmann::json::parse(input, nullptr, /*allow_exceptions=*/false);
    for (const char* k : keys) {
        if (!prefs.HasKey(k)) continue;
        Check(file.is_object() && file.contains(k), "the store holds only keys of the file", k);
        const nlohmann::json& v = file[k];
        if (v.is_string()) Check(prefs.GetString(k, "?") == v.get<std::string>(), "a kept string is the file's", k);
        else
            Check(v.is_number_integer() && prefs.GetInt(k, -7) == v.get<long long>(), "a kept number is the file's", k);
    }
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
    if (setAside) Check(asideBytes == input, "a damaged file is set aside byte for byte");
    else
        Check(fuzz::ReadFile(path) == input, "loading leaves the file as it was");
    CheckKeptFromFile(prefs, input);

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
