// coilgate: the game's executable. Thin on purpose: it reads flags, sets up the
// data folder and the debug log, and hands over to the engine and the game.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/io/Folders.h"

namespace {

const char* kUsage =
    "usage: coilgate [play|help] [--data-dir DIR] [--verbose]\n"
    "\n"
    "  play        start the game (see below for what works so far)\n"
    "  help        this text\n"
    "\n"
    "  --data-dir DIR  where preferences and the debug log are kept\n"
    "                  (default: $XDG_DATA_HOME/coilgate or ~/.local/share/coilgate)\n"
    "  --verbose       also write the debug log to stderr\n";

const char* kStatus =
    "Coilgate is not playable yet.\n"
    "What exists so far is the platform layer the game is built on: the scene graph,\n"
    "the frame loop with frame tasks, physics over Box2D, input, the preference store,\n"
    "scene and template files, and the grid snapping of the game frame.\n"
    "The snake, the levels and the window come next. Run the tests with: bash tools/test.sh\n";

/// Debug log to <data>/coilgate.log, started anew each run, and to stderr when verbose.
class LogOutputs {
public:
    LogOutputs(const std::string& file, bool verbose) : out(file, std::ios::trunc) {
        if (out) fileSink = engine::AddLogSink([this](std::string_view line) { out << line << '\n' << std::flush; });
        if (verbose) errSink = engine::AddLogSink([](std::string_view line) { std::cerr << line << '\n'; });
    }
    ~LogOutputs() {
        if (fileSink) engine::RemoveLogSink(fileSink);
        if (errSink) engine::RemoveLogSink(errSink);
    }
    bool FileOpen() const { return static_cast<bool>(out); }

private:
    std::ofstream out;
    int fileSink = 0;
    int errSink = 0;
};

}  // namespace

int main(int argc, char** argv) {
    app::Options opts = app::ParseOptions(argc, argv, {});
    if (!opts.errors.empty()) {
        for (auto& e : opts.errors) std::fprintf(stderr, "coilgate: %s\n", e.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (opts.command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (opts.command != "play") {
        std::fprintf(stderr, "coilgate: unknown command \"%s\"\n%s", opts.command.c_str(), kUsage);
        return 2;
    }

    engine::Folders folders(opts.dataDir.value_or(engine::Folders::DefaultDataDir()),
                            engine::Folders::DefaultPackagedDir(argv[0]));
    if (engine::Status s = folders.EnsureDataDir(); !s) {
        std::fprintf(stderr, "coilgate: %s\n", s.ErrorMessage().c_str());
        return 1;
    }
    LogOutputs logs(engine::Folders::PathJoin(folders.DataDir(), "coilgate.log"), opts.verbose);
    engine::Log("coilgate started; data folder " + folders.DataDir() + ", packaged folder " + folders.PackagedDir());

    std::fputs(kStatus, stdout);
    return 0;
}
