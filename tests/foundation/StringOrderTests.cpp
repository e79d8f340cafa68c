#include "platform/foundation/StringOrder.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(StringOrder, comparesScalarsCaseSensitivelyWithoutLocale) {
    EXPECT_TRUE(stringLess("Zebra", "apple"));
    EXPECT_FALSE(stringLess("apple", "Zebra"));
    EXPECT_TRUE(stringLess("Blue", "Blue 2"));
    EXPECT_TRUE(stringLess("Blue 2", "Blue10") == (std::string("Blue 2") < "Blue10"));
    // U+00E9 (é) is above every ASCII letter, so it sorts after "f".
    EXPECT_TRUE(stringLess("f", "\u00E9"));
    EXPECT_FALSE(stringLess("a", "a"));
}

TEST(StringOrder, treatsCanonicallyEquivalentTextAsEqual) {
    const std::string precomposed = "Caf\u00E9";
    const std::string decomposed = "Cafe\u0301";
    EXPECT_TRUE(stringEquals(precomposed, decomposed));
    EXPECT_FALSE(stringLess(precomposed, decomposed));
    EXPECT_FALSE(stringLess(decomposed, precomposed));
    EXPECT_EQ(canonicalForm(decomposed), precomposed);
    // The decomposed form would sort before "Caff" byte-wise; canonically it sorts after.
    EXPECT_TRUE(stringLess("Caff", decomposed));
    EXPECT_FALSE(stringEquals("A", "a"));
}

TEST(StringOrder, leavesInvalidUtf8Unchanged) {
    const std::string invalid = "bad\xff";
    EXPECT_EQ(canonicalForm(invalid), invalid);
    EXPECT_FALSE(stringEquals(invalid, "bad\xfe"));
    EXPECT_TRUE(stringLess("bad\xfe", invalid));
}
