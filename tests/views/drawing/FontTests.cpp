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
    auto d = [](double size, int weight, std::string family = "Inter") {
        FontDescriptor f;
        f.family = std::move(family);
        f.pointSize = size;
        f.weight = weight;
        return f;
    };
    auto italic = [](FontDescriptor f) {
        f.italic = true;
        return f;
    };
    auto digits = [](FontDescriptor f) {
        f.monospacedDigits = true;
        return f;
    };
    auto mono = [](FontDescriptor f) {
        f.monospaced = true;
        f.family = "monospace";
        return f;
    };
    const std::vector<Case> cases = {
        {"default is body", Font(), d(13, 400)},
        {"largeTitle", Font::largeTitle(), d(26, 400)},
        {"title", Font::title(), d(22, 400)},
        {"title2", Font::title2(), d(17, 400)},
        {"title3", Font::title3(), d(15, 400)},
        {"headline", Font::headline(), d(13, 700)},
        {"body", Font::body(), d(13, 400)},
        {"callout", Font::callout(), d(12, 400)},
        {"subheadline", Font::subheadline(), d(11, 400)},
        {"footnote", Font::footnote(), d(10, 400)},
        {"caption", Font::caption(), d(10, 400)},
        {"caption2", Font::caption2(), d(10, 500)},
        {"system size", Font::system(44), d(44, 400)},
        {"system semibold", Font::system(11, Font::Weight::semibold), d(11, 600)},
        {"title2 semibold", Font::title2().weight(Font::Weight::semibold), d(17, 600)},
        {"title bold", Font::title().bold(), d(22, 700)},
        {"headline regular", Font::headline().weight(Font::Weight::regular), d(13, 400)},
        {"body medium", Font::body().weight(Font::Weight::medium), d(13, 500)},
        {"ultraLight", Font::system(13, Font::Weight::ultraLight), d(13, 100)},
        {"black", Font::system(13, Font::Weight::black), d(13, 900)},
        {"italic caption", Font::caption().italic(), italic(d(10, 400))},
        {"monospaced digits", Font::body().monospacedDigit(), digits(d(13, 400))},
        {"monospaced", Font::body().monospaced(), mono(d(13, 400))},
        {"monospaced design", Font::system(12, Font::Weight::regular, Font::Design::monospaced),
         mono(d(12, 400))},
        {"serif", Font::system(12, Font::Weight::bold, Font::Design::serif), d(12, 700, "serif")},
        {"negative size", Font::system(-5), d(0, 400)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.font.resolve(), c.expected) << c.name;
}

TEST(FontTest, TextStylesFollowTheMacOSTextStyleTable) {
    // The built-in text styles of macOS: size and weight of each.
    // https://developer.apple.com/design/human-interface-guidelines/typography#macOS-built-in-text-styles
    struct Row {
        Font::TextStyle style;
        const char* name;
        CGFloat size;
        Font::Weight weight;
    };
    using W = Font::Weight;
    using S = Font::TextStyle;
    const Row table[] = {
        {S::largeTitle, "large title", 26, W::regular}, {S::title, "title 1", 22, W::regular},
        {S::title2, "title 2", 17, W::regular},         {S::title3, "title 3", 15, W::regular},
        {S::headline, "headline", 13, W::bold},         {S::body, "body", 13, W::regular},
        {S::callout, "callout", 12, W::regular},        {S::subheadline, "subheadline", 11, W::regular},
        {S::footnote, "footnote", 10, W::regular},      {S::caption, "caption 1", 10, W::regular},
        {S::caption2, "caption 2", 10, W::medium},
    };
    for (const Row& row : table) {
        const Font font = Font::system(row.style);
        EXPECT_EQ(font.pointSize(), row.size) << row.name;
        EXPECT_EQ(font.resolvedWeight(), row.weight) << row.name;
        EXPECT_EQ(font.resolve().weight, Font::numericWeight(row.weight)) << row.name;
    }
}

TEST(FontTest, ModifiersKeepTheTextStyle) {
    EXPECT_EQ(Font::caption().bold().textStyle(), Font::TextStyle::caption);
    EXPECT_FALSE(Font::system(12).textStyle().has_value());
    EXPECT_EQ(Font::title2().weight(Font::Weight::semibold), Font::title2().weight(Font::Weight::semibold));
    EXPECT_NE(Font::title2(), Font::title2().bold());
    EXPECT_NE(Font::caption(), Font::caption2()); // same size, different style
}

} // namespace
} // namespace ui
