#pragma once
// The records file "guide.txt": the table of recorded solutions, one line per
// level, that the guide plays back as hints. A recording is written into the
// writable data folder; playback always reads the copy packaged with the game,
// so a new recording reaches players only once it is packaged. Lines are handed
// over whole: the guide formats and parses them.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class IOManager : public engine::Component {
public:
    static constexpr const char* fileName = "guide.txt";

    /// The manager created last; the guide reaches it at its scene start.
    static IOManager* Instance() { return instance.Get(); }

    void OnCreate() override;

    /// Writes lines, one a line, as the records file of the writable folder (replacing it whole).
    engine::Status SetGuideRecord(const std::vector<std::string>& records);
    /// The packaged records file split at line feeds (the piece after the last one included);
    /// none when the file cannot be requested.
    std::optional<std::vector<std::string>> GetGuideRecord();
    /// The writable folder.
    std::string GetFilePath() const;
    /// A records file's text split at line feeds (the piece after the last one included),
    /// each piece without a trailing carriage return.
    static std::vector<std::string> SplitLines(const std::string& text);

private:
    engine::Status CreateRecord(const std::string& path, const std::string& name, const std::vector<std::string>& info);
    std::optional<std::vector<std::string>> LoadFile();

    static engine::Ref<IOManager> instance;
};

}  // namespace game
