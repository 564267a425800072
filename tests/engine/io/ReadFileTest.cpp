// The one read of a whole file: regular files come back byte for byte; anything
// else is refused at once, without blocking and without reading it into memory.
#include "engine/io/ReadFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/FileRequest.h"
#include "engine/io/Folders.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing_support::TempDir;
using testing_support::WriteBytes;

// One path that must be refused, with the result expected for it. The path is created only when
// arrange is called, inside the folder passed in, so each use gets a fresh one.
struct OddPath {
    const char* name;
    std::function<std::string(const TempDir&)> arrange;  // returns the path to read
    ReadProblem problem;
    const char* why;  // a part of the reason given
};

// The table is built on the first call and shared by the test of the direct read and the test of
// the request, which must refuse the same paths for the same reasons.
const std::vector<OddPath>& OddPaths() {
    static const std::vector<OddPath> cases = {
        {"missing", [](const TempDir& d) { return d / "none.txt"; }, ReadProblem::Missing, "no such file"},
        {"a folder",
         [](const TempDir& d) {
             fs::create_directory(d / "folder");
             return d / "folder";
         },
         ReadProblem::NotAFile, "a folder"},
        {"a FIFO nobody writes to",
         [](const TempDir& d) {
             // EXPECT is used because ASSERT returns without a value, which a lambda returning a
             // string does not allow. Opening such a FIFO for reading in the ordinary way would
             // block until a writer came.
             EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0644), 0);
             return d / "fifo";
         },
         ReadProblem::NotAFile, "a FIFO"},
        {"an endless device", [](const TempDir&) { return std::string("/dev/zero"); }, ReadProblem::NotAFile,
         "a device"},
        {"a device that blocks or never ends", [](const TempDir&) { return std::string("/dev/urandom"); },
         ReadProblem::NotAFile, "a device"},
        {"a link to an endless device",
         [](const TempDir& d) {
             // The link itself has a harmless name; the refusal has to come from what it points
             // to.
             fs::create_symlink("/dev/zero", d / "zero.json");
             return d / "zero.json";
         },
         ReadProblem::NotAFile, "a device"},
        {"a sparse file above the cap",
         [](const TempDir& d) {
             WriteBytes(d / "huge.txt", "x");
             // One byte over the cap is the smallest size to be refused. Resizing sets the length
             // without writing the content.
             fs::resize_file(d / "huge.txt", MaxFileBytes + 1);
             return d / "huge.txt";
         },
         ReadProblem::TooLarge, "larger than the limit of 16 MiB"},
        {"a path through a file",
         [](const TempDir& d) {
             WriteBytes(d / "plain.txt", "x");
             // The system reports this differently from an absent file, hence Unreadable and not
             // Missing.
             return d / "plain.txt/inside";
         },
         ReadProblem::Unreadable, "Not a directory"},
    };
    return cases;
}

TEST(ReadWholeFile, ReadsARegularFileByteForByteUpToTheCap) {
    TempDir dir;
    // The byte 0xff cannot occur in valid UTF-8, so this also shows that the content is not
    // checked or converted as text.
    const std::string bytes = "line\r\n\0\xff蛇 end"s;
    WriteBytes(dir / "f.bin", bytes);
    FileBytes read = ReadWholeFile(dir / "f.bin");
    ASSERT_TRUE(read.Ok()) << read.why;
    EXPECT_EQ(read.bytes, bytes);

    WriteBytes(dir / "empty", "");
    // An empty file is a success with no bytes, so callers must ask Ok and not test whether bytes
    // is empty.
    EXPECT_TRUE(ReadWholeFile(dir / "empty").Ok());

    EXPECT_TRUE(ReadWholeFile(dir / "f.bin", bytes.size()).Ok()) << "the cap itself is allowed";
    // With a cap one byte below the size the read gives nothing at all, not the part that would
    // fit.
    FileBytes over = ReadWholeFile(dir / "f.bin", bytes.size() - 1);
    EXPECT_EQ(over.problem, ReadProblem::TooLarge);
    EXPECT_EQ(over.bytes, "");
}

TEST(ReadWholeFile, RefusesEverythingButARegularFileAtOnce) {
    for (const OddPath& c : OddPaths()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FileBytes read = ReadWholeFile(c.arrange(dir));
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_NE(read.why.find(c.why), std::string::npos) << read.why;
        EXPECT_EQ(read.bytes, "");
    }
}

TEST(FileRequest, AnOddPathFailsAfterCompletionNamingIt) {
    for (const OddPath& c : OddPaths()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The path is kept because the error must contain it as written, not in its
        // percent-encoded form. The refusal shows only after the poll, since the URI itself is
        // well formed.
        std::string path = c.arrange(dir);
        FileRequest r = FileRequest::Send(Folders::FileUri(path));
        ASSERT_FALSE(r.ErrorAtOnce()) << r.ErrorText();
        EXPECT_TRUE(r.IsDone());
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(r.Text(), "");
        EXPECT_NE(r.ErrorText().find(path), std::string::npos) << r.ErrorText();
        EXPECT_NE(r.ErrorText().find(c.why), std::string::npos) << r.ErrorText();
    }
}

}  // namespace
}  // namespace engine
