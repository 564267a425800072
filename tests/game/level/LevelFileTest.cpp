/*
 * Checks how level text becomes level data and how bad text or bad files are turned down.
 * ParseLevel takes the text and a label, LoadLevelFile takes a path and a label, and both return
 * either the level or an error that starts with the label. Parsing covers the header lines, the
 * map's characters and size, and the chain of arrows that must lead to the snake's head. Columns
 * and rows of a GridPos count from 0 at the top left, while the places in error messages count
 * from 1.
 */
#include "game/level/LevelFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

namespace game {
namespace {

using engine::Vec3;

std::string Level(const std::string& map) { return "name: Test\nmap:\n" + map; }

// The count must not be negative: the cast would turn it into a huge length.
std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// One map with every kind of piece and the liberties a file may take: a comment, a blank header
// line, a Windows line end, trailing blanks and rows of different lengths.
TEST(LevelFile, GoodGridGivesCellsChainAndPlaces) {
    const std::string text =
        "// a comment line\n"
        "name: Level 7\n"
        "speed: 2500\n"
        "\n"
        "..*...O\r\n"  // a line ending from Windows
        ".v<   \n"     // blanks are empty, trailing ones too
        ".>H.$\n"      // a short row
        "#######\n"
        "\n";  // not a row
    auto parsed = ParseLevel(text, "levels/t.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    const LevelData& l = parsed.Value();
    EXPECT_EQ(l.name, "Level 7");
    EXPECT_EQ(l.ObjectName(), "Level7");
    EXPECT_EQ(l.speed, 2500.0f);
    // The longest row sets the width. The carriage return after the gate adds no column, and the
    // blank line at the end adds no row.
    EXPECT_EQ(l.width, 7);
    EXPECT_EQ(l.height, 4);
    EXPECT_EQ(l.head, (GridPos{2, 2}));
    // Head side first: 'v' above '>' leads through '>' into the head; '<' is the tail.
    EXPECT_EQ(l.chain, (std::vector<GridPos>{{1, 2}, {1, 1}, {2, 1}}));
    EXPECT_EQ(l.food, (std::vector<GridPos>{{2, 0}}));
    EXPECT_EQ(l.gates, (std::vector<GridPos>{{6, 0}}));
    EXPECT_EQ(l.boxes, (std::vector<GridPos>{{4, 2}}));
    ASSERT_EQ(l.blocks.size(), 7u);
    EXPECT_EQ(l.blocks.front(), (GridPos{0, 3}));
    EXPECT_EQ(l.cells.size(), 1u + 1 + 3 + 1 + 1 + 7);  // food, gate, segments, head, box, blocks
    // Cells are listed row by row from the top left, so the food at {2, 0} comes before the gate
    // and everything below.
    EXPECT_EQ(l.cells[0].kind, CellKind::Food);
    EXPECT_EQ(l.KindAt({2, 2}), CellKind::Head);
    EXPECT_EQ(l.KindAt({3, 1}), CellKind::Empty);
    // A cell outside the map reads as empty, so a caller may ask about neighbours at the edge
    // without checking the bounds first.
    EXPECT_EQ(l.KindAt({40, 1}), CellKind::Empty);
}

// The speed line may be left out and then takes its default. The map may end with the text,
// without a blank line after it, and a single row with a head and two segments is enough.
TEST(LevelFile, HeaderDefaultsAndMapWithoutTerminatorLine) {
    auto parsed = ParseLevel("name: Plain\nmap:\n>>H\n", "t.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    EXPECT_EQ(parsed.Value().speed, LevelSpeedDefault);
    EXPECT_EQ(parsed.Value().height, 1);
}

TEST(LevelFile, CellCentresAreWholeMultiplesOfTheUnitAroundTheOrigin) {
    struct Case {
        int width, height;
        GridPos cell;
        Vec3 expected;
    };
    const float u = 0.6f;
    // With whole-number division, x is (col - width / 2) * u and y is (height / 2 - row) * u. For
    // 29 x 16 and the cell {7, 13} that is (7 - 14) * u and (8 - 13) * u. On an even side the
    // extra cell falls to the left or the top.
    const Case cases[] = {
        {5, 3, {0, 0}, {-2 * u, 1 * u, 0}},  // odd sides: the middle cell is the origin
        {5, 3, {2, 1}, {0, 0, 0}},
        {5, 3, {4, 2}, {2 * u, -1 * u, 0}},
        {4, 2, {0, 0}, {-2 * u, 1 * u, 0}},  // even sides: half a cell up and left
        {4, 2, {3, 1}, {1 * u, 0, 0}},
        {29, 16, {0, 0}, {-14 * u, 8 * u, 0}},
        {29, 16, {28, 15}, {14 * u, -7 * u, 0}},
        {29, 16, {7, 13}, {-7 * u, -5 * u, 0}},
    };
    for (const Case& c : cases) {
        // Only the width and height are filled in; the position of a cell does not need the rest
        // of the level.
        LevelData l;
        l.width = c.width;
        l.height = c.height;
        Vec3 p = l.Position(c.cell);
        // Formed as n * unit, so exactly the grid's own values.
        EXPECT_TRUE(p.Exactly(c.expected))
            << c.width << "x" << c.height << " cell " << c.cell.col << "," << c.cell.row << " at " << p.x << "," << p.y;
    }
}

TEST(LevelFile, TheLargestMapTheCameraShowsIsAccepted) {
    EXPECT_EQ(MaxLevelColumns, 29);
    EXPECT_EQ(MaxLevelRows, 16);
    // Three snake characters and 26 dots make exactly 29 columns. The 15 rows added below bring
    // the map to 16.
    std::string map = ">>H" + Repeat('.', 26) + "\n";
    for (int r = 1; r < 16; ++r) {
        map += Repeat('#', 29);
        map += "   \n";  // trailing blanks do not count as columns
    }
    // Both limits are met at once here; the refused cases below go one column or one row beyond
    // them.
    auto parsed = ParseLevel(Level(map), "t.txt");
    ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
    EXPECT_EQ(parsed.Value().width, 29);
    EXPECT_EQ(parsed.Value().height, 16);
}

TEST(LevelFile, BrokenFilesAreRefusedWithFileLineAndColumn) {
    // The fragment is only a part of the expected message, starting with file, line and column.
    // Wording after it may change without breaking the test.
    struct Case {
        const char* what;
        std::string text;
        std::string fragment;
    };
    std::string tall = ">>H\n";
    for (int r = 1; r < 17; ++r) tall += "...\n";
    // The column is that of the offending text: a speed after two spaces is reported at column 9,
    // not 8. Several texts break just one rule so that the right check has to catch them. In the
    // loops, for example, each arrow points at another segment and none of them branch, so they
    // fail only because they never reach the head.
    const Case cases[] = {
        // Header.
        {"malformed header", "name Level\nmap:\n>>H\n", "t.txt:1:1: malformed header line"},
        {"unknown key", "name: L\nsize: 3\nmap:\n>>H\n", "t.txt:2:1: unknown header key \"size\""},
        {"speed not a number", "name: L\nspeed: fast\nmap:\n>>H\n",
         "t.txt:2:8: speed: expected a number from 1 to 10000"},
        {"speed zero", "name: L\nspeed: 0\nmap:\n>>H\n", "t.txt:2:8: speed: expected a number from 1 to 10000"},
        {"speed with junk", "name: L\nspeed: 50x\nmap:\n>>H\n", "t.txt:2:8: speed: expected a number from 1 to 10000"},
        {"speed below 1", "name: L\nspeed: 0.5\nmap:\n>>H\n",
         "t.txt:2:8: speed: expected a number from 1 to 10000, got \"0.5\""},
        {"speed above 10000", "name: L\nspeed:  10000.5\nmap:\n>>H\n",
         "t.txt:2:9: speed: expected a number from 1 to 10000"},
        {"speed beyond a float", "name: L\nspeed: 1e39\nmap:\n>>H\n",
         "t.txt:2:8: speed: expected a number from 1 to 10000"},
        {"speed that a float holds as 0", "name: L\nspeed: 1e-46\nmap:\n>>H\n",
         "t.txt:2:8: speed: expected a number from 1 to 10000"},
        {"speed not a number at all", "name: L\nspeed: nan\nmap:\n>>H\n",
         "t.txt:2:8: speed: expected a number from 1 to 10000"},
        {"name twice", "name: L\nname: M\nmap:\n>>H\n", "t.txt:2:1: name is given twice"},
        {"empty name", "name:\nmap:\n>>H\n", "t.txt:1:6: name: expected a level name"},
        {"slash in name", "name: a/b\nmap:\n>>H\n", "t.txt:1:8: name: a name may not contain '/'"},
        {"sibling index in name", "name: Level[1]\nmap:\n>>H\n", "t.txt:1:12: name: a name may not contain '['"},
        {"bracket in name", "name: a]\nmap:\n>>H\n", "t.txt:1:8: name: a name may not contain ']'"},
        {"no name", "speed: 5\nmap:\n>>H\n", "t.txt:1:1: missing header line \"name: ...\""},
        {"no map line", "name: L\nspeed: 5", "t.txt:3:1: no map"},
        {"empty map", "name: L\nmap:\n...\n\n", "t.txt:3:1: the map is empty"},
        // Characters and size.
        {"unknown character", Level(".x>H\n"), "t.txt:3:2: unknown character 'x'"},
        {"upper-case V", Level(">>H\n..V\n"), "t.txt:4:3: unknown character 'V'"},
        {"tab", Level(">>H\t\n"), "t.txt:3:4: unknown character byte 0x09"},
        {"too wide", Level(">>H" + Repeat('.', 27) + "\n"),
         "t.txt:3:30: the map is 30 columns wide; the camera shows at most 29"},
        {"too tall", Level(tall), "t.txt:19:1: the map has more than 16 rows"},
        {"second gate", Level(">>H.O\n....O\n"), "t.txt:4:5: a second gate (the first is at 3:5)"},
        // The snake's head.
        {"no head", Level(">>.\n###\n"), "t.txt:3:1: the map has no snake head"},
        {"two heads", Level(">>H.H\n"), "t.txt:3:5: a second snake head (the first is at 3:3)"},
        // Arrows.
        {"off the left", Level("<>>H\n"), "t.txt:3:1: the segment '<' points off the map"},
        {"off the top", Level(">>H^\n"), "t.txt:3:4: the segment '^' points off the map"},
        {"off the bottom", Level(">>H\n..v\n"), "t.txt:4:3: the segment 'v' points off the map"},
        {"into a block", Level(">>H\n.v.\n.#.\n"), "t.txt:4:2: the segment 'v' points at '#' at 5:2, not at the snake"},
        {"into food", Level(">>H*<\n"), "t.txt:3:5: the segment '<' points at '*' at 3:4"},
        {"into an empty cell", Level(">>H.<\n"), "t.txt:3:5: the segment '<' points at an empty cell at 3:4"},
        {"into a blank", Level(">>H <\n"), "t.txt:3:5: the segment '<' points at an empty cell at 3:4"},
        {"into the padding of a short row", Level(">>H\n>\n"),
         "t.txt:4:1: the segment '>' points at an empty cell at 4:2"},
        // One chain, one tail.
        {"two tails at the head", Level(">>H<<\n"),
         "t.txt:3:3: the snake branches: the segments at 3:2 and 3:4 both point here"},
        {"branch along the body", Level(">>>H\n.^..\n"),
         "t.txt:3:2: the snake branches: the segments at 3:1 and 4:2 both point here"},
        {"loop of two", Level(">>H\n><.\n"), "t.txt:4:1: the segment '>' does not lead to the head"},
        {"loop of four", Level(">>H..\n...>v\n...^<\n"), "t.txt:4:4: the segment '>' does not lead to the head"},
        {"one segment", Level(".>H\n"), "t.txt:3:3: the snake needs at least two segments behind its head, it has 1"},
        {"no segments", Level("..H\n"), "t.txt:3:3: the snake needs at least two segments behind its head, it has 0"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseLevel(c.text, "t.txt");
        // A text that is wrongly accepted stops the test here, since there would be no error
        // message to look into.
        ASSERT_FALSE(parsed.Ok()) << c.what;
        EXPECT_NE(parsed.ErrorMessage().find(c.fragment), std::string::npos)
            << c.what << "\n  got:  " << parsed.ErrorMessage() << "\n  want: " << c.fragment;
    }
}

// The error carries the label and not the path on disk, so messages read the same wherever the
// assets are installed.
TEST(LevelFile, MissingFileNamesTheLabel) {
    auto parsed = LoadLevelFile("/nonexistent/level.txt", "levels/gone.txt");
    ASSERT_FALSE(parsed.Ok());
    EXPECT_EQ(parsed.ErrorMessage(), "levels/gone.txt: no such file");
}

// Both ends belong to the range. The cast to int writes "1" and "10000" without decimals, and both
// values are exact in a float, so they can be compared with plain equality.
TEST(LevelFile, SpeedsAtTheEndsOfTheRangeAreKeptExactly) {
    for (float speed : {1.0f, 10000.0f}) {
        auto parsed =
            ParseLevel("name: L\nspeed: " + std::to_string(static_cast<int>(speed)) + "\nmap:\n>>H\n", "t.txt");
        ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
        EXPECT_EQ(parsed.Value().speed, speed);
    }
}

// Reading these as files would not end well: the two devices never run out of bytes, and opening a
// FIFO for reading normally waits until someone writes to it. The refusal must therefore come from
// the kind of file, before its contents are read.
TEST(LevelFile, AFileThatIsNoFileIsRefusedAtOnce) {
    testing_support::TempDir dir;
    // The FIFO is made in the test's own temporary folder, and the test stops if it cannot be
    // created, since one of the cases depends on it.
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
    const std::pair<std::string, const char*> cases[] = {{"/dev/zero", "a device"},
                                                         {"/dev/urandom", "a device"},
                                                         {dir / "fifo.txt", "a FIFO"},
                                                         {dir.Path(), "a folder"}};
    for (auto& [path, why] : cases) {
        auto parsed = LoadLevelFile(path, "levels/odd.txt");
        ASSERT_FALSE(parsed.Ok()) << path;
        EXPECT_EQ(parsed.ErrorMessage(), std::string("levels/odd.txt: cannot read the file (") + why + ", not a file)");
    }
}

// Each level in the shipped folder is loaded through the same path and label form as a real file,
// so a broken level shows up here with its line and column.
TEST(LevelFile, ShippedLevelsParseAndFitTheView) {
    std::filesystem::path dir = std::filesystem::path(testing_support::TestWorld::ShippedAssetsDir()) / "levels";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        // Counted so that a folder without any level text fails at the end instead of passing with
        // nothing checked.
        ++seen;
        std::string label = "levels/" + entry.path().filename().string();
        auto parsed = LoadLevelFile(entry.path().string(), label);
        ASSERT_TRUE(parsed.Ok()) << parsed.ErrorMessage();
        // The object name is what the built level is found by in scene paths, so it must not come
        // out empty.
        EXPECT_FALSE(parsed.Value().ObjectName().empty()) << label;
    }
    EXPECT_GT(seen, 0) << "no level files in " << dir;
}

}  // namespace
}  // namespace game
