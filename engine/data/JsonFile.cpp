#include "engine/data/JsonFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace engine {

Result<std::string> ReadTextFile(const std::string& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return Error{label + ": no such file"};
        return Error{label + ": cannot read the file"};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Error{label + ": cannot read the file"};
    return text;
}

Result<nlohmann::json> ParseJson(const std::string& text, const std::string& label) {
    // The library keeps the last of two equal keys without a word; a file that says
    // "speed" twice is a mistake worth naming.
    std::vector<std::set<std::string>> open;
    std::string duplicate;
    auto watch = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start)
            open.emplace_back();
        else if (event == E::object_end && !open.empty())
            open.pop_back();
        else if (event == E::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second &&
                 duplicate.empty())
            duplicate = parsed.get<std::string>();
        return true;
    };
    try {
        nlohmann::json j = nlohmann::json::parse(text, watch, true, true);
        if (!duplicate.empty()) return Error{label + ": the key \"" + duplicate + "\" appears twice in one object"};
        return j;
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is one past the offending character; count lines ourselves so the
        // place is right whatever the library puts in its own text.
        std::size_t end = e.byte == 0 ? 0 : std::min<std::size_t>(e.byte - 1, text.size());
        int line = 1, column = 1;
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        auto colon = what.find(": ");
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        return Error{label + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": malformed JSON: " + detail};
    }
}

Result<nlohmann::json> ReadJsonFile(const std::string& path, const std::string& label) {
    Result<std::string> text = ReadTextFile(path, label);
    if (!text) return Error{text.ErrorMessage()};
    return ParseJson(text.Value(), label);
}

std::string UnknownKey(const nlohmann::json& j, std::initializer_list<const char*> allowed) {
    for (auto& item : j.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || item.key() == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        return "unknown key \"" + item.key() + "\" (known keys: " + list + ")";
    }
    return {};
}

std::string BadAssetName(const std::string& name) {
    if (name.empty()) return "an asset name cannot be empty";
    if (name.front() == '/' || name.find('\\') != std::string::npos)
        return "bad asset name \"" + name + "\": use a relative path with '/'";
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string seg = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return "bad asset name \"" + name + "\": empty, \".\" and \"..\" parts are not allowed";
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return {};
}

double ShortestFloat(double d) {
    float f = static_cast<float>(d);
    if (static_cast<double>(f) != d) return d;  // not a float: leave it alone
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        double shorter = std::strtod(buf, nullptr);
        if (static_cast<float>(shorter) == f) return shorter;
    }
    return d;
}

}  // namespace engine
