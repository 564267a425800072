#pragma once
// Command-line options of the coilgate executable.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string command;  // play, help, ...
    std::optional<std::string> dataDir;
    bool verbose = false;
    bool help = false;                          // --help after a command word
    std::map<std::string, std::string> values;  // other --flag VALUE pairs, by flag name
    std::vector<std::string> sets;              // every --set value, in order (the flag may repeat)
    std::set<std::string> switches;             // flags without a value that were given, by name
    std::vector<std::string> positional;        // words after the command (commands that take files)
    std::vector<std::string> errors;
};

/// Reads argv: a command word first, then flags: valueFlags take a value, switchFlags none.
/// Unknown flags become errors, and so do further words unless positional is set.
Options ParseOptions(int argc, char** argv, const std::vector<std::string>& valueFlags,
                     const std::vector<std::string>& switchFlags = {}, bool positional = false);

}  // namespace app
