#pragma once
// The debug log: one stream of lines that every part of the game writes to.
// Sinks are attached by the executable (file, stderr) and by tests (capture).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

/// Writes one line (no trailing newline) to every attached sink.
void Log(std::string_view line);

namespace detail {
// How many sinks are attached, kept beside the list so the question below costs a load.
inline std::size_t logSinkCount = 0;
}  // namespace detail

/// Whether any sink is attached. A line put together from names and numbers is put
/// together only then: play with no sink would build dozens of them a step for nobody.
inline bool LogListening() { return detail::logSinkCount != 0; }

/// The shortest decimal text that reads back as v exactly ("0.25", "1e-07"), for log lines.
std::string FormatFloat(float v);

/// Attaches a sink; returns an id for RemoveLogSink. Sinks live until removed.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

/// Collects log lines while it lives (tests read them).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    /// Number of lines equal to text.
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
    int id;
};

}  // namespace engine
