// Text baselines and alignment guides: which lines containers line up. A text's baseline is
// read from the layout the text engine draws it with, so each row checks where the glyphs sit.
#include "tests/views/ViewTestSupport.h"

#include "platform/backend/text/PangoTextEngine.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;
using namespace viewtest;

namespace {

// Short names for the two baseline alignments, used throughout the tables.
constexpr auto first = VerticalAlignment::firstTextBaseline;
constexpr auto last = VerticalAlignment::lastTextBaseline;

// Body and large-title texts have different sizes, so their baselines lie at different depths and
// a wrong alignment shows.
View body(const std::string& text, const std::string& id) {
    return Text::verbatim(text).font(Font::body()).accessibilityIdentifier(id);
}
View title(const std::string& text, const std::string& id) {
    return Text::verbatim(text).font(Font::largeTitle()).accessibilityIdentifier(id);
}
// A plain box of fixed size has no text, so its baselines are whatever the layout falls back to.
View box(CGFloat width, CGFloat height, const std::string& id) {
    return Box().frame(width, height).accessibilityIdentifier(id);
}

/// The window y of a text's first or last baseline, as the text engine draws it in its frame.
CGFloat drawnBaseline(const TestHost& t, const std::string& id, VerticalAlignment which) {
    // Modifiers such as the identifier wrap the text, so the walk goes down through `child()`
    // until it reaches the `TextNode`. If there is none, it records a failure and returns 0 so the
    // case still finishes.
    const Element* element = t.findIdentifier(id);
    const Element* text = element;
    while (text && !dynamic_cast<const TextNode*>(&text->node()))
        text = text->child();
    if (!text) {
        ADD_FAILURE() << "no text " << id;
        return 0;
    }
    const auto& node = dynamic_cast<const TextNode&>(text->node());
    const Rect frame = text->frame();
    // Lays the text out again at its frame's width plus 0.01 with the element's own environment,
    // then adds the first or last baseline to the frame's top to get a window y.
    const TextLayoutRef layout =
        textEngine()->layout(node.request(frame.width() + 0.01, text->environment()));
    return frame.minY() + (which == first ? layout->firstBaseline : layout->lastBaseline);
}

/// One line that must meet another: a text's baseline, or an edge of a view.
struct Line {
    std::string id;
    VerticalAlignment which;
};

CGFloat lineY(const TestHost& t, const Line& line) {
    // Baseline alignments are measured from the drawn text. Top and centre come from the frame,
    // and every other alignment is taken as the frame's bottom.
    if (line.which == first || line.which == last)
        return drawnBaseline(t, line.id, line.which);
    const Rect frame = t.frame(t.findIdentifier(line.id));
    return line.which == VerticalAlignment::top      ? frame.minY()
           : line.which == VerticalAlignment::center ? frame.midY()
                                                     : frame.maxY();
}

// `distance` defaults to 0, so most cases require the two lines to meet exactly.
struct BaselineCase {
    std::string name;
    std::function<View()> layout;
    Line a, b;
    CGFloat distance = 0; // b's line below a's by this much
};

const std::vector<BaselineCase>& baselineCases() {
    // Built once on first use; each case keeps a lambda rather than a view, so every host gets a
    // fresh tree.
    static const std::vector<BaselineCase> table = {
        {"mixed fonts on their first baselines",
         [] {
             return HStack({.alignment = first}, {body("Body", "body"), title("Title", "title")});
         },
         {"body", first},
         {"title", first}},
        {"mixed fonts on their last baselines",
         [] {
             return HStack({.alignment = last}, {title("Title", "title"), body("Body", "body")});
         },
         {"body", last},
         {"title", last}},
        {"the last line of a two-line text",
         [] {
             // The two-line text's last baseline is the one under "two", one line below where a
             // single line's would be.
             return HStack({.alignment = last}, {body("one\ntwo", "two lines"), title("Big", "big")});
         },
         {"two lines", last},
         {"big", last}},
        {"the first line of a two-line text",
         [] {
             return HStack({.alignment = first}, {body("one\ntwo", "two lines"), title("Big", "big")});
         },
         {"two lines", first},
         {"big", first}},
        {"a vertical stack's first baseline is its first text's",
         [] {
             return HStack({.alignment = first},
                           {VStack({box(30, 12, "picture"), title("Upper", "upper"), body("Lower", "lower")}),
                            body("Beside", "beside")});
         },
         {"upper", first},
         {"beside", first}},
        {"a vertical stack's last baseline is its last text's",
         [] {
             return HStack({.alignment = last}, {VStack({title("Upper", "upper"), body("Lower", "lower")}),
                                                 title("Beside", "beside")});
         },
         {"lower", last},
         {"beside", last}},
        {"a horizontal stack passes on the baseline its texts share",
         [] {
             // The inner stack joins "a" and "b" on their first baselines. The outer stack lines
             // up last baselines, and a one-line text's first and last baselines are the same, so
             // "a" must land on "c".
             return VStack({box(10, 40, "above"),
                            HStack({.alignment = last},
                                   {HStack({.alignment = first}, {body("a", "a"), title("B", "b")}),
                                    title("c", "c")})});
         },
         {"a", first},
         {"c", last}},
        {"a padded text",
         [] {
             // The padding moves the text 11 points down inside its view, and the stack must still
             // line up the text's baseline rather than the padded edge.
             return HStack({.alignment = first},
                           {body("Padded", "padded").padding(11), title("Plain", "plain")});
         },
         {"padded", first},
         {"plain", first}},
        {"a text in a frame taller than it",
         [] {
             // An 80-point frame with the text at its top: the frame's last baseline must stay the
             // text's, not move to the frame's bottom.
             return HStack({.alignment = last},
                           {body("Framed", "framed").frame(std::nullopt, 80, Alignment::top()),
                            title("Plain", "plain")});
         },
         {"framed", last},
         {"plain", last}},
        {"a view without text has its bottom as baseline",
         [] {
             return HStack({.alignment = first}, {box(20, 50, "box"), title("Title", "title")});
         },
         {"box", VerticalAlignment::bottom},
         {"title", first}},
        {"an offset text is drawn moved from its line",
         [] {
             // The offset moves only the drawing, so layout lines up the unmoved baseline and the
             // drawn one ends 6 points below the other text's.
             return HStack({.alignment = first},
                           {body("Moved", "moved").offset(0, 6), title("Still", "still")});
         },
         {"still", first},
         {"moved", first},
         6},
        {"a z-stack lines its children up on the last baseline",
         [] {
             // The mark's bottom sits on the last baseline of the two-line text, which is the line
             // under "two".
             return ZStack({Alignment{HorizontalAlignment::leading, last}},
                           {body("one\ntwo", "text"), box(8, 8, "mark")});
         },
         {"text", last},
         {"mark", VerticalAlignment::bottom}},
        {"a frame aligns its content's baseline on its bottom",
         [] {
             // Expects the frame's bottom to lie on the text's first baseline when the frame is
             // aligned on `first`.
             return VStack({title("Frame", "text")
                                .frame(120, 40, Alignment{HorizontalAlignment::center, first})
                                .accessibilityIdentifier("frame")});
         },
         {"frame", VerticalAlignment::bottom},
         {"text", first}},
        {"an overlay sits on its content's baseline",
         [] {
             // The overlay is aligned on the last baseline, so the rule's bottom must meet the
             // text's.
             return title("Underlined", "text")
                 .overlay(box(30, 2, "rule"), Alignment{HorizontalAlignment::center, last});
         },
         {"text", last},
         {"rule", VerticalAlignment::bottom}},
    };
    return table;
}

// Each case gets a fresh 400 by 300 host. The trace names the engine and the case, and the dump of
// the tree goes with any failure.
void checkBaselines(const char* engine) {
    for (const BaselineCase& c : baselineCases()) {
        SCOPED_TRACE(std::string(engine) + ": " + c.name);
        TestHost t(c.layout(), {400, 300});
        EXPECT_NEAR(lineY(t, c.b) - lineY(t, c.a), c.distance, 0.01) << t.dump();
    }
}

TEST(TextBaselines, ContainersLineUpTheBaselinesOfTheTestEngine) {
    // Runs the table with whatever engine is installed when no test changes it.
    checkBaselines("test engine");
}

/// Installs the Pango engine for a test and puts the test engine back after it.
struct PangoText {
    // Installs Pango for as long as the object lives. The destructor runs even after failed
    // expectations, so later tests get the fallback engine again.
    PangoText() { setTextEngine(std::make_shared<backend::PangoTextEngine>()); }
    ~PangoText() { setTextEngine(std::make_shared<FallbackTextEngine>()); }
};

TEST(TextBaselines, ContainersLineUpTheBaselinesPangoGives) {
    PangoText pango;
    checkBaselines("Pango");
    // The two fonts' baselines lie at different depths in their lines: lining up the bottoms of
    // the boxes would leave them apart.
    TestHost t(
        HStack({.alignment = VerticalAlignment::bottom}, {body("Body", "body"), title("Title", "title")}),
        {400, 300});
    // A gap of more than a point shows that bottom alignment differs from baseline alignment under
    // Pango, so the table's cases do not pass by accident.
    EXPECT_GT(std::abs(drawnBaseline(t, "body", first) - drawnBaseline(t, "title", first)), 1);
}

TEST(TextBaselines, AStackOfMixedFontsIsAsTallAsWhatLiesAboveAndBelowTheLine) {
    // Test engine: a font of s points has its baseline s below the top of a line 1.2 s high.
    TestHost t(HStack({.alignment = first}, {body("Body", "body"), title("Title", "title")})
                   .accessibilityIdentifier("stack"),
               {400, 300});
    const Rect stack = t.frame(t.findIdentifier("stack"));
    // The title is 26 points on a 31.2-point line (26 × 1.2) with 5.2 below its baseline. The
    // body's 2.6 below its own baseline fits inside that, so the stack is 26 + 5.2 high.
    EXPECT_NEAR(stack.height(), 26 + 0.2 * 26, 0.01);
    // The body's baseline is 13 below its top and must meet the title's, which is 26 below the
    // stack's top, so the body starts 13 down.
    EXPECT_NEAR(t.frame(t.findIdentifier("body")).minY() - stack.minY(), 26 - 13, 0.01);
}

// ---- explicit guides -------------------------------------------------------------------------

struct GuideCase {
    std::string name;
    std::function<View()> layout;
    std::string id;
    // `x` includes the stack's spacing: 28 is a 20-point box plus 8, and 18 is a 10-point box plus
    // 8.
    Point origin; // of `id`, relative to the view named "reference"
};

const std::vector<GuideCase>& guideCases() {
    static const std::vector<GuideCase> table = {
        {"top",
         [] {
             return HStack(
                 {.alignment = VerticalAlignment::top},
                 {box(20, 20, "reference"),
                  box(20, 20, "moved").alignmentGuide(VerticalAlignment::top, [](const ViewDimensions&) {
                      // The guide at -5 is made to meet the reference's top at 0, so the moved
                      // box's top lands 5 below it.
                      return -5.0;
                  })});
         },
         "moved",
         {28, 5}},
        {"vertical centre",
         [] {
             return HStack(
                 {box(20, 40, "reference"),
                  box(20, 20, "moved").alignmentGuide(VerticalAlignment::center, [](const ViewDimensions& d) {
                      // The reference centres at 20, and the moved box's guide is at its full
                      // height of 20, so its top comes to 0.
                      return d.height;
                  })});
         },
         "moved",
         {28, 0}},
        {"bottom",
         [] {
             return HStack(
                 {.alignment = VerticalAlignment::bottom},
                 {box(20, 20, "reference"),
                  box(20, 20, "moved").alignmentGuide(VerticalAlignment::bottom, [](const ViewDimensions& d) {
                      // The reference's bottom at 20 meets the guide at 10, so the moved box
                      // starts at 10.
                      return d.height / 2;
                  })});
         },
         "moved",
         {28, 10}},
        {"leading",
         [] {
             return VStack({.alignment = HorizontalAlignment::leading},
                           {box(20, 10, "reference"),
                            box(20, 10, "moved")
                                .alignmentGuide(HorizontalAlignment::leading,
                                                [](const ViewDimensions& d) { return -d.width; })});
         },
         "moved",
         {20, 18}},
        {"horizontal centre",
         [] {
             return VStack({box(40, 10, "reference"),
                            box(20, 10, "moved")
                                .alignmentGuide(HorizontalAlignment::center, [](const ViewDimensions& d) {
                                    // The reference's centre at 20 meets the moved box's leading
                                    // edge, so its left edge sits at 20.
                                    return d[HorizontalAlignment::leading];
                                })});
         },
         "moved",
         {20, 18}},
        {"trailing",
         [] {
             return VStack(
                 {.alignment = HorizontalAlignment::trailing},
                 {box(20, 10, "reference"), box(20, 10, "moved")
                                                .alignmentGuide(HorizontalAlignment::trailing,
                                                                [](const ViewDimensions&) { return 0.0; })});
         },
         "moved",
         {20, 18}},
        {"first baseline, from the view's own",
         [] {
             return HStack({.alignment = first},
                           {Text::verbatim("Ag")
                                .alignmentGuide(first, [](const ViewDimensions& d) { return d[first] - 4; })
                                .accessibilityIdentifier("reference"),
                            Text::verbatim("Ag").accessibilityIdentifier("moved")});
         },
         "moved",
         {22, -4}},
        {"last baseline of a view without text",
         [] {
             return HStack(
                 {.alignment = last},
                 {box(20, 20, "reference"),
                  box(20, 20, "moved").alignmentGuide(last, [](const ViewDimensions&) { return 0.0; })});
         },
         "moved",
         {28, 20}},
        {"through a nested stack",
         [] {
             return VStack({.alignment = HorizontalAlignment::leading},
                           {box(20, 10, "reference"),
                            HStack({box(10, 10, "inner"),
                                    box(10, 10, "moved")
                                        .alignmentGuide(HorizontalAlignment::leading,
                                                        [](const ViewDimensions&) { return 0.0; })})});
         },
         "moved",
         {0, 18}},
        {"in a z-stack",
         [] {
             return ZStack(
                 {Alignment::topLeading()},
                 {box(40, 40, "reference"),
                  box(10, 10, "moved").alignmentGuide(VerticalAlignment::top, [](const ViewDimensions&) {
                      // The guide at -12 meets the top-leading corner, so the moved box's top
                      // lands 12 below the reference's.
                      return -12.0;
                  })});
         },
         "moved",
         {0, 12}},
    };
    return table;
}

TEST(AlignmentGuides, AnExplicitGuideMovesTheViewForEveryAlignment) {
    for (const GuideCase& c : guideCases()) {
        SCOPED_TRACE(c.name);
        TestHost t(c.layout(), {400, 300});
        // Positions are compared as offsets from the reference's origin, so wherever the container
        // places the pair does not matter.
        const Rect reference = t.frame(t.findIdentifier("reference"));
        const Rect moved = t.frame(t.findIdentifier(c.id));
        EXPECT_NEAR(moved.minX() - reference.minX(), c.origin.x, 0.01) << t.dump();
        EXPECT_NEAR(moved.minY() - reference.minY(), c.origin.y, 0.01) << t.dump();
    }
}

} // namespace
