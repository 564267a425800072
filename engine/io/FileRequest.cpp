/*
 * Serves local files named by URI in two steps. Send parses the URI into a decoded path or a
 * refusal without touching the disk, and the first IsDone reads the file. Every outcome ends up in
 * the request's own flags and texts, so the caller polls IsDone and then looks at Failed.
 */
#include "engine/io/FileRequest.h"

#include <utility>

#include "engine/io/ReadFile.h"

namespace engine {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

enum class UriProblem { None, Malformed, NotFile };

// Splits "scheme:rest" by the URI rules; false when there is no valid scheme.
bool SplitScheme(std::string_view uri, std::string_view& scheme, std::string_view& rest) {
    // The first colon ends the scheme, which must start with a letter; "a/b:c" fails in the loop
    // because of its slash.
    size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(uri[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = uri[i];
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    scheme = uri.substr(0, colon);
    rest = uri.substr(colon + 1);
    return true;
}

// Percent-decodes an absolute path. Query, fragment, spaces and control bytes have no
// place in the URIs we make, and a decoded NUL cannot name a file.
bool DecodePath(std::string_view encoded, std::string& out, std::string& why) {
    if (encoded.empty() || encoded.front() != '/') {
        why = "the path is not absolute";
        return false;
    }
    out.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        // Unsigned, so that bytes above 0x7F don't turn negative where char is signed and get
        // refused as control characters.
        auto c = static_cast<unsigned char>(encoded[i]);
        if (c == '?' || c == '#') {
            why = "a query or fragment is not allowed";
            return false;
        }
        if (c <= 0x20 || c == 0x7F) {
            why = "a space or control character must be percent-encoded";
            return false;
        }
        if (c != '%') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // The bounds checks make a cut-off escape such as "%4" at the end count as a bad digit.
        int hi = i + 1 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
        int lo = i + 2 < encoded.size() ? HexValue(encoded[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            why = "a '%' is not followed by two hex digits";
            return false;
        }
        if (hi == 0 && lo == 0) {
            why = "the path contains %00";
            return false;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The decoded byte isn't checked again, so
        // "%20" may yield the space that is refused when written raw.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// file:///p and file:/p name a local file, as does file://localhost/p; any other host
// would mean the network.
UriProblem ParseFileUri(std::string_view uri, std::string& path, std::string& why) {
    std::string_view scheme, rest;
    if (!SplitScheme(uri, scheme, rest)) {
        why = "no URI scheme";
        return UriProblem::Malformed;
    }
    if (!EqualsNoCase(scheme, "file")) {
        why = "only file:// URIs are served, not " + std::string(scheme) + ":";
        return UriProblem::NotFile;
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        // Without a slash the whole rest is the host. For "//localhost/a%20b" the host is
        // "localhost" and the path left to decode is "/a%20b"; for "///p" the host is empty.
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsNoCase(host, "localhost")) {
            why = "the host " + std::string(host) + " is not this machine";
            return UriProblem::NotFile;
        }
        // A URI with a host but no path leaves nothing here, and DecodePath then refuses it as not
        // absolute.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    return DecodePath(rest, path, why) ? UriProblem::None : UriProblem::Malformed;
}

}  // namespace

FileRequest FileRequest::Send(std::string_view uri) {
    FileRequest r;
    r.uri = std::string(uri);
    std::string why;
    switch (ParseFileUri(uri, r.path, why)) {
        case UriProblem::None: return r;
        case UriProblem::Malformed: r.error = "malformed URI \"" + r.uri + "\": " + why; break;
        case UriProblem::NotFile: r.error = "refused URI \"" + r.uri + "\": " + why; break;
    }
    // Decoding may have stopped halfway, so the partial path is dropped.
    r.path.clear();
    // Setting done here also keeps IsDone from trying to read the empty path.
    r.errorAtOnce = r.done = r.failed = true;
    return r;
}

bool FileRequest::IsDone() {
    if (!done) {
        Read();
        // Set whether or not the read worked, so a failed request is never retried.
        done = true;
    }
    return true;
}

void FileRequest::Read() {
    FileBytes read = ReadWholeFile(path);
    if (read.Ok()) {
        text = std::move(read.bytes);
        return;
    }
    // text is left untouched and so stays empty on failure.
    failed = true;
    error = "cannot read " + path + " (from " + uri + "): " + read.why;
}

}  // namespace engine
