/*
 * Passes each log line to the attached sinks in the order they were added. Adding and removing
 * sinks also updates the count that LogListening reads, and LogCapture is itself a sink that
 * stores lines for as long as it lives. No lock guards the shared list.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
int nextSinkId = 1;

}  // namespace

void Log(std::string_view line) {
    if (!LogListening()) return;
    // Copy, so a sink that adds or removes sinks cannot invalidate the walk.
    auto sinks = Sinks();
    for (auto& s : sinks) s.sink(line);
}

int AddLogSink(LogSink sink) {
    int id = nextSinkId++;
    auto& sinks = Sinks();
    sinks.push_back({id, std::move(sink)});
    // Must follow every change to the list: while it reads zero, Log returns before looking at any
    // sink.
    detail::logSinkCount = sinks.size();
    return id;
}

void RemoveLogSink(int id) {
    auto& sinks = Sinks();
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const SinkEntry& s) { return s.id == id; }),
                sinks.end());
    detail::logSinkCount = sinks.size();
}

LogCapture::LogCapture() {
    // The sink holds this, which is why a capture cannot be copied and must detach in its
    // destructor.
    id = AddLogSink([this](std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() { RemoveLogSink(id); }

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
    // Matches whole lines, unlike Contains, which finds text anywhere within one.
    return static_cast<int>(std::count(lines.begin(), lines.end(), std::string(text)));
}

std::string FormatFloat(float v) {
    // Not std::to_chars: the browser build's standard library has it only for integers.
    char buf[32];
    // Nine significant digits are enough to restore any finite float. For 0.25, one digit gives
    // "0.2", which reads back differently; two give "0.25" and stop the loop.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace engine
