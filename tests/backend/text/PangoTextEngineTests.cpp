/*
 * Tests PangoTextEngine end to end: how it resolves fonts, measures size, baselines and line
 * counts, wraps and truncates under width and line limits, offsets aligned text and copes with odd
 * input. It also tests a request-keyed cache of bounded capacity, which hands back one shared
 * layout for every width a text already fits in, and kept measurements, which are supplied up
 * front, checked once by settleMeasurements and written to a file. Most tests build a fresh engine
 * and check its results against backend::makePangoLayout, the layout Pango makes directly for a
 * request. They reach the underlying PangoLayout and drawing offsets through pangoTextData.
 */
#include "platform/backend/text/PangoTextEngine.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/Font.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <filesystem>

using backend::PangoTextEngine;

namespace {

// Only the text and point size are set, so every other request field keeps its default; 13 points
// unless a size is given.
ui::TextRequest request(std::string text, ui::CGFloat size = 13) {
    ui::TextRequest r;
    r.text = std::move(text);
    r.font.pointSize = size;
    return r;
}

// Long enough to wrap into more than three lines at 150 points, yet it stays on a single line when
// no width is given.
const std::string paragraph =
    "The quick brown fox jumps over the lazy dog while the settings window keeps its "
    "sections of rows tidy and readable.";

} // namespace

// The default descriptor is not monospaced, so each weight must keep the system family and come
// back unchanged; plain Latin text must then need no fallback family at all.
TEST(PangoTextEngine, SystemFontResolvesToInterWithItsWeights) {
    PangoTextEngine engine;
    for (int weight : {100, 300, 400, 500, 600, 700, 900}) {
        ui::FontDescriptor font;
        font.weight = weight;
        const auto resolved = engine.resolveFont(font);
        EXPECT_EQ(resolved.family, "Inter") << weight;
        EXPECT_EQ(resolved.weight, weight);
    }
    ui::FontDescriptor mono;
    mono.monospaced = true;
    EXPECT_EQ(engine.resolveFont(mono).family, backend::monospacedFontFamily);

    const auto layout = engine.layout(request("Hello, world"));
    EXPECT_EQ(engine.fontFamiliesUsed(*layout), std::vector<std::string>{"Inter"});
}

TEST(PangoTextEngine, MeasuresWiderAndLargerTextBigger) {
    PangoTextEngine engine;
    const auto shortText = engine.layout(request("General"));
    const auto longText = engine.layout(request("General settings"));
    EXPECT_GT(shortText->size.width, 20);
    EXPECT_GT(longText->size.width, shortText->size.width);
    EXPECT_EQ(shortText->lineCount, 1);
    EXPECT_FALSE(shortText->truncated);

    const auto large = engine.layout(request("General", 26));
    // Glyph advances scale with point size, so 13 to 26 points doubles the width to within a
    // point; the height check allows some slack for rounded line metrics.
    EXPECT_NEAR(large->size.width, 2 * shortText->size.width, 1.0);
    EXPECT_GT(large->size.height, 1.8 * shortText->size.height);

    auto bold = request("General");
    bold.font.weight = 700;
    EXPECT_GT(engine.layout(bold)->size.width, shortText->size.width);

    auto spaced = request("General");
    spaced.kerning = 2;
    // Seven letters give six gaps at 2 points each, so the width grows by 12: the space after the
    // last letter is not counted in the width.
    EXPECT_NEAR(engine.layout(spaced)->size.width, shortText->size.width + 2 * 6, 1.0); // between 7 letters

    // Baselines sit inside the line, measured from the top of the box.
    EXPECT_GT(shortText->firstBaseline, shortText->size.height / 2);
    EXPECT_LT(shortText->firstBaseline, shortText->size.height);
    // A single line, so its first and last baselines are the same.
    EXPECT_DOUBLE_EQ(shortText->firstBaseline, shortText->lastBaseline);
}

TEST(PangoTextEngine, TextStylesSpaceTheirLinesByTheirLineHeight) {
    PangoTextEngine engine;
    using Style = ui::Font::TextStyle;
    for (Style style :
         {Style::largeTitle, Style::title, Style::title2, Style::title3, Style::headline, Style::body,
          Style::callout, Style::subheadline, Style::footnote, Style::caption, Style::caption2}) {
        ui::TextRequest r;
        // "H" reaches the cap height and "g" the descender, and the newline makes two lines, so
        // the height should be exactly two of the style's line heights, whatever the font's own
        // spacing is.
        r.text = "Hg\nHg";
        r.font = ui::Font::system(style).resolve();
        const auto layout = engine.layout(r);
        EXPECT_NEAR(layout->size.height, 2 * ui::Font::lineHeight(style), 0.01) << r.font.pointSize;
        EXPECT_GT(layout->firstBaseline, r.font.pointSize / 2);
        EXPECT_LT(layout->firstBaseline, ui::Font::lineHeight(style));
    }
    // A font of a size keeps the font's own spacing: Inter at 15 points is about 18 high.
    ui::TextRequest sized;
    sized.text = "Hg";
    sized.font = ui::Font::system(15).resolve();
    // Here no text style sets the spacing, so the height comes from Inter's own metrics at 15
    // points.
    EXPECT_NEAR(engine.layout(sized)->size.height, 18.2, 0.5);
}

TEST(PangoTextEngine, WrapsAtMaxWidth) {
    PangoTextEngine engine;
    const auto natural = engine.layout(request(paragraph));
    auto narrow = request(paragraph);
    narrow.maxWidth = 150;
    const auto wrapped = engine.layout(narrow);
    EXPECT_EQ(natural->lineCount, 1);
    EXPECT_GT(wrapped->lineCount, 3);
    EXPECT_LE(wrapped->size.width, 150);
    // Wrapped lines are as tall as the unwrapped line, so the height and the distance between the
    // first and last baselines both grow by one line height per extra line.
    EXPECT_NEAR(wrapped->size.height, wrapped->lineCount * natural->size.height, 1.0);
    EXPECT_NEAR(wrapped->lastBaseline - wrapped->firstBaseline,
                (wrapped->lineCount - 1) * natural->size.height, 1.0);

    // A word longer than the width breaks between characters instead of overflowing.
    auto longWord = request("Supercalifragilisticexpialidocious");
    longWord.maxWidth = 60;
    const auto broken = engine.layout(longWord);
    EXPECT_GT(broken->lineCount, 1);
    EXPECT_LE(broken->size.width, 60);
}

// An address or a name broken across lines must read as it is written: a line broken inside a
// word gets no hyphen (Pango adds one by default, as an extra glyph at the end of the line).
TEST(PangoTextEngine, BreaksLongWordsWithoutAddingHyphens) {
    PangoTextEngine engine;
    auto address =
        request("x-apple.systempreferences:com.apple.ExtensionsPreferences feedback@tarnu.example");
    address.maxWidth = 70;
    const auto laidOut = engine.layout(address);
    ASSERT_GT(laidOut->lineCount, 3);
    const auto* data = backend::pangoTextData(*laidOut);
    ASSERT_TRUE(data && data->layout);
    // Counts the glyphs of every run on each Pango line. The address is ASCII, so each character
    // is one byte and at most one glyph, and an added hyphen would push the count past the line's
    // byte length. Ligatures can only lower the count, hence the check uses at most rather than
    // equal.
    for (GSList* lines = pango_layout_get_lines_readonly(data->layout); lines; lines = lines->next) {
        const auto* line = static_cast<PangoLayoutLine*>(lines->data);
        int glyphs = 0;
        for (GSList* runs = line->runs; runs; runs = runs->next)
            glyphs += static_cast<PangoGlyphItem*>(runs->data)->glyphs->num_glyphs;
        // start_index and length are byte offsets into the layout's text, which is the request's
        // text because that text is valid ASCII.
        const std::string text = address.text.substr(static_cast<std::size_t>(line->start_index),
                                                     static_cast<std::size_t>(line->length));
        EXPECT_LE(glyphs, static_cast<int>(text.size())) << "line \"" << text << "\"";
    }
}

// Every truncation mode is checked at a two-line and a one-line limit against text that needs more
// than three lines at 150 points.
TEST(PangoTextEngine, LineLimitTruncatesInEveryMode) {
    PangoTextEngine engine;
    for (auto mode : {ui::TruncationMode::head, ui::TruncationMode::middle, ui::TruncationMode::tail}) {
        auto limited = request(paragraph);
        limited.maxWidth = 150;
        limited.lineLimit = 2;
        limited.truncation = mode;
        const auto layout = engine.layout(limited);
        EXPECT_TRUE(layout->truncated) << static_cast<int>(mode);
        EXPECT_LE(layout->lineCount, 2) << static_cast<int>(mode);
        EXPECT_LE(layout->size.width, 150);

        auto single = request(paragraph);
        single.maxWidth = 150;
        single.lineLimit = 1;
        single.truncation = mode;
        const auto one = engine.layout(single);
        EXPECT_TRUE(one->truncated);
        EXPECT_EQ(one->lineCount, 1);
    }

    auto fits = request("Short");
    fits.maxWidth = 150;
    fits.lineLimit = 1;
    // Text that fits within the width and the limit must not be flagged as truncated.
    EXPECT_FALSE(engine.layout(fits)->truncated);

    // Separate paragraphs count against the limit too, with or without a width.
    for (ui::CGFloat width : {ui::infinity, 300.0}) {
        // Four newline-separated paragraphs under a limit of two: the layout keeps two lines, and
        // the text Pango holds ends the second line with an ellipsis character.
        auto lines = request("one\ntwo\nthree\nfour");
        lines.maxWidth = width;
        lines.lineLimit = 2;
        const auto layout = engine.layout(lines);
        EXPECT_TRUE(layout->truncated) << width;
        EXPECT_EQ(layout->lineCount, 2) << width;
        EXPECT_STREQ(pango_layout_get_text(backend::pangoTextData(*layout)->layout), "one\ntwo\u2026");
    }
}

TEST(PangoTextEngine, AlignedTextReportsItsOwnWidthAndDrawingOffset) {
    PangoTextEngine engine;
    auto centred = request("Centre");
    centred.maxWidth = 300;
    centred.alignment = ui::TextAlignment::center;
    const auto layout = engine.layout(centred);
    const auto natural = engine.layout(request("Centre"));
    EXPECT_NEAR(layout->size.width, natural->size.width, 0.01);
    const auto* data = backend::pangoTextData(*layout);
    ASSERT_NE(data, nullptr);
    // The reported width stays the text's own, and offsetX says where it starts in the 300-point
    // box; for example, text 40 wide starts at (300 - 40) / 2 = 130.
    EXPECT_NEAR(data->offsetX, (300 - natural->size.width) / 2, 0.5);
}

TEST(PangoTextEngine, OddInputStillLaysOut) {
    PangoTextEngine engine;
    // Empty text still yields a layout: zero width and no truncation.
    const auto empty = engine.layout(request(""));
    EXPECT_EQ(empty->size.width, 0);
    EXPECT_FALSE(empty->truncated);

    // Invalid UTF-8 is replaced, not cut: the text after the bad byte is still measured.
    const auto prefix = engine.layout(request("abc"));
    // The literal is split because a hex escape swallows every hex digit after it, so "\xfe"
    // followed directly by "def" would become a single escape. An extra 20 points beyond "abc"
    // shows that the seven letters after the bad bytes were measured.
    const auto broken = engine.layout(request("abc\xff\xfe"
                                              "defghij"));
    EXPECT_GT(broken->size.width, prefix->size.width + 20);

    // A negative size, width and line limit and infinite letter spacing must still give a layout
    // with non-negative width and at least one line.
    auto odd = request("odd sizes", -4);
    odd.maxWidth = -10;
    odd.lineLimit = -1;
    odd.kerning = ui::infinity;
    const auto layout = engine.layout(odd);
    EXPECT_GE(layout->size.width, 0);
    EXPECT_GE(layout->lineCount, 1);
}

TEST(PangoTextEngine, CachesLayoutsByRequestWithinItsCapacity) {
    // Capacity 3. After a, b, c, a touching "a" again, then d, the least recently used "b" is
    // evicted and "a" is still cached. Equality here compares TextLayoutRef pointers, so a hit
    // returns the very same object.
    PangoTextEngine engine(3);
    const auto first = engine.layout(request("a"));
    EXPECT_EQ(engine.layout(request("a")), first);
    engine.layout(request("b"));
    engine.layout(request("c"));
    engine.layout(request("a")); // most recent again, so "b" is the one evicted next
    engine.layout(request("d"));
    EXPECT_EQ(engine.cacheSize(), 3u);
    EXPECT_EQ(engine.layout(request("a")), first);
    auto different = request("a");
    // Any field that differs, even underline alone, makes a separate cache entry.
    different.underline = true;
    EXPECT_NE(engine.layout(different), first);
}

TEST(PangoTextEngine, RecognisesOnlyItsOwnBackendData) {
    ui::TextLayout foreign;
    // Backend data of another type is not taken for Pango data, and neither is a layout with no
    // backend data.
    foreign.backendData = std::make_shared<int>(7);
    EXPECT_EQ(backend::pangoTextData(foreign), nullptr);
    EXPECT_EQ(backend::pangoTextData(ui::TextLayout{}), nullptr);
    EXPECT_NE(backend::pangoTextData(*backend::makePangoLayout(request("x"))), nullptr);
}

namespace {

/// What a layout measures and where it draws its carets, compared between two layouts.
void expectSameLayout(PangoTextEngine& engine, const ui::TextLayout& actual, const ui::TextLayout& expected,
                      const std::string& context) {
    EXPECT_EQ(actual.request, expected.request) << context;
    EXPECT_EQ(actual.size, expected.size) << context;
    EXPECT_EQ(actual.firstBaseline, expected.firstBaseline) << context;
    EXPECT_EQ(actual.lastBaseline, expected.lastBaseline) << context;
    EXPECT_EQ(actual.lineCount, expected.lineCount) << context;
    EXPECT_EQ(actual.truncated, expected.truncated) << context;
    // Offsets run one past the last byte, so the caret after the end of the text is compared too.
    for (std::size_t offset = 0; offset <= expected.request.text.size(); ++offset)
        EXPECT_EQ(engine.caretRect(actual, offset), engine.caretRect(expected, offset))
            << context << " @" << offset;
}

} // namespace

// Each case is laid out at its natural width, then at that width and at wider ones. Every one of
// these must share the natural layout's backend data, yet measure and place carets exactly as a
// fresh layout at that width does. Any narrower width gets a layout of its own.
TEST(PangoTextEngine, MeasuresATextOnceForEveryWidthItFitsIn) {
    struct Case {
        const char* name;
        ui::TextRequest request;
    };
    // Copies the request, applies the change to the copy and returns it, so a case can be a
    // variation of a plain request.
    auto with = [](ui::TextRequest r, auto change) {
        change(r);
        return r;
    };
    const Case cases[] = {
        {"label", request("Grant Access")},
        {"trailing space", request("Restart Finder ")},
        {"paragraphs", request("First line\nsecond, longer line\n\nlast")},
        {"right to left", request("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd, hello")},
        {"fallback fonts", request("Icons \u6f22\u5b57 \U0001F600 \u2192 done")},
        {"title", with(request("General", 17), [](auto& r) { r.font.weight = 600; })},
        {"trailing paragraphs",
         with(request("one\nlonger two"), [](auto& r) { r.alignment = ui::TextAlignment::trailing; })},
        {"centred line", with(request("Centre"), [](auto& r) { r.alignment = ui::TextAlignment::center; })},
        {"within its line limit", with(request("Short\ntext"), [](auto& r) { r.lineLimit = 2; })},
    };
    for (const Case& c : cases) {
        PangoTextEngine engine;
        const auto natural = engine.layout(c.request);
        const double width = natural->size.width;
        // The widths are exact, then one Pango unit wider (the smallest step Pango can hold), a
        // hundredth wider, 40 points wider and very wide.
        for (double maxWidth : {width, width + 1.0 / PANGO_SCALE, width + 0.01, width + 40, 4000.0}) {
            auto atWidth = c.request;
            atWidth.maxWidth = maxWidth;
            const auto layout = engine.layout(atWidth);
            const std::string context = std::string(c.name) + " at " + std::to_string(maxWidth);
            // Measured once: the layout drawn is the one made for the natural width ...
            EXPECT_EQ(layout->backendData, natural->backendData) << context;
            // ... and measures and draws as the text laid out at that width does.
            expectSameLayout(engine, *layout, *backend::makePangoLayout(atWidth), context);
        }
        // A narrower width than the text's own is laid out at that width.
        auto narrower = c.request;
        narrower.maxWidth = width - 1;
        const auto narrow = engine.layout(narrower);
        EXPECT_NE(narrow->backendData, natural->backendData) << c.name;
        expectSameLayout(engine, *narrow, *backend::makePangoLayout(narrower),
                         std::string(c.name) + " narrower");
    }
}

// These layouts depend on their width: a wrapped paragraph, a cut by the line limit and centred
// lines of unequal length. A wider width must therefore get its own layout and not reuse the
// first.
TEST(PangoTextEngine, KeepsLayoutsThatAWiderWidthWouldChangeToTheirOwnWidth) {
    auto wrapped = request(paragraph);
    wrapped.maxWidth = 150;
    auto cut = request("one\ntwo\nthree");
    cut.lineLimit = 2;
    // Centred lines may move by a rounding unit against each other at another width.
    auto centred = request("one\nlonger two");
    centred.alignment = ui::TextAlignment::center;
    for (const ui::TextRequest& known : {wrapped, cut, centred}) {
        PangoTextEngine engine;
        const auto first = engine.layout(known);
        auto wider = known;
        wider.maxWidth = first->size.width + 100;
        const auto layout = engine.layout(wider);
        EXPECT_NE(layout->backendData, first->backendData) << known.text;
        expectSameLayout(engine, *layout, *backend::makePangoLayout(wider), known.text);
    }
}

TEST(PangoTextEngine, MeasuresALetterSpacedTextOnceForTheWidthsFromOneItFitsIn) {
    // Its last letter space counts when Pango fits a line, but not in its width: at its own
    // width the text wraps, so only widths from one it was laid out at without wrapping share.
    PangoTextEngine engine;
    auto spaced = request("Spaced out");
    spaced.kerning = 1.5;
    // The natural width of the letter-spaced text; the layout made at width + 20 is the one later
    // widths may share.
    const double width = engine.layout(spaced)->size.width;
    auto roomy = spaced;
    roomy.maxWidth = width + 20;
    const auto fitted = engine.layout(roomy);
    for (double maxWidth : {width, width + 20, width + 40, width + 10}) {
        auto atWidth = spaced;
        atWidth.maxWidth = maxWidth;
        const auto layout = engine.layout(atWidth);
        // Traced in order: width wraps (not shared), width + 20 and width + 40 share the fitted
        // layout, and width + 10, below the width it was laid out at, does not.
        EXPECT_EQ(layout->backendData == fitted->backendData, maxWidth >= width + 20) << maxWidth;
        expectSameLayout(engine, *layout, *backend::makePangoLayout(atWidth), std::to_string(maxWidth));
    }
}

TEST(PangoTextEngine, ForgetsAWidthClassWithTheLayoutItEvicts) {
    // Capacity 2, so laying out "b" and then "c" pushes out the natural layout together with the
    // width it fits in.
    PangoTextEngine engine(2);
    const auto natural = engine.layout(request("Launch at Login"));
    engine.layout(request("b"));
    engine.layout(request("c")); // evicts the natural layout
    auto wide = request("Launch at Login");
    wide.maxWidth = 500;
    const auto layout = engine.layout(wide);
    EXPECT_NE(layout->backendData, natural->backendData);
    // A fresh layout is made at the wide width, and it measures the same as the evicted one; the
    // cache stays at its capacity.
    EXPECT_EQ(layout->size, natural->size);
    EXPECT_EQ(engine.cacheSize(), 2u);
}

namespace {

// Collects everything a kept measurement holds from a layout and its Pango data; the layout must
// come from this backend, since its data is dereferenced without a check.
backend::KeptTextMeasurement keptOf(const ui::TextLayout& layout) {
    const backend::PangoTextData* data = backend::pangoTextData(layout);
    return {layout.request,   layout.size,   layout.firstBaseline, layout.lastBaseline, layout.lineCount,
            layout.truncated, data->offsetX, data->offsetY,        data->unwrappedWidth};
}

void expectSameMeasurements(const ui::TextLayout& a, const ui::TextLayout& b) {
    EXPECT_EQ(keptOf(a), keptOf(b)) << a.request.text;
}

} // namespace

// Two cases: kept measurements equal to Pango's, and a title whose kept width is 3 points too
// wide. Before settling, layouts report the kept numbers; settling returns true only if some kept
// measurement disagreed with Pango. From then on every layout matches Pango's own.
TEST(PangoTextEngine, LaysKeptTextsOutFromTheirMeasurementsAndChecksThemWhenSettled) {
    const ui::TextRequest title = request("Keep the icons in order"), wrapped = [] {
        ui::TextRequest r = request(paragraph);
        r.maxWidth = 160;
        return r;
    }();
    const ui::TextLayoutRef titleByPango = backend::makePangoLayout(title);
    const ui::TextLayoutRef wrappedByPango = backend::makePangoLayout(wrapped);
    backend::KeptTextMeasurement wrongTitle = keptOf(*titleByPango);
    wrongTitle.size.width += 3;

    struct Case {
        const char* name;
        std::vector<backend::KeptTextMeasurement> kept;
        double titleWidthBeforeSettling;
        bool settlingFindsThemWrong;
    };
    const Case cases[] = {
        {"as Pango measures them",
         {keptOf(*titleByPango), keptOf(*wrappedByPango)},
         titleByPango->size.width,
         false},
        {"one of them wrong", {wrongTitle, keptOf(*wrappedByPango)}, titleByPango->size.width + 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PangoTextEngine engine;
        engine.useKeptMeasurements(c.kept);
        const ui::TextLayoutRef keptTitle = engine.layout(title);
        // Before settling, the title's width is the kept one, so in the wrong case it is 3 points
        // wider than Pango's.
        EXPECT_EQ(keptTitle->size.width, c.titleWidthBeforeSettling);
        expectSameMeasurements(*engine.layout(wrapped), *wrappedByPango);
        // A text with no kept measurements is measured by Pango at once.
        expectSameMeasurements(*engine.layout(request("Not kept")),
                               *backend::makePangoLayout(request("Not kept")));

        EXPECT_EQ(engine.settleMeasurements(), c.settlingFindsThemWrong);
        // A second call finds nothing left to check and returns false.
        EXPECT_FALSE(engine.settleMeasurements()) << "settles once";
        expectSameMeasurements(*engine.layout(title), *titleByPango);
        expectSameMeasurements(*engine.layout(wrapped), *wrappedByPango);
        // The kept layout draws Pango's own lines.
        const backend::PangoTextData* drawn = backend::pangoTextData(*keptTitle);
        ASSERT_NE(drawn->layout, nullptr);
        EXPECT_STREQ(pango_layout_get_text(drawn->layout), title.text.c_str());
    }
}

TEST(PangoTextEngine, AKeptTextDrawnBeforeSettlingIsLaidOutByPangoThen) {
    const ui::TextRequest title = request("Extension");
    PangoTextEngine engine;
    engine.useKeptMeasurements({keptOf(*backend::makePangoLayout(title))});
    // The same measurements serve a wider width of the same text, sharing its drawing.
    ui::TextRequest wider = title;
    wider.maxWidth = 400;
    const ui::TextLayoutRef shown = engine.layout(title);
    // The wider request reuses the kept title's measurements, so both layouts point to one
    // PangoLayout.
    const ui::TextLayoutRef atWiderWidth = engine.layout(wider);
    const backend::PangoTextData* data = backend::pangoTextData(*atWiderWidth);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->layout, nullptr);
    EXPECT_EQ(backend::pangoTextData(*shown)->layout, data->layout);
    // The kept measurements came from Pango itself, so settling finds nothing wrong.
    EXPECT_FALSE(engine.settleMeasurements());
}

TEST(PangoTextEngine, KeepsTheMeasurementsOfTheTextsLaidOutBeforeSettlingForTheNextRun) {
    testsupport::TemporaryFolder folder;
    const std::string path = folder / "kept/text-measurements";
    const ui::TextRequest first = request("General"), second = request("Icons", 20), later = request("More");
    const std::string fingerprint = "libraries and program of this run";

    PangoTextEngine engine;
    // With a path and a fingerprint, the texts laid out before settling are recorded for the next
    // run, in the order they were first laid out.
    engine.useKeptMeasurements({}, path, fingerprint);
    engine.layout(first);
    engine.layout(second);
    engine.layout(first);
    // Measured from the layout of `first`, as it fits: nothing of its own to keep.
    ui::TextRequest firstAtAWidth = first;
    firstAtAWidth.maxWidth = 500;
    // Served from the layout of first, since the text fits the wider width, so it adds no entry of
    // its own.
    engine.layout(firstAtAWidth);
    EXPECT_FALSE(engine.settleMeasurements());
    // Laid out after settling, so this one is not recorded.
    engine.layout(later);
    // The file is written from the main run loop, so it must run until idle before the file is
    // read.
    dispatch::RunLoop::main().runUntilIdle();

    const std::vector<backend::KeptTextMeasurement> kept =
        backend::readKeptTextMeasurements(path, fingerprint);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], keptOf(*backend::makePangoLayout(first)));
    EXPECT_EQ(kept[1], keptOf(*backend::makePangoLayout(second)));

    // A run whose first texts are the kept ones, measured alike, leaves the file as it is.
    std::filesystem::remove(path);
    PangoTextEngine next;
    next.useKeptMeasurements(kept, path, fingerprint);
    next.layout(first);
    next.layout(second);
    EXPECT_FALSE(next.settleMeasurements());
    dispatch::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(std::filesystem::exists(path));
}
