#include "game/guide/IOManager.h"

#include "engine/core/Log.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Platform.h"
#include "engine/io/WriteFile.h"
#include "engine/loop/World.h"

namespace game {

engine::Ref<IOManager> IOManager::instance;

void IOManager::OnCreate() { instance = this; }

std::string IOManager::GetFilePath() const { return GetWorld().GetPlatform().folders.DataDir(); }

engine::Status IOManager::SetGuideRecord(const std::vector<std::string>& records) {
    return CreateRecord(GetFilePath(), fileName, records);
}

std::optional<std::vector<std::string>> IOManager::GetGuideRecord() { return LoadFile(); }

engine::Status IOManager::CreateRecord(const std::string& path, const std::string& name,
                                       const std::vector<std::string>& info) {
    const std::string file = path + "//" + name;
    std::string text;
    for (const std::string& line : info) text += line + '\n';
    // Replaced whole through a temp file of this write's own, so that a failed write
    // leaves the last recording whole rather than half a file.
    if (engine::Status s = engine::ReplaceFile(file, text); !s)
        return engine::Error{"cannot write " + file + ": " + s.ErrorMessage()};
    return {};
}

std::optional<std::vector<std::string>> IOManager::LoadFile() {
    const engine::Folders& folders = GetWorld().GetPlatform().folders;
    engine::FileRequest request =
        engine::FileRequest::Send(engine::Folders::FileUri(engine::Folders::PathJoin(folders.PackagedDir(), fileName)));
    if (request.ErrorAtOnce()) return std::nullopt;
    engine::Log("no error");
    while (!request.IsDone()) {}
    const std::string& text = request.Text();
    engine::Log(text);
    return SplitLines(text);
}

std::vector<std::string> IOManager::SplitLines(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    // A file saved with Windows line ends would otherwise turn each record's last
    // word into "right\r", which plays as right whatever it says. Every trailing one
    // goes: a file converted twice ends its lines "\r\r\n".
    for (std::string& piece : pieces)
        while (!piece.empty() && piece.back() == '\r') piece.pop_back();
    return pieces;
}

}  // namespace game
