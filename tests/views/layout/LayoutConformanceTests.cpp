// The engine's layout against the platform's documented results. Each row is one documented
// case: the layout, the size offered, and the frames the platform gives its parts. Texts are
// measured by the test host's text engine (7 points a character at 13 points, lines 15.6 high),
// so a text's own width differs from the platform's font; what the rows pin is how the rest of
// the space is shared around it.
#include "tests/views/ViewTestSupport.h"

#include "platform/views/layout/LazyStack.h"
#include "platform/views/layout/Spacer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ui;
using namespace viewtest;

namespace {

struct ExpectedFrame {
    std::string id;
    Rect frame;
};

struct ConformanceCase {
    std::string name;
    std::function<View()> layout;
    Size proposal;
    std::vector<ExpectedFrame> frames;
};

View id(View view, const std::string& name) {
    return view.accessibilityIdentifier(name);
}

/// A grid of `count` cells 20 points high, named "cell0", "cell1", ...
View grid(std::vector<GridItem> columns, int count) {
    std::vector<int> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back(i);
    return id(LazyVGrid({.columns = std::move(columns)}, ForEach(cells,
                                                                 [](int i) {
                                                                     return Box()
                                                                         .frame(std::nullopt, 20)
                                                                         .accessibilityIdentifier(
                                                                             "cell" + std::to_string(i));
                                                                 })),
              "grid");
}

const std::vector<ConformanceCase>& cases() {
    static const std::vector<ConformanceCase> table = {
        // ---- Stacks ----------------------------------------------------------------------------
        // Two equally flexible views share the length left after the spacing equally.
        // https://developer.apple.com/videos/play/wwdc2019/237/
        {"equal sharing",
         [] {
             return HStack({id(Box(), "a"), id(Box(), "b")});
         },
         {300, 100},
         {{"a", {0, 0, 146, 100}}, {"b", {154, 0, 146, 100}}}},
        // The least flexible child is sized first; the flexible ones share what it leaves.
        // https://developer.apple.com/videos/play/wwdc2019/237/
        {"least flexible first",
         [] {
             return HStack({.spacing = 10},
                           {id(Box(), "a"), id(Label("0123456789"), "text"), id(Box(), "b")});
         },
         {400, 100},
         {{"a", {0, 0, 155, 100}}, {"text", {165, 42.2, 70, 15.6}}, {"b", {245, 0, 155, 100}}}},
        // A higher layout priority is served first, after the others' minimums are reserved.
        // https://developer.apple.com/documentation/swiftui/view/layoutpriority(_:)
        {"layout priority",
         [] {
             return HStack({.spacing = 0}, {id(Label("aaaaaaaaaa aaaaaaaaaa"), "low"),
                                            id(Label("bbbbbbbbbb bbbbbbbbbb").layoutPriority(1), "high")});
         },
         {200, 100},
         {{"low", {2, 18.8, 49, 62.4}}, {"high", {51, 42.2, 147, 15.6}}}},
        // A vertical stack is as wide as its widest child and aligns the others across.
        // https://developer.apple.com/documentation/swiftui/vstack
        {"vertical alignment",
         [] {
             return id(VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                              {id(Box().frame(40, 10), "a"), id(Box().frame(100, 10), "b")}),
                       "stack");
         },
         {300, 300},
         {{"stack", {100, 138, 100, 24}}, {"a", {100, 138, 40, 10}}, {"b", {100, 152, 100, 10}}}},

        // ---- Spacers ---------------------------------------------------------------------------
        // A spacer ranks below every other view: it keeps its minimum (8) and the colour takes
        // the rest. No spacing is put next to a spacer.
        // https://developer.apple.com/documentation/swiftui/spacer
        {"text, spacer, colour",
         [] {
             return HStack({id(Label("Hello"), "text"), id(Spacer(), "spacer"), id(Box(), "colour")});
         },
         {300, 100},
         {{"text", {0, 42.2, 35, 15.6}}, {"spacer", {35, 50, 8, 0}}, {"colour", {43, 0, 257, 100}}}},
        {"colour, spacer",
         [] {
             return HStack({id(Box(), "colour"), id(Spacer(), "spacer")});
         },
         {300, 100},
         {{"colour", {0, 0, 292, 100}}, {"spacer", {292, 50, 8, 0}}}},
        // The same down a vertical stack.
        // https://developer.apple.com/documentation/swiftui/spacer
        {"vertical text, spacer, colour",
         [] {
             return VStack({id(Label("Hello"), "text"), id(Spacer(), "spacer"), id(Box(), "colour")});
         },
         {100, 300},
         {{"text", {32.5, 0, 35, 15.6}}, {"spacer", {50, 15.6, 0, 8}}, {"colour", {0, 23.6, 100, 276.4}}}},
        // A spacer's minimum length can be zero.
        // https://developer.apple.com/documentation/swiftui/spacer/init(minlength:)
        {"spacer of no minimum",
         [] {
             return HStack({id(Label("Hello"), "text"), id(Spacer(0), "spacer"), id(Box(), "colour")});
         },
         {300, 100},
         {{"spacer", {35, 50, 0, 0}}, {"colour", {35, 0, 265, 100}}}},
        // Spacers alone share what the other views leave.
        // https://developer.apple.com/documentation/swiftui/spacer
        {"spacers share the rest",
         [] {
             return HStack({id(Box().frame(50, 10), "fixed"), id(Spacer(), "a"), id(Spacer(), "b")});
         },
         {300, 10},
         {{"fixed", {0, 0, 50, 10}}, {"a", {50, 5, 125, 0}}, {"b", {175, 5, 125, 0}}}},
        // A row of label, spacer and control: the label keeps its one line while the row has room.
        // https://developer.apple.com/documentation/swiftui/spacer
        {"label, spacer, control",
         [] {
             return HStack({id(Label("Required for best experience"), "label"), id(Spacer(), "spacer"),
                            id(Box().frame(80, 20), "control")});
         },
         {300, 50},
         {{"label", {0, 17.2, 196, 15.6}}, {"spacer", {196, 25, 24, 0}}, {"control", {220, 15, 80, 20}}}},

        // ---- Frames ----------------------------------------------------------------------------
        // A fixed frame is the size given and centres its child.
        // https://developer.apple.com/documentation/swiftui/view/frame(width:height:alignment:)
        {"fixed frame",
         [] { return id(id(Label("abc"), "text").frame(100, 40), "frame"); },
         {100, 40},
         {{"frame", {0, 0, 100, 40}}, {"text", {39.5, 12.2, 21, 15.6}}}},
        // A flexible frame clamps the proposal into its bounds: a large one to the maximum...
        // https://developer.apple.com/documentation/swiftui/view/frame(minwidth:idealwidth:maxwidth:minheight:idealheight:maxheight:alignment:)
        {"flexible frame at its maximum",
         [] { return id(Label("abc").frame({.minWidth = 85, .maxWidth = 100}), "frame"); },
         {300, 100},
         {{"frame", {100, 42.2, 100, 15.6}}}},
        // ...and a short child is widened to the minimum, even past the proposal.
        {"flexible frame at its minimum",
         [] { return id(Label("abc").frame({.minWidth = 85, .maxWidth = 100}), "frame"); },
         {50, 100},
         {{"frame", {-17.5, 42.2, 85, 15.6}}}},
        // An infinite maximum takes the whole proposal; the height stays the child's.
        {"flexible frame of infinite maximum",
         [] { return id(Label("abc").frame({.maxWidth = infinity}), "frame"); },
         {300, 100},
         {{"frame", {0, 42.2, 300, 15.6}}}},
        // fixedSize lets a text take its ideal width beyond its frame.
        // https://developer.apple.com/documentation/swiftui/view/fixedsize()
        {"fixed size",
         [] { return id(Label("a long line of text").fixedSize(), "text").frame(50, 20); },
         {50, 20},
         {{"text", {-41.5, 2.2, 133, 15.6}}}},
        // Padding insets the proposal and grows the size (16 points a side by default here).
        // https://developer.apple.com/documentation/swiftui/view/padding(_:_:)
        {"padding",
         [] { return id(id(Box().frame(10, 10), "box").padding(), "padded"); },
         {100, 100},
         {{"padded", {29, 29, 42, 42}}, {"box", {45, 45, 10, 10}}}},

        // ---- Grids -----------------------------------------------------------------------------
        // Columns are resolved in order, each offered what is left divided by the columns left;
        // an adaptive column's minimum only decides how many items fit in it.
        // https://swiftui-lab.com/impossible-grids/
        {"flexible then adaptive",
         [] {
             return grid({GridItem::flexible(140), GridItem::adaptive(70)}, 2);
         },
         {200, 100},
         {{"grid", {0, 40, 200, 20}}, {"cell0", {0, 40, 140, 20}}, {"cell1", {148, 40, 52, 20}}}},
        // The grid is as wide as its columns, past the proposal here, and keeps the columns it
        // resolved for the proposal when placed.
        // https://swiftui-lab.com/impossible-grids/
        {"grid wider than offered",
         [] {
             return grid({GridItem::flexible(50), GridItem::flexible(120)}, 2);
         },
         {200, 100},
         {{"grid", {-12, 40, 224, 20}}, {"cell0", {-12, 40, 96, 20}}, {"cell1", {92, 40, 120, 20}}}},
        // A clamped first column leaves the rest to the next.
        // https://developer.apple.com/documentation/swiftui/griditem/size-swift.enum/flexible(minimum:maximum:)
        {"clamped column first",
         [] {
             return grid({GridItem::flexible(10, 50), GridItem::flexible()}, 2);
         },
         {308, 100},
         {{"grid", {0, 40, 308, 20}}, {"cell0", {0, 40, 50, 20}}, {"cell1", {58, 40, 250, 20}}}},
        // Adaptive items widen equally up to their maximum; the grid is as wide as they are.
        // https://developer.apple.com/documentation/swiftui/griditem/size-swift.enum/adaptive(minimum:maximum:)
        {"adaptive at its maximum",
         [] { return grid({GridItem::adaptive(85, 100)}, 3); },
         {330, 100},
         {{"grid", {7, 40, 316, 20}},
          {"cell0", {7, 40, 100, 20}},
          {"cell1", {115, 40, 100, 20}},
          {"cell2", {223, 40, 100, 20}}}},
    };
    return table;
}

void expectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    constexpr double tolerance = 1e-6;
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance) << what;
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << what;
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << what;
}

TEST(LayoutConformance, DocumentedCases) {
    for (const ConformanceCase& c : cases()) {
        TestHost t(c.layout(), c.proposal);
        for (const ExpectedFrame& expected : c.frames) {
            const Element* element = t.findIdentifier(expected.id);
            ASSERT_NE(element, nullptr) << c.name << ": " << expected.id;
            expectNear(t.frame(element), expected.frame, c.name + ": " + expected.id);
        }
    }
}

} // namespace
