/*
 * Checks how Font values resolve into a FontDescriptor (family, point size, numeric weight, line
 * height and flags) for text styles, explicit system sizes and chains of modifiers. A table test
 * compares resolve() with the expected descriptor case by case. A second test walks the built-in
 * text style table through pointSize, resolvedWeight, numericWeight and lineHeight. The last shows
 * that weight modifiers keep the text style and that equality separates styles and weights.
 */
#include "platform/views/drawing/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

TEST(FontTest, ResolutionTable) {
    struct Case {
        std::string name;
        Font font;
        FontDescriptor expected;
    };
    // A font of a text style carries the style's line height; a font of a size, none.
    auto d = [](double size, int weight, double lineHeight = 0, std::string family = "Inter") {
        FontDescriptor f;
        f.family = std::move(family);
        f.pointSize = size;
        f.weight = weight;
        f.lineHeight = lineHeight;
        return f;
    };
    // Returns a copy with the italic flag set, leaving the other fields of the given descriptor
    // unchanged.
    auto italic = [](FontDescriptor f) {
        f.italic = true;
        return f;
    };
    // Returns a copy flagged for monospaced digits only; the family stays as given.
    auto digits = [](FontDescriptor f) {
        f.monospacedDigits = true;
        return f;
    };
    // Monospaced output also swaps the family for "monospace", which both the monospaced()
    // modifier and the monospaced design resolve to.
    auto mono = [](FontDescriptor f) {
        f.monospaced = true;
        f.family = "monospace";
        return f;
    };
    // The cases fix the weight mapping: ultraLight 100, regular 400, medium 500, semibold 600,
    // bold 700, black 900. A negative size resolves to 0, the serif design sets the family
    // "serif", and a weight change on a style keeps its line height, as in title2 semibold at
    // 17/600/22.
    const std::vector<Case> cases = {
        {"default is body", Font(), d(13, 400, 16)},
        {"largeTitle", Font::largeTitle(), d(26, 400, 32)},
        {"title", Font::title(), d(22, 400, 26)},
        {"title2", Font::title2(), d(17, 400, 22)},
        {"title3", Font::title3(), d(15, 400, 20)},
        {"headline", Font::headline(), d(13, 700, 16)},
        {"body", Font::body(), d(13, 400, 16)},
        {"callout", Font::callout(), d(12, 400, 15)},
        {"subheadline", Font::subheadline(), d(11, 400, 14)},
        {"footnote", Font::footnote(), d(10, 400, 13)},
        {"caption", Font::caption(), d(10, 400, 13)},
        {"caption2", Font::caption2(), d(10, 500, 13)},
        {"system size", Font::system(44), d(44, 400)},
        {"system semibold", Font::system(11, Font::Weight::semibold), d(11, 600)},
        {"title2 semibold", Font::title2().weight(Font::Weight::semibold), d(17, 600, 22)},
        {"title bold", Font::title().bold(), d(22, 700, 26)},
        {"headline regular", Font::headline().weight(Font::Weight::regular), d(13, 400, 16)},
        {"body medium", Font::body().weight(Font::Weight::medium), d(13, 500, 16)},
        {"ultraLight", Font::system(13, Font::Weight::ultraLight), d(13, 100)},
        {"black", Font::system(13, Font::Weight::black), d(13, 900)},
        {"italic caption", Font::caption().italic(), italic(d(10, 400, 13))},
        {"monospaced digits", Font::body().monospacedDigit(), digits(d(13, 400, 16))},
        {"monospaced", Font::body().monospaced(), mono(d(13, 400, 16))},
        {"monospaced design", Font::system(12, Font::Weight::regular, Font::Design::monospaced),
         mono(d(12, 400))},
        {"serif", Font::system(12, Font::Weight::bold, Font::Design::serif), d(12, 700, 0, "serif")},
        {"negative size", Font::system(-5), d(0, 400)},
    };
    // The case name is streamed into any failure so a broken row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(c.font.resolve(), c.expected) << c.name;
}

TEST(FontTest, TextStylesFollowTheMacOSTextStyleTable) {
    // The built-in text styles of macOS: size, weight and line height of each.
    // https://developer.apple.com/design/human-interface-guidelines/typography#macOS-built-in-text-styles
    struct Row {
        Font::TextStyle style;
        const char* name;
        CGFloat size;
        Font::Weight weight;
        CGFloat lineHeight;
    };
    using W = Font::Weight;
    using S = Font::TextStyle;
    // Each row gives a style's point size, weight and line height in points.
    const Row table[] = {
        {S::largeTitle, "large title", 26, W::regular, 32},
        {S::title, "title 1", 22, W::regular, 26},
        {S::title2, "title 2", 17, W::regular, 22},
        {S::title3, "title 3", 15, W::regular, 20},
        {S::headline, "headline", 13, W::bold, 16},
        {S::body, "body", 13, W::regular, 16},
        {S::callout, "callout", 12, W::regular, 15},
        {S::subheadline, "subheadline", 11, W::regular, 14},
        {S::footnote, "footnote", 10, W::regular, 13},
        {S::caption, "caption 1", 10, W::regular, 13},
        {S::caption2, "caption 2", 10, W::medium, 13},
    };
    for (const Row& row : table) {
        const Font font = Font::system(row.style);
        EXPECT_EQ(font.pointSize(), row.size) << row.name;
        EXPECT_EQ(font.resolvedWeight(), row.weight) << row.name;
        // The descriptor's weight is the numeric form of the style's weight, for example bold as
        // 700 for headline.
        EXPECT_EQ(font.resolve().weight, Font::numericWeight(row.weight)) << row.name;
        EXPECT_EQ(Font::lineHeight(row.style), row.lineHeight) << row.name;
        // Making a style bold keeps the style's line height, because the font still carries its
        // text style.
        EXPECT_EQ(font.bold().resolve().lineHeight, row.lineHeight) << row.name;
    }
}

TEST(FontTest, ModifiersKeepTheTextStyle) {
    // bold() changes only the weight; the text style remains caption.
    EXPECT_EQ(Font::caption().bold().textStyle(), Font::TextStyle::caption);
    // A font made from a size alone has no text style.
    EXPECT_FALSE(Font::system(12).textStyle().has_value());
    EXPECT_EQ(Font::title2().weight(Font::Weight::semibold), Font::title2().weight(Font::Weight::semibold));
    EXPECT_NE(Font::title2(), Font::title2().bold());
    // caption and caption2 share size 10 and line height 13 but differ in weight, 400 against 500,
    // and in style.
    EXPECT_NE(Font::caption(), Font::caption2()); // same size, different style
}

} // namespace
} // namespace ui
