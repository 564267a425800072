#pragma once
// A request for a packaged file by URI. The game polls IsDone() frame by frame, so
// a later backend whose packaged files arrive asynchronously (a browser build) can
// slot in behind the same calls. Only file:// URIs on this machine are served;
// there is no network.
#include <string>
#include <string_view>

namespace engine {

class FileRequest {
public:
    /// Starts a request for uri; a malformed URI or a scheme other than file:// fails at once.
    static FileRequest Send(std::string_view uri);

    /// True when the URI was refused without reading; such a request is also done and failed.
    bool ErrorAtOnce() const { return errorAtOnce; }
    /// Completes the request on the first call (a blocking read) and returns true from then on.
    bool IsDone();
    /// After completion: the file was missing, unreadable, not a regular file or above
    /// MaxFileBytes (see ReadWholeFile), or the URI was refused.
    bool Failed() const { return failed; }
    /// The whole file, bytes unchanged; empty until done and on failure. Lives with the request.
    const std::string& Text() const { return text; }
    /// Why the request failed, naming the URI or path; empty unless Failed().
    std::string ErrorText() const { return error; }
    /// The URI as sent.
    const std::string& Uri() const { return uri; }

private:
    FileRequest() = default;
    void Read();

    std::string uri;
    std::string path;  // decoded; empty when the URI was refused
    std::string text;
    std::string error;
    bool errorAtOnce = false;
    bool done = false;
    bool failed = false;
};

}  // namespace engine
