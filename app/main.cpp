// coilgate: the game's executable. Thin on purpose: it reads flags, sets up the
// data folder and the debug log, and hands over to the engine and the game.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/Sim.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/io/Folders.h"

namespace {

const char* kUsage =
    "usage: coilgate [play|sim|help] [--data-dir DIR] [--host none|desktop] [--verbose]\n"
    "\n"
    "  play        start the game (see below for what works so far)\n"
    "  sim         play one level headless by a move list (coilgate sim --help)\n"
    "  help        this text\n"
    "\n"
    "  --data-dir DIR  where preferences and the debug log are kept\n"
    "                  (default: $XDG_DATA_HOME/coilgate or ~/.local/share/coilgate)\n"
    "  --host NAME     the host app: none (no adverts) or desktop (placeholder adverts\n"
    "                  that grant their rewards; default)\n"
    "  --verbose       also write the debug log to stderr\n";

const char* kStatus =
    "Coilgate has no window yet, so it cannot be played here.\n"
    "What exists so far: the platform layer (scene graph, frame loop, physics, preferences,\n"
    "scene and level files), the snake, which steps, turns, crawls, eats, pushes and falls,\n"
    "and the level flow: twelve levels won through the gate, progress that is kept, undo\n"
    "and the store. Try it headless:\n"
    "  %s sim --level 0 --moves right,right,right,right,right,right\n"
    "Run the tests with: bash tools/test.sh\n";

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
    app::Options opts = app::ParseOptions(argc, argv, app::kSimValueFlags);
    if (!opts.errors.empty()) {
        for (auto& e : opts.errors) std::fprintf(stderr, "coilgate: %s\n", e.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (opts.command == "help" || (opts.help && opts.command != "sim")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (opts.command == "sim") {
        if (opts.help) {
            std::fputs(app::SimUsage(), stdout);
            return 0;
        }
        return app::RunSim(opts, argv[0]);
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
    auto hostName = opts.values.find("host");
    engine::Result<std::unique_ptr<engine::Host>> host =
        engine::MakeHost(hostName == opts.values.end() ? "desktop" : hostName->second, folders);
    if (!host) {
        std::fprintf(stderr, "coilgate: %s\n", host.ErrorMessage().c_str());
        return 2;
    }
    LogOutputs logs(engine::Folders::PathJoin(folders.DataDir(), "coilgate.log"), opts.verbose);
    engine::Log("coilgate started; data folder " + folders.DataDir() + ", packaged folder " + folders.PackagedDir());

    std::printf(kStatus, argv[0]);
    return 0;
}
