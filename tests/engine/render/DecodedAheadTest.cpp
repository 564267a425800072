// The images of a first frame are decoded ahead, while the window opens: the files a
// loaded world shows, and a cache that takes the decoded images instead of reading the
// files, for the next list only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/ImageCache.h"
#include "tests/engine/render/RenderTestScene.h"

namespace engine {
namespace {

using namespace render_test;

TEST(DecodedAhead, TheFilesShownAreThoseOfWhatIsVisibleAndTheSpriteEachButtonShows) {
    RenderTestScene s;
    const Sprite a = s.MakeSprite("a", Solid(4, 4, red));
    const Sprite b = s.MakeSprite("b", Solid(4, 4, green));
    const Sprite hidden = s.MakeSprite("hidden", Solid(4, 4, blue));
    const Sprite off = s.MakeSprite("off", Solid(4, 4, white));
    const Sprite up = s.MakeSprite("up", Solid(4, 4, white));
    const Sprite greyed = s.MakeSprite("greyed", Solid(4, 4, clear));
    const Sprite cut = s.MakeSprite("cut", Solid(4, 4, white));
    s.AddSprite("A", a, 0);
    s.AddSprite("A again", a, 1);
    s.AddSprite("Hidden", hidden, 0).Object().SetActive(false);
    s.AddSprite("Disabled", off, 0).SetEnabled(false);
    s.t.Add<SpriteMask>(s.t.Create("Mask")).sprite = cut;
    AddElement<Image>(s, "Picture", {0, 0, 0}, {10, 10, 0}).sprite = b;
    Button& button = AddElement<Button>(s, "Button", {0, 0, 0}, {10, 10, 0});
    button.sprite = up;
    button.disabledSprite = greyed;
    button.interactable = false;

    std::vector<std::string> files = ImagesShownBy(s.t.world);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.png", "b.png", "cut.png", "greyed.png"}));
}

TEST(DecodedAhead, TheCacheTakesTheDecodedImagesForTheNextListOnly) {
    RenderTestScene s;
    s.AddSprite("A", s.MakeSprite("a", Quadrants()), 0);
    s.MakeSprite("unused", Solid(4, 4, green));

    auto decoded = DecodeImages(s.assets.Path(), {"a.png", "unused.png"});
    ASSERT_EQ(decoded.size(), 2u);
    ASSERT_TRUE(decoded[0].second.Ok());
    // Gone from the disk: the picture can only come from what was decoded ahead.
    std::remove((s.assets / "a.png").c_str());
    std::remove((s.assets / "unused.png").c_str());
    s.renderer.TakeImagesDecodedAhead(std::move(decoded));
    const RgbaImage shown = s.Draw();
    EXPECT_TRUE(Near(AtWorld(shown, -0.25f, 0.25f), red));
    EXPECT_TRUE(Near(AtWorld(shown, 0.25f, -0.25f), white));

    // What that list did not draw is not kept for later lists.
    Sprite later = s.MakeSprite("unused", Solid(4, 4, green));
    std::remove((s.assets / "unused.png").c_str());
    s.AddSprite("Later", later, 1, {3, 0, 0});
    EXPECT_TRUE(Near(AtWorld(s.Draw(), 3, 0), background));
}

}  // namespace
}  // namespace engine
