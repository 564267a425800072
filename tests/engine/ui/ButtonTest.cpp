/*
 * Checks how Button answers pointer presses: which pixels belong to it, which of several
 * overlapping elements takes a press, how presses queued in one frame follow each other, and which
 * sprite it shows. AddElement places an element in a TestWorld, handlers on onClick record what
 * was pressed, and the record is compared after presses at chosen points. The table cases build a
 * new world per case, so no element or count carries over. Coordinates are pixels of a 1920 x 1080
 * screen with y growing downward.
 */
#include "engine/ui/Controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/SpriteAsset.h"
#include "engine/ui/UiEvents.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TestWorld;

// The anchor picks the point of the parent, or of the screen when parent is null, that offset is
// measured from. Positive offsets go right and down, so negative ones move an element inward from
// the right or bottom edge.
template <class T>
T& AddElement(TestWorld& t, const std::string& name, UiAnchor anchor, Vec3 offset, Vec3 size,
              SceneObject* parent = nullptr) {
    T& e = t.Add<T>(t.Create(name, parent));
    e.anchor = anchor;
    e.offset = offset;
    e.size = size;
    return e;
}

TEST(Button, PressesHitItsAnchoredRectangleOnly) {
    struct Case {
        UiAnchor anchor;
        Vec3 offset, size;
        Vec3 inside, outside;
        bool inPanel;  // laid out in a panel at (100, 100) of 400 x 300 instead of the screen
    };
    // Rectangles include their left and top edges but not the right and bottom ones. Center with
    // 200 x 100 covers x 860 to 1059, so 860 hits and 1060 misses. In the panel case the button
    // covers x 110 to 209, y 340 to 389; its outside point would hit if the button were laid out
    // on the screen.
    const Case cases[] = {
        {UiAnchor::Center, {0, 0}, {200, 100}, {860, 490}, {1060, 540}, false},
        {UiAnchor::TopLeft, {10, 20}, {100, 50}, {10, 20}, {9, 30}, false},
        {UiAnchor::Top, {0, 0}, {300, 80}, {960, 79}, {960, 80}, false},
        {UiAnchor::TopRight, {-10, 0}, {100, 50}, {1909, 0}, {1910, 10}, false},
        {UiAnchor::Left, {0, 0}, {100, 100}, {0, 490}, {50, 489}, false},
        {UiAnchor::Right, {0, 0}, {50, 0}, {1870, 0}, {1869, 540}, false},  // height 0: full height
        {UiAnchor::Bottom, {0, -20}, {200, 100}, {960, 1059}, {960, 1060}, false},
        {UiAnchor::BottomRight, {-10, -20}, {100, 50}, {1909, 1059}, {1915, 1030}, false},
        {UiAnchor::BottomLeft, {10, -10}, {100, 50}, {110, 389}, {50, 1050}, true},
    };
    for (const Case& c : cases) {
        TestWorld t;
        SceneObject* parent = nullptr;
        if (c.inPanel) parent = &AddElement<Panel>(t, "Panel", UiAnchor::TopLeft, {100, 100}, {400, 300}).Object();
        Button& b = AddElement<Button>(t, "Button", c.anchor, c.offset, c.size, parent);
        int clicks = 0;
        b.onClick.Add([&clicks] { ++clicks; });
        std::string where = "anchor " + std::to_string(static_cast<int>(c.anchor));
        t.Click(c.outside.x, c.outside.y);
        EXPECT_EQ(clicks, 0) << where << " outside " << c.outside.ToString();
        t.Click(c.inside.x, c.inside.y);
        EXPECT_EQ(clicks, 1) << where << " inside " << c.inside.ToString();
    }
}

TEST(Button, TopmostPressableButtonTakesThePress) {
    enum class Upper {
        Later,
        Child,
        Earlier,
        NotInteractable,
        Disabled,
        Inactive,
        InInactivePanel,
        BlockingImage,
        PlainImage
    };
    struct Case {
        Upper upper;
        const char* receiver;  // "upper", "lower" or ""
    };
    const Case cases[] = {
        {Upper::Later, "upper"},           {Upper::Child, "upper"},    {Upper::Earlier, "lower"},
        {Upper::NotInteractable, "lower"}, {Upper::Disabled, "lower"}, {Upper::Inactive, "lower"},
        {Upper::InInactivePanel, "lower"}, {Upper::BlockingImage, ""}, {Upper::PlainImage, "lower"},
    };
    for (const Case& c : cases) {
        TestWorld t;
        std::string got;
        // Buttons append their name to got, so the string tells both who was pressed and how
        // often.
        auto makeButton = [&](const char* name, Vec3 size, SceneObject* parent) -> Button& {
            Button& b = AddElement<Button>(t, name, UiAnchor::Center, {}, size, parent);
            b.onClick.Add([&got, name] { got += name; });
            return b;
        };
        Button* upper = nullptr;
        // Later siblings lie on top, so this button has to exist before lower is made in order to
        // end up beneath it.
        if (c.upper == Upper::Earlier) upper = &makeButton("upper", {100, 100}, nullptr);
        Button& lower = makeButton("lower", {200, 200}, nullptr);
        switch (c.upper) {
            case Upper::Later: upper = &makeButton("upper", {100, 100}, nullptr); break;
            case Upper::Child: upper = &makeButton("upper", {100, 100}, &lower.Object()); break;
            case Upper::Earlier: break;
            case Upper::NotInteractable:
                upper = &makeButton("upper", {100, 100}, nullptr);
                upper->interactable = false;
                break;
            case Upper::Disabled:
                upper = &makeButton("upper", {100, 100}, nullptr);
                upper->SetEnabled(false);
                break;
            case Upper::Inactive:
                upper = &makeButton("upper", {100, 100}, nullptr);
                upper->Object().SetActive(false);
                break;
            case Upper::InInactivePanel: {
                SceneObject& panel = t.Add<Panel>(t.Create("Panel")).Object();
                upper = &makeButton("upper", {100, 100}, &panel);
                panel.SetActive(false);
                break;
            }
            case Upper::BlockingImage:
            case Upper::PlainImage:
                // An image that blocks takes the press without any handler, so got stays empty.
                // upper stays null for both image cases, which skips the Click() check below.
                AddElement<Image>(t, "Image", UiAnchor::Center, {}, {100, 100}).blocksPresses =
                    c.upper == Upper::BlockingImage;
                break;
        }
        t.Click(960, 540);
        EXPECT_EQ(got, c.receiver) << "case " << static_cast<int>(c.upper);
        // Earlier is left out because its button is pressable and merely lies under lower; the
        // others are refused for their own state or their parent's.
        if (upper && std::string(c.receiver) == "lower" && c.upper != Upper::Earlier) {
            got.clear();
            upper->Click();  // keys go through Click(): the same rules hold
            EXPECT_EQ(got, "") << "case " << static_cast<int>(c.upper);
        }
    }
}

TEST(Button, EachPressOfAFrameSeesWhatEarlierPressesChanged) {
    TestWorld t;
    std::string got;
    Button& lower = AddElement<Button>(t, "Lower", UiAnchor::Center, {}, {200, 200});
    Button& upper = AddElement<Button>(t, "Upper", UiAnchor::Center, {}, {100, 100});
    lower.onClick.Add([&] { got += "lower "; });
    upper.onClick.Add([&] {
        got += "upper ";
        upper.Object().SetActive(false);
    });
    // Both presses are queued before the frame runs. If their targets were chosen together, upper
    // would take both; the second must find upper already inactive and fall to lower.
    t.world.GetInput().PressPointer(960, 540);
    t.world.GetInput().PressPointer(960, 540);
    t.Frames(1);
    EXPECT_EQ(got, "upper lower ");
}

TEST(Button, ShowsPressedSpriteBrieflyAndDisabledSpriteWhenNotInteractable) {
    TestWorld t;
    Button& b = AddElement<Button>(t, "Button", UiAnchor::Center, {}, {100, 100});
    auto sprite = [](const char* name) {
        auto s = std::make_shared<SpriteAsset>();
        s->name = name;
        return Sprite(s);
    };
    b.sprite = sprite("up");
    b.pressedSprite = sprite("down");
    b.disabledSprite = sprite("off");
    EXPECT_EQ(b.CurrentSprite()->name, "up");
    t.Click(960, 540);
    // The check precedes the frame, so the pressed sprite must show right after the click and be
    // gone once pressedFrames frames have run.
    for (int i = 0; i < Button::pressedFrames; ++i) {
        EXPECT_EQ(b.CurrentSprite()->name, "down") << i << " frames after the press";
        t.Frames(1);
    }
    EXPECT_EQ(b.CurrentSprite()->name, "up");
    b.interactable = false;
    EXPECT_EQ(b.CurrentSprite()->name, "off");
}

}  // namespace
}  // namespace engine
