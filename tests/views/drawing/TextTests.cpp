/*
 * Lays out and draws Text views through TestHost and checks the measured frames against the
 * harness engine's fixed character and line metrics. Other tests inspect the TextRequest carried
 * by each text's single DrawText command, and check that textCase and foreground styles reach the
 * drawing. A fixture points the main bundle at a temporary strings file to test localisation. The
 * last test measures with an unsettled engine and checks that settleTextMeasurements makes wrong
 * measurements be redone.
 */
#include "platform/views/drawing/Text.h"

#include "platform/foundation/Bundle.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/layout/Stack.h"
#include "tests/support/UnsettledTextEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ui;

namespace {

// The harness's text engine: characters 7/13 of the point size wide, lines 1.2 point sizes high.
constexpr double line13 = 13 * 1.2;

dl::DrawText drawnText(TestHost& t, const std::string& text) {
    const auto commands = t.commandsOf(t.findText(text));
    // Each text should draw as exactly one command. On a mismatch an empty DrawText is returned,
    // so the caller fails its own checks instead of std::get throwing.
    EXPECT_EQ(commands.size(), 1u) << text;
    if (commands.size() != 1 || !std::holds_alternative<dl::DrawText>(commands[0]))
        return {};
    return std::get<dl::DrawText>(commands[0]);
}

TEST(TextTest, MeasuresWithTheTextEngineAndWrapsAtTheProposedWidth) {
    struct Case {
        std::string name;
        View view;
        Size expected;
    };
    // At 13 points a character is 7 wide, so "Hello" is 35 and "aaaa" is 28. A width of 40 fits
    // one four-letter word, so "aaaa bbbb" wraps to two lines; a height of 35 fits two lines of
    // 15.6, and a height of 4 still gets one. title2 is 17 points, 5 × 7 / 13 × 17 wide and 20.4
    // high. Caption is 10 points and beats the outer title, because the text's own font wins.
    const std::vector<Case> cases = {
        {"one line", Text::verbatim("Hello"), {35, line13}},
        {"wraps at the width", Text::verbatim("aaaa bbbb").frame(40, std::nullopt), {28, 2 * line13}},
        {"line limit", Text::verbatim("aaaa bbbb cccc").frame(40, std::nullopt).lineLimit(1), {28, line13}},
        {"lines that fit the height", Text::verbatim("aaaa bbbb cccc").frame(40, 35), {28, 2 * line13}},
        {"never fewer than one line", Text::verbatim("aaaa bbbb").frame(40, 4), {28, line13}},
        {"font from the environment",
         Text::verbatim("Hello").font(Font::title2()),
         {5 * 7.0 / 13 * 17, 17 * 1.2}},
        {"own font wins",
         View(Text::verbatim("Hello").font(Font::caption())).font(Font::title()),
         {5 * 7.0 / 13 * 10, 12}},
    };
    for (const Case& c : cases) {
        TestHost t(c.view, {300, 300});
        // Finds the element whose node carries text; the frame modifiers wrapped around it have
        // frames of their own.
        const Rect frame = t.frame(t.find([](const Element& e) { return e.node().text().has_value(); }));
        EXPECT_NEAR(frame.width(), c.expected.width, 1e-9) << c.name;
        EXPECT_NEAR(frame.height(), c.expected.height, 1e-9) << c.name;
    }
}

TEST(TextTest, RequestCarriesFontAndTextAttributes) {
    TestHost t(
        View(Text::verbatim("Settings").fontWeight(FontWeight::semibold).italic().kerning(0.5).underline())
            .font(Font::title2())
            .multilineTextAlignment(TextAlignment::center)
            .truncationMode(TruncationMode::middle)
            .lineLimit(2),
        {300, 100});
    const dl::DrawText text = drawnText(t, "Settings");
    ASSERT_TRUE(text.layout);
    // The request is what the engine receives. Semibold becomes weight 600 and title2 becomes 17
    // points; the view-level alignment, truncation and line limit travel with it, and the draw
    // origin equals the text's frame origin.
    const TextRequest& r = text.layout->request;
    EXPECT_EQ(r.text, "Settings");
    EXPECT_EQ(r.font.pointSize, 17);
    EXPECT_EQ(r.font.weight, 600);
    EXPECT_TRUE(r.font.italic);
    EXPECT_EQ(r.kerning, 0.5);
    EXPECT_TRUE(r.underline);
    EXPECT_EQ(r.alignment, TextAlignment::center);
    EXPECT_EQ(r.truncation, TruncationMode::middle);
    EXPECT_EQ(r.lineLimit, 2);
    EXPECT_EQ(text.origin, t.frame(t.findText("Settings")).origin);
}

TEST(TextTest, ViewLevelFontWeightChangesTheEnvironmentFont) {
    // fontWeight applied outside the font modifier still changes the environment font: caption's
    // 10 points, with medium mapping to weight 500.
    TestHost t(View(Text::verbatim("A")).fontWeight(FontWeight::medium).font(Font::caption()), {100, 100});
    const dl::DrawText text = drawnText(t, "A");
    ASSERT_TRUE(text.layout);
    EXPECT_EQ(text.layout->request.font.pointSize, 10);
    EXPECT_EQ(text.layout->request.font.weight, 500);
}

TEST(TextTest, TextCaseChangesWhatIsDrawnNotWhatIsSearched) {
    // Upper-casing changes only the drawn string: ß becomes SS and ñ becomes Ñ, while findText
    // still matches the original text.
    TestHost t(View(Text::verbatim("Größe ñ")).textCase(TextCase::uppercase), {200, 100});
    const dl::DrawText text = drawnText(t, "Größe ñ");
    ASSERT_TRUE(text.layout);
    EXPECT_EQ(text.layout->request.text, "GRÖSSE Ñ");
    EXPECT_EQ(applyTextCase("ÀB", TextCase::lowercase), "àb");
}

TEST(TextTest, PaintComesFromTheForegroundStyle) {
    struct Case {
        std::string name;
        View view;
        RGBA expected;
    };
    // The text's own foregroundStyle wins over the enclosing one, and a tint style resolves
    // against the tint modifier.
    const std::vector<Case> cases = {
        {"label colour", Text::verbatim("x"), {0, 0, 0, 0.85}},
        {"secondary", View(Text::verbatim("x")).foregroundStyle(AnyShapeStyle::secondary()), {0, 0, 0, 0.5}},
        {"text's own style",
         View(Text::verbatim("x").foregroundStyle(Color::white())).foregroundStyle(Color::black()),
         {1, 1, 1, 1}},
        {"tint",
         View(Text::verbatim("x")).foregroundStyle(AnyShapeStyle::tint()).tint(Color::white()),
         {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        TestHost t(c.view, {100, 100});
        EXPECT_EQ(drawnText(t, "x").paint, Paint(c.expected)) << c.name;
    }
}

TEST(TextTest, EmptyTextDrawsNothing) {
    // An empty string produces no drawing commands at all.
    TestHost t(Text::verbatim(""), {100, 100});
    EXPECT_TRUE(t.commandsOf(t.findText("")).empty());
}

class LocalizedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps the temporary directory distinct when several test processes run at
        // once.
        dir_ = std::filesystem::temp_directory_path() / ("tarnu-text-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "Localizable.strings")
            << "\"Granted\" = \"Concedido\";\n\"%lld icons\" = \"%lld iconos\";\n";
        foundation::Bundle::setMainResourceURL(foundation::URL::fileURLWithPath(dir_.string()));
        // Strings tables are cached, so the cache is cleared after the bundle moves to the new
        // directory; TearDown clears it again so later tests do not see these strings.
        clearStringsTableCache();
    }
    void TearDown() override {
        foundation::Bundle::setMainResourceURL(std::nullopt);
        clearStringsTableCache();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(LocalizedTextTest, KeysAreLookedUpAndVerbatimTextIsNot) {
    EXPECT_EQ(Text("Granted").string(), "Concedido");
    // The key "%lld icons" is translated first, and then 3 fills its placeholder. A missing key
    // falls back to the key itself, and verbatim text skips the lookup.
    EXPECT_EQ(Text("%lld icons", {3}).string(), "3 iconos");
    EXPECT_EQ(Text("Not there").string(), "Not there");
    EXPECT_EQ(Text::verbatim("Granted").string(), "Granted");
}

} // namespace

TEST(TextTest, TextsMeasuredBeforeTheEngineSettledAreMeasuredAgainWhenTheirMeasurementsWereWrong) {
    // Installs an engine whose first measurements are 1.5 times too wide, so "Hello" measures 1.5
    // × 35 and pushes "World" that far along the stack.
    const testsupport::UnsettledTextEngineScope unsettled(1.5, 1);
    {
        TestHost t(HStack({.spacing = 0}, {Text::verbatim("Hello"), Text::verbatim("World")}));
        EXPECT_EQ(t.frame(t.findText("Hello")).width(), 1.5 * 35);
        EXPECT_EQ(t.frame(t.findText("World")).minX() - t.frame(t.findText("Hello")).minX(), 1.5 * 35);

        // settleTextMeasurements returns true while there are texts measured before settling.
        // After flush they take their real width of 35, and a second call returns false because
        // none are left.
        EXPECT_TRUE(settleTextMeasurements());
        t.flush();
        EXPECT_EQ(t.frame(t.findText("Hello")).width(), 35);
        EXPECT_EQ(t.frame(t.findText("World")).minX() - t.frame(t.findText("Hello")).minX(), 35);
        EXPECT_FALSE(settleTextMeasurements());
    }
}
