// The hint records file: whatever bytes the packaged guide.txt holds, the guide
// reads a table of one entry per level (plus one), follows the reading rule (first
// digit run, text after the first '/', later lines win), never changes the packaged
// file, turns every entry into steps of one grid unit, and a table written by a
// recording reads back as the same table.
#include <filesystem>
#include <string>
#include <vector>

#include "game/frame/GameManager.h"
#include "game/guide/GuideManager.h"
#include "game/guide/IOManager.h"
#include "support/FuzzSupport.h"

namespace {

using fuzz::Check;

// The reading rule, applied independently of the guide's own reader.
std::vector<std::string> Expected(const std::string& text, std::size_t entries) {
    std::vector<std::string> table(entries);
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string piece = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::size_t d = piece.find_first_of("0123456789");
        if (d != std::string::npos) {
            std::size_t e = piece.find_first_not_of("0123456789", d);
            std::string digits = piece.substr(d, e == std::string::npos ? std::string::npos : e - d);
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
            std::size_t slash = piece.find('/');
            if (digits.size() <= 3 && std::stoul(digits) < entries)
                table[std::stoul(digits)] = slash == std::string::npos ? piece : piece.substr(slash + 1);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return table;
}

// Entries compared without the carriage returns that end them: files written on
// Windows end their lines in CRLF, and whether the reader keeps the CR is its own choice.
std::vector<std::string> WithoutCr(std::vector<std::string> table) {
    for (std::string& e : table)
        while (!e.empty() && e.back() == '\r') e.pop_back();
    return table;
}

struct Guide {
    fuzz::ScratchDir packaged{"hints-packaged"};
    fuzz::FuzzWorld fw{"hints", packaged.Path()};
    game::IOManager* io = nullptr;
    game::GuideManager* guide = nullptr;
    Guide() {
        engine::SceneObject& obj = fw.world.CreateObject("Guide");
        io = &obj.AddComponent<game::IOManager>();
        guide = &obj.AddComponent<game::GuideManager>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Guide g;
    const std::string input = fuzz::Text(data, size);
    const std::string packagedFile = g.packaged / game::IOManager::fileName;
    fuzz::WriteFile(packagedFile, input);

    g.guide->ReadAllRecord();
    const std::size_t entries = static_cast<std::size_t>(game::GameManager::MaxLevel()) + 1;
    Check(g.guide->Records.size() == entries, "one entry per level and one more");
    const std::vector<std::string> expected = WithoutCr(Expected(input, entries)), got = WithoutCr(g.guide->Records);
    for (std::size_t i = 0; i < entries; ++i)
        Check(got[i] == expected[i], "entries follow the reading rule",
              "entry " + std::to_string(i) + ": read \"" + got[i] + "\", the rule gives \"" + expected[i] + "\"");
    Check(fuzz::ReadFile(packagedFile) == input, "reading leaves the packaged file as it was");

    // The record of the level being played (the first, without a level manager) as steps.
    g.guide->ReadCurrentRecord();
    const std::string& record = g.guide->Records[0];
    if (record.empty()) {
        Check(g.guide->guidePath.empty(), "no record, no steps");
    } else {
        std::size_t words = 1;
        for (char c : record) words += c == ',';
        Check(g.guide->guidePath.size() == words, "one step per word", record);
        const float unit = game::GameManager::Unit();
        for (engine::Vec3 d : g.guide->guidePath)
            Check(d == engine::Vec3(unit, 0, 0) || d == engine::Vec3(-unit, 0, 0) || d == engine::Vec3(0, unit, 0) ||
                      d == engine::Vec3(0, -unit, 0),
                  "every step is one grid unit along an axis", record);
    }

    // A recording of the first level that leaves its record as it was writes the whole
    // table; packaged, it reads back the same.
    const std::vector<std::string> table = g.guide->Records;
    g.guide->Recording = true;
    g.guide->path = table[0] + ",";
    g.guide->EndRecording();
    bool written = false;
    const std::string file = fuzz::ReadFile(g.fw.platform.folders.DataPath(game::IOManager::fileName), &written);
    Check(written, "a recording writes the records file");
    Check(!file.empty() && file.back() == '\n', "the records file ends with a line feed", file);
    fuzz::WriteFile(packagedFile, file);
    g.guide->ReadAllRecord();
    Check(g.guide->Records == table, "a written table reads back the same", file);
    return 0;
}
