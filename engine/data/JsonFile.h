#pragma once
// Reading the JSON data files of the packaged folder: their text, parse errors
// with line and column, and the checks every loader shares.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Result.h"

namespace engine {

/// The deepest nesting of lists and objects a JSON data file may have. The game's
/// own files stay below 20; the cap keeps everything that walks a parsed file by
/// recursion far from the end of the stack, which a browser build keeps small.
constexpr int MaxJsonDepth = 128;

/// The bytes of the file at path (a regular file of at most MaxFileBytes); errors read
/// "label: no such file" or "label: cannot read the file (why)".
Result<std::string> ReadTextFile(const std::string& path, const std::string& label);

/// Parses JSON text (// and /* */ comments allowed); never throws. Errors read
/// "label: line L, column C: ..." (malformed text, a number beyond a double, nesting deeper
/// than MaxJsonDepth) or name a key given twice in one object.
Result<nlohmann::json> ParseJson(const std::string& text, const std::string& label);

/// ReadTextFile, then ParseJson.
Result<nlohmann::json> ReadJsonFile(const std::string& path, const std::string& label);

/// Empty when every key of the object j is one of allowed, else `unknown key "k" (known keys: ...)`.
std::string UnknownKey(const nlohmann::json& j, std::initializer_list<const char*> allowed);

/// Empty when name is a usable asset name ("snake/head"), else what is wrong with it.
/// Asset names are relative paths below their asset folder, without extension.
std::string BadAssetName(const std::string& name);

/// A float that went into JSON as a double, written back with the fewest digits
/// that read back as the same float (0.6f as 0.6, not 0.6000000238418579).
double ShortestFloat(double d);

}  // namespace engine
