#include "game/guide/IOManager.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/FileRequest.h"
#include "engine/io/Platform.h"
#include "engine/scene/World.h"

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
    // Written beside the old file and renamed over it, so that a failed write
    // leaves the last recording whole rather than half a file.
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : info) out << line << '\n';
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return engine::Error{"cannot write " + temp};
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        return engine::Error{"cannot replace " + file};
    }
    return {};
}

std::optional<std::vector<std::string>> IOManager::LoadFile() {
    const engine::Folders& folders = GetWorld().GetPlatform().folders;
    engine::FileRequest request =
        engine::FileRequest::Send(engine::Folders::FileUri(engine::Folders::PathJoin(folders.PackagedDir(), fileName)));
    if (request.ErrorAtOnce()) return std::nullopt;
    engine::Log("no error");
    while (!request.IsDone()) {
    }
    const std::string& text = request.Text();
    engine::Log(text);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace game
