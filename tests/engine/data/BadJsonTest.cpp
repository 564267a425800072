// Every reader of a JSON file against the same bad files: a number beyond a double,
// nesting deep enough to end a stack, and paths that are no file at all. Each one
// answers with a clear message naming the file; none throws, hangs or crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/AssetStore.h"
#include "engine/data/DataTestSupport.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "engine/host/DesktopHost.h"
#include "engine/io/ReadFile.h"
#include "engine/prefs/Prefs.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace engine::test::datafiles {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestWorld;
using testing_support::WriteBytes;

// A fresh packaged folder, world and store for one reader and one bad file. The member order
// matters: the store is built from the world and the folder's path, so both must be declared above
// it.
struct Packaged {
    TempDir dir;
    TestWorld tw;
    AssetStore store{tw.world, dir.Path()};
    Packaged() {
        RegisterTestComponents(tw.registry);
        // FindSprite("p") needs a valid image beside the settings file, or the error would be
        // about the PNG and not about sprites/p.json.
        WriteBytes(dir / "sprites/p.png", PngHeader(4, 4));
        // Makes LoadSceneNow read scenes through this store, so "S" becomes scenes/S.json in the
        // temporary folder.
        tw.world.SetSceneBuilder(MakeSceneBuilder(store));
    }
    // The log lines written since the last call, as one text.
    std::string TakeLog() {
        // Taking the lines also clears them, so a reader that calls this before and after its work
        // sees only what that work logged.
        std::string all;
        for (const std::string& l : tw.log.Lines()) all += l + "\n";
        tw.log.Clear();
        return all;
    }
};

// One way of reading a JSON file, reduced to a single text. A reader that returns a Status or a
// result gives its error message; one that only logs gives its log lines.
struct Reader {
    const char* name;
    std::string file;                            // below the packaged folder, and how messages name it
    std::function<std::string(Packaged&)> read;  // the error, or the log lines it wrote
};

// Success gives an empty text, which then fails the search for the file's name, so a bad file that
// loads is caught as well.
std::string ErrorOf(const Status& s) { return s ? std::string() : s.ErrorMessage(); }

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"a JSON file", "x.json",
         [](Packaged& p) {
             auto r = ReadJsonFile(p.dir / "x.json", "x.json");
             return r ? std::string() : r.ErrorMessage();
         }},
        {"a scene", "scenes/S.json", [](Packaged& p) { return ErrorOf(p.tw.world.LoadSceneNow("S")); }},
        {"a template", "templates/T.json",
         [](Packaged& p) {
             auto r = p.store.FindTemplate("T");
             return r ? std::string() : r.ErrorMessage();
         }},
        {"a sprite's settings", "sprites/p.json",
         [](Packaged& p) {
             auto r = p.store.FindSprite("p");
             return r ? std::string() : r.ErrorMessage();
         }},
        {"an animator", "animators/A.json",
         [](Packaged& p) {
             auto r = p.store.FindAnimator("A");
             return r ? std::string() : r.ErrorMessage();
         }},
        {"the desktop host's answers", "desktop-host.json",
         [](Packaged& p) {
             p.TakeLog();
             DesktopHost host(p.dir / "desktop-host.json");
             std::string log = p.TakeLog();
             // TakeLog ends each line with a newline, so one newline means exactly one line was
             // logged.
             EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
             // A host whose file can't be read still works and gives the default answer.
             EXPECT_EQ(host.Answer("SetEmail"), DesktopHost::defaultAnswer);
             return log;
         }},
        {"the preferences", "prefs.json",
         [](Packaged& p) {
             p.TakeLog();
             Prefs prefs(p.dir / "prefs.json");
             std::string log = p.TakeLog();
             EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
             return log;
         }},
    };
    return readers;
}

// One kind of bad file, made at whatever path the reader under test will open.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    // Empty where the wording differs between readers; find("") matches at position 0, so only the
    // file's name is then checked.
    const char* says;  // a part every reader's message holds besides the file's name
};

void Text(const std::string& path, const std::string& text) { WriteBytes(path, text); }

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"a number beyond a double", [](const std::string& p) { Text(p, "{\"fps\": 1e400}"); }, ""},
        {"a negative one", [](const std::string& p) { Text(p, "{\n  \"pivot\": [-1e400, 0]}"); }, ""},
        {"8,500 nested lists",
         [](const std::string& p) { Text(p, "{\"a\": " + std::string(8500, '[') + std::string(8500, ']') + "}"); }, ""},
        {"8,500 nested children",
         [](const std::string& p) {
             std::string t;
             // Nests through "children" rather than bare lists, so the depth has the shape of a
             // real scene; each opened object and list is closed by the second loop.
             for (int i = 0; i < 8500; ++i) t += R"({"name": "N", "children": [)";
             for (int i = 0; i < 8500; ++i) t += "]}";
             Text(p, R"({"objects": [)" + t + "]}");
         },
         ""},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }, "a folder"},
        {"a FIFO",
         [](const std::string& p) {
             // mkfifo does not create missing folders. Opening a FIFO to read normally waits for a
             // writer, and none ever comes here, so a reader must look at the kind of file before
             // opening it that way.
             fs::create_directories(fs::path(p).parent_path());
             EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
         },
         "a FIFO"},
        {"a link to /dev/zero",
         [](const std::string& p) {
             fs::create_directories(fs::path(p).parent_path());
             // Reading /dev/zero never reaches an end, so a reader that follows the link and reads
             // until the end would not return.
             fs::create_symlink("/dev/zero", p);
         },
         "a device"},
        {"above the size cap",
         [](const std::string& p) {
             Text(p, "{}");
             // The file starts as valid JSON and is then grown to one byte over the cap, so its
             // size is the reason for the refusal.
             fs::resize_file(p, MaxFileBytes + 1);
         },
         "larger than the limit"},
    };
    return files;
}

TEST(BadJson, EveryReaderNamesTheFileAndNeverThrows) {
    for (const BadFile& bad : BadFiles()) {
        for (const Reader& reader : Readers()) {
            SCOPED_TRACE(std::string(reader.name) + " that is " + bad.name);
            // Built anew for each pair, so nothing cached or logged for one bad file can reach the
            // next; 8 bad files and 7 readers make 56 runs.
            Packaged p;
            bad.make(p.dir / reader.file);
            std::string message;
            EXPECT_NO_THROW(message = reader.read(p));
            EXPECT_NE(message.find(reader.file), std::string::npos) << message;
            EXPECT_NE(message.find(bad.says), std::string::npos) << message;
        }
    }
}

TEST(BadJson, ParseErrorsGiveTheirPlace) {
    struct Case {
        std::string text;
        std::string message;
    };
    // Lines and columns count from 1. In the first case the second line has two spaces, then "a"
    // in columns 3 to 5, and 1e400 in columns 8 to 12, so the place is the number's last
    // character. In the depth case two spaces come before the brackets, so the first bracket too
    // many, number MaxJsonDepth + 1, stands in column MaxJsonDepth + 3.
    const Case cases[] = {
        {"{\n  \"a\": 1e400\n}", "f.json: line 2, column 12: malformed JSON: number overflow parsing '1e400'"},
        {"[1,\n 2,]", "f.json: line 2, column 4: malformed JSON: syntax error while parsing value"},
        {"// a comment\n{\"a\": 1} x", "f.json: line 2, column 10: malformed JSON: syntax error"},
        {"\n\n  " + std::string(MaxJsonDepth + 1, '[') + std::string(MaxJsonDepth + 1, ']'),
         "f.json: line 3, column " + std::to_string(MaxJsonDepth + 3) + ": nested deeper than 128 levels"},
        {"{\"a\": \"[[[[\", \"b\": 1, \"a\": 2}", "f.json: the key \"a\" appears twice in one object"},
    };
    for (const Case& c : cases) {
        auto r = ParseJson(c.text, "f.json");
        ASSERT_FALSE(r.Ok()) << c.message;
        // Only the start is compared, since the message may go on with further detail from the
        // parser.
        EXPECT_EQ(r.ErrorMessage().substr(0, c.message.size()), c.message) << r.ErrorMessage();
    }
    // Right at the cap is still a file; strings and comments full of brackets do not count.
    std::string atCap = "/* [[[[ */ [\"[[[[\", " + std::string(MaxJsonDepth - 1, '[') + std::string(MaxJsonDepth, ']');
    // The outer list and the MaxJsonDepth - 1 lists inside it make exactly MaxJsonDepth levels.
    EXPECT_TRUE(ParseJson(atCap, "f.json").Ok());
}

}  // namespace
}  // namespace engine::test::datafiles
