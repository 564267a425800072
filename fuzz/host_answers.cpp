// The desktop host's answers file (desktop-host.json in the data folder): whatever
// it holds, the host never writes it, answers each menu query with the file's
// string for it or "-1", and the menu items follow the answers: "-1" hides an
// item, anything else leaves it shown, and the mail label shows the answer only
// as one short line of valid UTF-8.
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneFile.h"
#include "engine/host/DesktopHost.h"
#include "engine/ui/Controls.h"
#include "game/store/EmailManager.h"
#include "support/FuzzSupport.h"

namespace {

using fuzz::Check;

const char* const menuScene = R"({"objects": [
  {"name": "Mail", "components": [{"type": "TextLabel", "fields": {"text": "scene text"}},
                                  {"type": "EmailManager", "fields": {"EmailNum": "Mail"}}]},
  {"name": "MoreGame", "components": [{"type": "Button"}, {"type": "MoreGameManager"}]},
  {"name": "Policy", "components": [{"type": "Button"}, {"type": "PolicyManager"}]}
]})";

// What the file should answer to query, read by the game's own JSON reader.
std::string ExpectedAnswer(const engine::Result<nlohmann::json>& file, const char* query) {
    if (!file || !file.Value().is_object()) return engine::DesktopHost::defaultAnswer;
    auto it = file.Value().find(query);
    if (it == file.Value().end() || !it->is_string()) return engine::DesktopHost::defaultAnswer;
    return it->get<std::string>();
}

// Valid UTF-8 with no control character; counts code points into chars.
bool CleanUtf8(const std::string& s, std::size_t& chars) {
    chars = 0;
    for (std::size_t i = 0; i < s.size(); ++chars) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        unsigned cp = n == 1 ? c : n == 2 ? c & 0x1f : n == 3 ? c & 0x0f : c & 0x07;
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2) return false;
            cp = cp << 6 | (t & 0x3f);
        }
        const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzWorld fw("host-answers");
    static bool builderSet = false;
    if (!builderSet) {
        fw.world.SetSceneBuilder([](engine::World&, const std::string&, engine::Scene& into) {
            return engine::LoadSceneJson(fw.store, nlohmann::json::parse(menuScene), "menu", into);
        });
        builderSet = true;
    }
    const std::string input = fuzz::Text(data, size);
    const std::string path = fw.platform.folders.DataPath(engine::DesktopHost::settingsFileName);
    fuzz::WriteFile(path, input);

    engine::LogCapture log;
    auto host = std::make_unique<engine::DesktopHost>(path);
    const engine::Result<nlohmann::json> file = engine::ParseJson(input, path);
    const char* const queries[] = {"SetEmail", "SetMoreGame", "SetPolicy"};
    for (const char* q : queries) Check(host->Answer(q) == ExpectedAnswer(file, q), "the file's answer or -1", q);
    Check(host->Answer("SetSomething") == engine::DesktopHost::defaultAnswer, "unknown queries answer -1");
    const std::string email = host->Answer("SetEmail");
    const bool moreShown = host->Answer("SetMoreGame") != "-1", policyShown = host->Answer("SetPolicy") != "-1";
    fw.platform.SetHost(std::move(host));

    // The items ask when they are shown; the answers arrive on later frames.
    engine::Status s = fw.world.LoadSceneNow("Menu");
    Check(s.Ok(), "the menu scene loads", s ? "" : s.ErrorMessage());
    fw.world.RunFrames(4);
    engine::Scene& scene = fw.world.ActiveScene();
    engine::SceneObject* mail = scene.Find("Mail");
    Check(mail && scene.Find("MoreGame") && scene.Find("Policy"), "the items exist");
    Check(mail->ActiveSelf() == (email != "-1"), "the mail label is hidden exactly on -1", email);
    Check(scene.Find("MoreGame")->ActiveSelf() == moreShown, "more games is hidden exactly on -1");
    Check(scene.Find("Policy")->ActiveSelf() == policyShown, "the policy is hidden exactly on -1");
    Check(log.Contains("隐藏Mail") == (email == "-1"), "hiding the mail label is logged");
    if (email != "-1") {
        const std::string& shown = mail->GetComponent<engine::TextLabel>()->text;
        const std::string head = "客服邮箱：", tail = game::EmailManager::mailDomain;
        Check(shown.size() >= head.size() + tail.size() && shown.rfind(head, 0) == 0 &&
                  shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0,
              "the mail label reads prefix, mailbox, domain", shown);
        std::size_t chars = 0;
        const std::string box = shown.substr(head.size(), shown.size() - head.size() - tail.size());
        Check(CleanUtf8(box, chars) && chars <= game::EmailManager::maxMailboxChars,
              "the mailbox shows as one short line of valid UTF-8", box);
    }
    Check(fuzz::ReadFile(path) == input, "the host never writes its answers file");
    fw.platform.SetHost(nullptr);
    return 0;
}
