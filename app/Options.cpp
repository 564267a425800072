/*
 * Sorts argv into an Options in one pass from left to right. Problems are not printed here but
 * gather in errors: reading goes on after an unknown option and stops at a last flag that lacks
 * its value.
 */
#include "app/Options.h"

#include <algorithm>

namespace app {

Options ParseOptions(int argc, char** argv, const std::vector<std::string>& valueFlags,
                     const std::vector<std::string>& switchFlags, bool positional) {
    Options o;
    int i = 1;
    if (i < argc && argv[i][0] != '-') o.command = argv[i++];
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            if (o.command.empty()) o.command = "help";
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (std::find(switchFlags.begin(), switchFlags.end(), arg) != switchFlags.end()) {
            // substr(2) drops the dashes: --stats is kept as stats.
            o.switches.insert(arg.substr(2));
        } else if (arg == "--data-dir" || std::find(valueFlags.begin(), valueFlags.end(), arg) != valueFlags.end()) {
            if (i + 1 >= argc) {
                o.errors.push_back(arg + " needs a value");
                break;
            }
            // The next word is the value even if it starts with a dash. A repeated flag other than
            // --set keeps its last value.
            std::string value = argv[++i];
            if (arg == "--data-dir") o.dataDir = value;
            else if (arg == "--set")
                o.sets.push_back(value);
            else
                o.values[arg.substr(2)] = value;
        } else if (positional && !arg.empty() && arg[0] != '-') {
            o.positional.push_back(arg);
        } else {
            o.errors.push_back("unknown option " + arg);
        }
    }
    if (o.command.empty()) o.command = "play";
    return o;
}

}  // namespace app
