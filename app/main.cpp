// coilgate: the game's executable. Thin on purpose: it reads flags and hands over
// to the command, which sets up the data folder, the log, the engine and the game.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Film.h"
#include "app/Options.h"
#include "app/Play.h"
#include "app/Shot.h"
#include "app/Sim.h"
#include "app/Solve.h"

namespace {

// Printed to stdout when help is asked for, and to stderr for an unknown command word. A new
// command needs its line here as well as a row in the table in main.
const char* kUsage =
    "usage: coilgate [play|sim|shot|film|solve|check|help] [flags]   (coilgate COMMAND --help for its flags)\n"
    "\n"
    "  play        the game in a window at the main menu (the default command); flags:\n"
    "              --level N, --scene MainMenu|GamePlay, --frames N, --screenshot FILE,\n"
    "              --lang zh|en, --host none|desktop, --stats\n"
    "  sim         play one level headless by a move list, printing its state as JSON\n"
    "  shot        draw a scene or level to a PNG file without a display (--out FILE)\n"
    "  film        frames F to G of a level played by a move list, on one PNG contact sheet\n"
    "  solve       a shortest win of a level file (or --level N) by search over the rules\n"
    "  check       prove levels solvable and print their figures (no file: every level)\n"
    "  help        this text\n"
    "\n"
    "  --data-dir DIR  where preferences and the debug log (coilgate.log) are kept\n"
    "                  (default: $XDG_DATA_HOME/coilgate or ~/.local/share/coilgate)\n"
    "  --host NAME     the host app: none (no adverts) or desktop (placeholder adverts\n"
    "                  that grant their rewards; default)\n"
    "  --verbose       also write the debug log to stderr\n"
    "\n"
    "Without a display, play runs headless under xvfb: xvfb-run -a coilgate play --frames 180\n";

// One row of the command table: the flags the parser should accept and the functions to call. The
// flag lists are held by address, so they must outlive the table; the ones used are globals.
struct Command {
    const char* name;
    const std::vector<std::string>* valueFlags;
    const std::vector<std::string>* switchFlags;
    const char* (*usage)();
    int (*run)(const app::Options&, const char*);
    // Rows that leave this out get false, so only solve and check set it.
    bool positional = false;  // takes level files after the flags
};

// Stands in for commands without switches, since main dereferences both list pointers of a row
// without a null test.
const std::vector<std::string> kNoFlags;

}  // namespace

int main(int argc, char** argv) {
    // Each name must be unique: the search below doesn't stop at a match, so a later duplicate
    // would win.
    const Command commands[] = {
        {"play", &app::kPlayValueFlags, &app::kPlaySwitchFlags, app::PlayUsage, app::RunPlay},
        {"sim", &app::kSimValueFlags, &kNoFlags, app::SimUsage, app::RunSim},
        {"shot", &app::kShotValueFlags, &kNoFlags, app::ShotUsage, app::RunShot},
        {"film", &app::kFilmValueFlags, &kNoFlags, app::FilmUsage, app::RunFilm},
        {"solve", &app::kSolveValueFlags, &app::kSolveSwitchFlags, app::SolveUsage, app::RunSolve, true},
        {"check", &app::kCheckValueFlags, &app::kCheckSwitchFlags, app::CheckUsage, app::RunCheck, true},
    };
    // The command word picks the flags the parser knows; no word is play.
    const char* word = argc > 1 && argv[1][0] != '-' ? argv[1] : "play";
    // Stays null for "help" and for unknown words, as neither has a row.
    const Command* command = nullptr;
    for (const Command& c : commands)
        if (std::strcmp(word, c.name) == 0) command = &c;
    // With no row there are no flag lists to pass, but parsing still runs, because opts.command
    // and opts.errors are read below.
    app::Options opts =
        command ? app::ParseOptions(argc, argv, *command->valueFlags, *command->switchFlags, command->positional)
                : app::ParseOptions(argc, argv, {});
    // Errors come before help, so a command line with both a bad flag and --help exits with 2 and
    // writes its usage to stderr.
    if (!opts.errors.empty()) {
        for (auto& e : opts.errors) std::fprintf(stderr, "coilgate: %s\n", e.c_str());
        std::fputs(command ? command->usage() : kUsage, stderr);
        return 2;
    }
    // Has to come before the null test, which would otherwise report "help" as an unknown command.
    if (opts.command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Past this point command is not null, and the code below dereferences it freely.
    if (!command) {
        std::fprintf(stderr, "coilgate: unknown command \"%s\"\n%s", opts.command.c_str(), kUsage);
        return 2;
    }
    if (opts.help) {
        std::fputs(command->usage(), stdout);
        return 0;
    }
    // The command's return value becomes the exit status. argv[0] goes along because a command
    // such as solve finds the packaged folder from it.
    return command->run(opts, argv[0]);
}
