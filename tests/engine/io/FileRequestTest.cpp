/*
 * Sends requests for local files by URI and checks what comes back. Each test calls Send, polls
 * with IsDone, then looks at the text and the error. Failures come in two kinds: a URI that is not
 * accepted is an error straight from Send, while a path that cannot be read turns into a failure
 * only once the request has been polled. In both kinds the text stays empty and the error text
 * contains the URI or path that was asked for.
 */
#include "engine/io/FileRequest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Folders.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(FileRequest, ReadsAPackagedFileByUriBytesUnchanged) {
    testing_support::TempDir dir;
    Folders folders(dir / "data", dir / "packaged assets");
    // The space matters: a raw space in a URI is refused at once, so PackagedUri has to escape it
    // for this request to start at all.
    const std::string name = "texts/引导 1.txt";
    // The s suffix keeps the literal's full length, so the NUL before "mid" is part of the data
    // instead of ending it. The CRLF and the lone CR would show up any newline translation.
    const std::string bytes = "line one\r\n第二行 蛇\rend\0mid, last line without newline"s;
    testing_support::WriteBytes(fs::path(folders.PackagedDir()) / name, bytes);

    FileRequest request = FileRequest::Send(folders.PackagedUri(name));
    EXPECT_FALSE(request.ErrorAtOnce()) << request.ErrorText();
    EXPECT_TRUE(request.IsDone()) << "the first poll completes a local read";
    EXPECT_FALSE(request.Failed()) << request.ErrorText();
    EXPECT_EQ(request.Text(), bytes);
    EXPECT_EQ(request.ErrorText(), "");
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Text(), bytes) << "polling again must not read twice";
}

TEST(FileRequest, AcceptsEveryLocalSpellingOfTheSamePath) {
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir / "蛇.txt", "ok");
    std::string p = dir.Path();  // mkdtemp names hold only unreserved characters
    // These differ in the case of the hex digits, the case of the scheme, the host part (empty,
    // localhost or left out) and whether 蛇 is escaped or given as raw UTF-8.
    const std::vector<std::string> uris = {
        "file://" + p + "/%E8%9B%87.txt", "file://" + p + "/%e8%9b%87.txt", "file://localhost" + p + "/%E8%9B%87.txt",
        "FILE://" + p + "/%E8%9B%87.txt", "file:" + p + "/%E8%9B%87.txt",   "file://" + p + "/蛇.txt",
    };
    for (auto& uri : uris) {
        FileRequest r = FileRequest::Send(uri);
        ASSERT_FALSE(r.ErrorAtOnce()) << uri << ": " << r.ErrorText();
        EXPECT_TRUE(r.IsDone());
        EXPECT_EQ(r.Text(), "ok") << uri << ": " << r.ErrorText();
    }
}

TEST(FileRequest, AMissingOrUnreadableFileFailsAfterCompletion) {
    testing_support::TempDir dir;
    testing_support::WriteBytes(dir / "plain.txt", "x");
    fs::create_directory(dir / "folder");
    for (const std::string& path : {dir / "missing.txt", dir / "folder", dir / "plain.txt/inside"}) {
        SCOPED_TRACE(path);
        FileRequest r = FileRequest::Send(Folders::FileUri(path));
        EXPECT_FALSE(r.ErrorAtOnce());
        // Failed has to be asked before IsDone here, because IsDone is the poll that completes the
        // read and settles the outcome.
        EXPECT_FALSE(r.Failed()) << "nothing is known before the first poll";
        EXPECT_TRUE(r.IsDone());
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(r.Text(), "");
        EXPECT_NE(r.ErrorText().find(path), std::string::npos) << r.ErrorText();
    }
}

TEST(FileRequest, RefusesOtherSchemesAndMalformedUrisAtOnce) {
    // The malformed escapes fail in different ways: %zz has no hex digits, %4 is cut short, and
    // %00 would decode to a NUL, which ends a path passed to the system.
    const std::vector<std::string> uris = {
        // other schemes and other machines: nothing may leave this one
        "http://example.com/guide.txt",
        "https://example.com/guide.txt",
        "ftp://example.com/guide.txt",
        "jar:file:///a.jar!/guide.txt",
        "file://example.com/etc/hostname",
        // malformed
        "",
        "guide.txt",
        "/etc/hostname",
        "://etc/hostname",
        "1file:///etc/hostname",
        "file://",
        "file:relative/guide.txt",
        "file:///a%zzb",
        "file:///a%4",
        "file:///a%00b",
        "file:///a b",
        "file:///a\tb",
        "file:///etc/hostname?x=1",
        "file:///etc/hostname#top",
    };
    for (auto& uri : uris) {
        SCOPED_TRACE("\"" + uri + "\"");
        FileRequest r = FileRequest::Send(uri);
        EXPECT_TRUE(r.ErrorAtOnce());
        EXPECT_TRUE(r.IsDone());
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(r.Text(), "");
        EXPECT_NE(r.ErrorText().find(uri), std::string::npos) << r.ErrorText();
    }
}

}  // namespace
}  // namespace engine
