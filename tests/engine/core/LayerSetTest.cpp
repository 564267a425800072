/*
 * Checks the table of layer names in both directions, and the set type that packs layers into a
 * 32-bit mask where bit i stands for layer i.
 */
#include "engine/core/LayerSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(LayerSet, NamesAndIndicesOfTheLayerTable) {
    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = {{Layers::Default, "Default"}, {Layers::Ground, "Ground"}, {Layers::Food, "Food"},
                          {Layers::Box, "Box"},         {Layers::Head, "Head"},     {Layers::Body, "Body"},
                          {Layers::Gate, "Gate"},       {Layers::UI, "UI"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layers::Name(c.index), c.name);
        EXPECT_EQ(Layers::Find(c.name), c.index);
    }
    // 8 is the first index past the named layers, while -1 and 32 lie outside the mask; each gives
    // an empty name.
    EXPECT_EQ(Layers::Name(8), "");
    EXPECT_EQ(Layers::Name(-1), "");
    EXPECT_EQ(Layers::Name(32), "");
    EXPECT_FALSE(Layers::Find(""));
    EXPECT_FALSE(Layers::Find("ground")) << "names are case sensitive";
}

TEST(LayerSet, BitsStandForLayers) {
    LayerSet s = LayerSet::Of(Layers::Ground).With(Layers::Box) | LayerSet::Of(31);
    EXPECT_EQ(s.Bits(), (1u << 1) | (1u << 3) | (1u << 31));
    // The loop runs one step past both ends of the mask, so -1 and 32 must read as absent.
    for (int i = -1; i <= 32; ++i) EXPECT_EQ(s.Contains(i), i == 1 || i == 3 || i == 31) << i;
    // Names come lowest bit first, and a layer without a name is listed by its number.
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"Ground", "Box", "31"}));
    EXPECT_TRUE(LayerSet().Empty());
    EXPECT_EQ(LayerSet::All().Names().size(), 32u);
    EXPECT_EQ(LayerSet::Of(2), LayerSet(4u));
}

}  // namespace
}  // namespace engine
