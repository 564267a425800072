// The example answers file shipped with the game, put in the data folder as the
// desktop host's desktop-host.json: the main menu's host-driven items answer as
// it says, in the menu's language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/host/DesktopHost.h"
#include "engine/ui/Controls.h"
#include "support/MenuScene.h"

namespace game {
namespace {

using testing_support::MenuScene;
using testing_support::MenuSceneOptions;
using Language = TextTranslatorManager::Language;

TEST(HostAnswersFile, TheShippedExampleShowsEveryMenuItem) {
    struct Case {
        Language language;
        const char* mail;
    };
    const Case cases[] = {{Language::English, "Support: service@coilgate.games"},
                          {Language::Chinese, "客服邮箱：service@coilgate.games"}};
    const std::string example =
        testing_support::ReadBytes(testing_support::TestWorld::AssetsDir() + "/desktop-host.example.json");
    ASSERT_FALSE(example.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mail);
        MenuSceneOptions o;
        o.scene.language = c.language;
        o.prepare = [&example](testing_support::TestWorld& t) {
            const std::string path = t.dataDir / engine::DesktopHost::settingsFileName;
            testing_support::WriteBytes(path, example);
            t.platform.SetHost(std::make_unique<engine::DesktopHost>(path));
        };
        MenuScene m(o);
        m.tw.Frames(2);  // the desktop host answers on a later frame
        EXPECT_EQ(m.Find("Canvas/Email/Text").GetComponent<engine::TextLabel>()->text, c.mail);
        for (const char* item : {"Canvas/Email", "Canvas/MoreGame", "Canvas/Policy"})
            EXPECT_TRUE(m.Shown(item)) << item;
        EXPECT_FALSE(m.tw.log.Contains("answers")) << "the example reads without complaint";
    }
}

}  // namespace
}  // namespace game
