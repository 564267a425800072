/*
 * Checks how log lines reach the attached sinks, and how floats are written as text. A sink is
 * attached with an id and gets lines until that id is removed; LogCapture is a sink tied to its
 * scope. The sinks are shared by the whole program, so each test removes what it attached.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(Log, EveryAttachedSinkGetsEachLineUntilRemoved) {
    LogCapture capture;
    std::vector<std::string> mine;
    int id = AddLogSink([&](std::string_view line) { mine.emplace_back(line); });
    Log("one");
    RemoveLogSink(id);
    Log("two");
    EXPECT_EQ(mine, std::vector<std::string>{"one"});
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(capture.Contains("tw"));
    EXPECT_EQ(capture.Count("two"), 1);
    EXPECT_EQ(capture.Count("tw"), 0) << "Count matches whole lines";
}

TEST(Log, ASinkMayAttachOrRemoveSinksWhileALineIsWritten) {
    LogCapture capture;
    std::vector<std::string> late;
    int lateId = 0;
    int selfId = 0;
    // selfId is captured by reference because the id exists only once AddLogSink has returned; a
    // copy would still hold 0 and remove nothing of its own.
    selfId = AddLogSink([&](std::string_view) {
        RemoveLogSink(selfId);
        lateId = AddLogSink([&](std::string_view line) { late.emplace_back(line); });
    });
    Log("first");
    Log("second");
    RemoveLogSink(lateId);
    // The sink attached while "first" was being written does not get that line, only the next one.
    EXPECT_EQ(late, std::vector<std::string>{"second"});
    EXPECT_EQ(capture.Count("first"), 1);
}

TEST(Log, ListensExactlyWhileSomeSinkIsAttached) {
    // Lines are built only when this says so: it must not miss a sink, nor outlast the last.
    const bool before = LogListening();
    int a = AddLogSink([](std::string_view) {});
    int b = AddLogSink([](std::string_view) {});
    EXPECT_TRUE(LogListening());
    RemoveLogSink(a);
    RemoveLogSink(a);
    EXPECT_TRUE(LogListening()) << "a second removal of one sink leaves the other";
    RemoveLogSink(b);
    EXPECT_EQ(LogListening(), before);
    {
        LogCapture capture;
        EXPECT_TRUE(LogListening());
    }
    // Compared with the starting state rather than with false, as a sink may already be attached
    // outside this test.
    EXPECT_EQ(LogListening(), before);
}

TEST(FormatFloat, TheShortestTextThatReadsBackExactly) {
    struct Case {
        float value;
        const char* text;
    };
    for (Case c : {Case{0.0f, "0"}, Case{0.25f, "0.25"}, Case{0.1f, "0.1"}, Case{-2.5f, "-2.5"}, Case{1e-7f, "1e-07"},
                   Case{0.6f, "0.6"}, Case{123456.7f, "123456.7"}, Case{16777216.0f, "16777216"}})
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace engine
