/*
 * Checks how Point, Size and Rect encode to and decode from JSON arrays, and which DecodingError
 * kind and coding path each malformed point produces.
 */
#include "platform/views/core/GeometryCoding.h"

#include <gtest/gtest.h>

using foundation::Json;

namespace {

TEST(GeometryCoding, PointSizeAndRectCodeAsUnkeyedPairs) {
    const ui::Rect rect{1.5, -2, 30, 40};
    EXPECT_EQ(foundation::encode(ui::Point{3, -4.5}), Json::parse("[3, -4.5]"));
    EXPECT_EQ(foundation::encode(ui::Size{10, 20}), Json::parse("[10, 20]"));
    EXPECT_EQ(foundation::encode(rect), Json::parse("[[1.5, -2], [30, 40]]"));
    EXPECT_EQ(foundation::decode<ui::Rect>(foundation::encode(rect)), rect);
    // Elements after the first two are ignored when decoding a point.
    EXPECT_EQ(foundation::decode<ui::Point>(Json::parse("[7, 8, 9]")), (ui::Point{7, 8}));
}

TEST(GeometryCoding, MalformedPointsFailWithThePlatformErrors) {
    struct Case {
        const char* json;
        foundation::DecodingError::Kind kind;
        const char* path;
    };
    using K = foundation::DecodingError::Kind;
    // A missing element gives valueNotFound at its index, an object gives typeMismatch at the
    // root, a string element typeMismatch at its index, and null valueNotFound at its index.
    for (const Case& c :
         {Case{"[1]", K::valueNotFound, "[1]"}, Case{"{\"x\": 1, \"y\": 2}", K::typeMismatch, ""},
          Case{"[1, \"2\"]", K::typeMismatch, "[1]"}, Case{"[null, 2]", K::valueNotFound, "[0]"}}) {
        SCOPED_TRACE(c.json);
        try {
            foundation::decodeJSON<ui::Point>(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const foundation::DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(foundation::describe(error.codingPath()), c.path);
        }
    }
}

} // namespace
