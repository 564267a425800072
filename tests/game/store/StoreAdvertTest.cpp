// Advert requests: the store's buttons call the host method named after the
// advert; rewards come back only as host messages to the store's object.
#include "game/store/ADManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/host/DesktopHost.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiEvents.h"
#include "game/store/ShopManager.h"
#include "support/TestWorld.h"

namespace game {
namespace {

using engine::HostMessage;
using testing_support::TestWorld;

// Follows an advert request from the store through ADManager to the host, and the reward back as a
// message that names an object and one of its methods. The tests use no host, a ScriptedHost that
// records calls and delivers on Pump(), or a DesktopHost that answers as frames pass. Store runs
// one frame so that its ShopManager has read the counters before a request is made; the object's
// name matters, because rewards are addressed to it. ObjectsNamed counts root objects in all
// loaded scenes, so it also finds a manager that has moved to another scene.
int ObjectsNamed(const engine::World& world, const std::string& name) {
    int n = 0;
    for (engine::Scene* s : world.LoadedScenes())
        for (int i = 0; i < s->RootCount(); ++i) n += s->Root(i).Name() == name;
    return n;
}

struct Store {
    // Must stay declared before shop, which is initialised from it.
    TestWorld t;
    ShopManager* shop;
    Store() : shop(&t.Add<ShopManager>(t.Create("ShopManager"))) { t.Frames(1); }
    int StoredRetreats() const { return engine::Prefs(t.platform.prefs.FilePath()).GetInt("RetreatChance", -99); }
};

TEST(ADManager, RequestsCallTheHostMethodOfTheAdvertWithoutArguments) {
    Store s;
    engine::ScriptedHost& host = s.t.UseScriptedHost({"AddDiamondtVideo", "WinAD"});
    ADManager::ShowAD(ADManager::ADName::None, {});
    EXPECT_TRUE(host.Calls().empty()) << "None asks for nothing";

    s.shop->AddDiamondtVideo();
    ADManager::ShowAD(ADManager::ADName::WinAD, {});
    ADManager::ShowAD("NoSuchAdvert", {});  // the host fails; the request just has no effect
    // Three calls and not four, as None made none. The ASSERT stops the test here if the count is
    // wrong, before the list is indexed.
    ASSERT_EQ(host.Calls().size(), 3u);
    EXPECT_EQ(host.Calls()[0].method, "AddDiamondtVideo");
    EXPECT_TRUE(host.Calls()[0].args.empty());
    EXPECT_EQ(host.Calls()[1].method, "WinAD");
    EXPECT_EQ(host.Calls()[2].method, "NoSuchAdvert");
    s.t.Frames(5);
    EXPECT_EQ(ShopManager::DiamondNum, 0) << "the dropped callback grants nothing";
}

TEST(ADManager, FirstRequestCreatesTheManagerWhichThenSurvivesSceneChanges) {
    Store s;
    s.t.UseScriptedHost({"AddHintVideo"});
    // The call makes an object but still returns null, because the new manager becomes the
    // instance only when it starts. The AddHintVideo() below comes before any frame too, so it
    // makes a second one.
    EXPECT_EQ(ADManager::Instance(), nullptr) << "none yet: one is made and starts later";
    EXPECT_EQ(ObjectsNamed(s.t.world, "ADManager"), 1);
    s.shop->AddHintVideo();
    EXPECT_EQ(ObjectsNamed(s.t.world, "ADManager"), 2) << "every request before a start makes one more";
    s.t.Frames(1);
    ADManager* started = ADManager::Instance();
    ASSERT_NE(started, nullptr);
    s.shop->AddHintVideo();
    s.shop->AddHintVideo();
    EXPECT_EQ(ObjectsNamed(s.t.world, "ADManager"), 2);
    EXPECT_EQ(started->Object().GetScene(), s.t.world.LoadedScenes().back()) << "kept across scenes";
}

TEST(ADManager, WithoutAHostARequestChangesNothing) {
    Store s;
    s.shop->AddRetreatVideo();
    s.shop->AddHintVideo();
    // Longer than the 120 frames a desktop advert runs, so a late reward would still show up here.
    s.t.Frames(200);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);
    EXPECT_EQ(ShopManager::HintChanceNum, 0);
    EXPECT_TRUE(s.t.log.Lines().empty());
}

TEST(ADManager, ScriptedRewardReachesTheStoreOnlyWhenDelivered) {
    Store s;
    engine::ScriptedHost& host = s.t.UseScriptedHost();
    // The reply is a message that waits in the host, not a direct call on the store. That is why a
    // frame passes below with the count still at 0, and the 5 arrive with Pump().
    host.ReplyTo("AddRetreatVideo", [](const std::vector<std::string>&) -> std::optional<HostMessage> {
        return HostMessage{"ShopManager", "AddRetreatVideo_CallBack", ""};
    });
    s.shop->AddRetreatVideo();
    s.t.Frames(1);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0);
    host.Pump(s.t.world);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 5);
    EXPECT_EQ(s.StoredRetreats(), 5);

    // The store's other operations stay out of the host's reach.
    host.Queue({"ShopManager", "UseRetreat", "5"});
    // If this message were obeyed, the store would ask for another advert, so the count of 1 below
    // shows that it was not.
    host.Queue({"ShopManager", "AddRetreatVideo", ""});
    host.Pump(s.t.world);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 5);
    EXPECT_EQ(host.CountOf("AddRetreatVideo"), 1);
    EXPECT_EQ(s.t.log.Count("host message refused: ShopManager.UseRetreat: no host-callable operation of that name"),
              1);
}

TEST(ADManager, DesktopAdvertShowsForTwoSecondsThenGrantsFiveRetreatsPerRequest) {
    Store s;
    s.t.platform.SetHost(std::make_unique<engine::DesktopHost>(s.t.dataDir / "desktop-host.json"));
    auto blocked = [&] {
        // Nothing may lie at the point, so the result is tested for null before it is asked about
        // presses.
        engine::UiElement* e = engine::PressTarget(s.t.world, 960, 540);
        return e && e->BlocksPresses();
    };
    s.shop->AddRetreatVideo();
    s.shop->AddRetreatVideo();
    EXPECT_TRUE(blocked());
    // At 60 frames a second, 119 frames are one short of two seconds, and the next one pays the
    // first reward. The second request waits for its turn and pays 120 frames later, which takes
    // the count from 5 to 10.
    s.t.Frames(119);
    EXPECT_TRUE(blocked());
    EXPECT_EQ(ShopManager::RetreatChanceNum, 0) << "not before two seconds";
    s.t.Frames(1);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 5);
    EXPECT_EQ(s.StoredRetreats(), 5);
    EXPECT_TRUE(blocked()) << "the second request's advert follows";
    s.t.Frames(120);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 10);
    EXPECT_FALSE(blocked());
    // Time enough for two more adverts, so a repeated reward would raise the count above 10.
    s.t.Frames(240);
    EXPECT_EQ(ShopManager::RetreatChanceNum, 10) << "exactly one reward per request";
    for (auto& line : s.t.log.Lines()) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

}  // namespace
}  // namespace game
