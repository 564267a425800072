#include "engine/data/JsonFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "engine/io/ReadFile.h"

namespace engine {

Result<std::string> ReadTextFile(const std::string& path, const std::string& label) {
    FileBytes read = ReadWholeFile(path);
    if (read.problem == ReadProblem::Missing) return Error{label + ": no such file"};
    if (!read.Ok()) return Error{label + ": cannot read the file (" + read.why + ")"};
    return std::move(read.bytes);
}

namespace {

// "line L, column C" of the byte before offset end (the library reports one past it).
std::string PlaceOf(const std::string& text, std::size_t offset) {
    std::size_t end = offset == 0 ? 0 : std::min<std::size_t>(offset - 1, text.size());
    int line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its "[json.exception...] " tag and its own place.
std::string Detail(const std::string& what) {
    std::string d = what;
    if (d.rfind("[json.exception.", 0) == 0) {
        std::size_t tag = d.find("] ");
        if (tag != std::string::npos) d = d.substr(tag + 2);
    }
    if (d.rfind("parse error", 0) == 0) {
        std::size_t colon = d.find(": ");
        if (colon != std::string::npos) d = d.substr(colon + 2);
    }
    return d;
}

// The offset just past the bracket that opens nesting level depth + 1, skipping
// strings and comments; the place named when a file nests too deep.
std::size_t DeepestOpen(const std::string& text, int depth) {
    int level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            std::size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? text.size() : close + 1;
        } else if (c == '{' || c == '[') {
            if (++level > depth) return i + 1;
        } else if (c == '}' || c == ']') {
            --level;
        }
    }
    return text.size();
}

// A first pass over the text that builds nothing: it finds where the text is
// broken (every kind of error, numbers beyond a double included, with its
// place), refuses nesting deeper than MaxJsonDepth before anything recurses
// into it, and names a key given twice in one object, which the library
// would keep the last of without a word.
class Checker : public nlohmann::json::json_sax_t {
public:
    using Json = nlohmann::json;
    std::string problem;
    std::size_t offset = 0;  // one past the byte the problem is at; 0 when not known
    bool tooDeep = false;
    std::string duplicate;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(Json::number_integer_t) override { return true; }
    bool number_unsigned(Json::number_unsigned_t) override { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) override { return true; }
    bool string(Json::string_t&) override { return true; }
    bool binary(Json::binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        keys.emplace_back();
        return Deeper();
    }
    bool key(Json::string_t& k) override {
        if (!keys.back().insert(k).second && duplicate.empty()) duplicate = k;
        return true;
    }
    bool end_object() override {
        keys.pop_back();
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        keys.emplace_back();
        return Deeper();
    }
    bool end_array() override {
        keys.pop_back();
        --depth;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        problem = Detail(ex.what());
        offset = position;
        return false;
    }

private:
    bool Deeper() {
        if (++depth <= MaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }
    int depth = 0;
    std::vector<std::set<std::string>> keys;
};

}  // namespace

Result<nlohmann::json> ParseJson(const std::string& text, const std::string& label) {
    Checker check;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text, &check, nlohmann::json::input_format_t::json, true, true);
    } catch (const std::exception& e) {
        // The checker never throws and the library reports through it; this is the last guard.
        return Error{label + ": malformed JSON: " + e.what()};
    }
    if (check.tooDeep)
        return Error{label + ": " + PlaceOf(text, DeepestOpen(text, MaxJsonDepth)) + ": nested deeper than " +
                     std::to_string(MaxJsonDepth) + " levels"};
    if (!ok) return Error{label + ": " + PlaceOf(text, check.offset) + ": malformed JSON: " + check.problem};
    if (!check.duplicate.empty())
        return Error{label + ": the key \"" + check.duplicate + "\" appears twice in one object"};
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (j.is_discarded()) return Error{label + ": malformed JSON"};
    return j;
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
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return d;  // no float holds it; the cast would be undefined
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
