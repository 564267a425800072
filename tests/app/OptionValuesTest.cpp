// Numbers given on the command line: the digits alone, or a clear refusal.
#include <gtest/gtest.h>

#include <string>

#include "app/GameSession.h"

namespace app {
namespace {

// Feeds ParseCount accepted and refused texts, checking both its result and its output argument.
// The largest count taken is 10000000; one more is refused, as is a number too long for 64 bits.
TEST(OptionValues, ACountIsItsDigitsAlone) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"3", true, 3},
        {"0", true, 0},
        {"10000000", true, 10000000},
        {" 3", false, 0},
        {"\t3", false, 0},
        {"+3", false, 0},
        {"3 ", false, 0},
        {"", false, 0},
        {"-1", false, 0},
        {"0x3", false, 0},
        {"3.0", false, 0},
        {"10000001", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so finding it afterwards shows that a refusal left out untouched.
        int out = -7;
        EXPECT_EQ(ParseCount(c.text, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : -7) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace app
