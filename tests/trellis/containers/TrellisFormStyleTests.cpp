// The kit's form style: form sections drawn as kit sections, stacked with the form spacing,
// scrolling only when too tall.
#include "tests/trellis/ContainerTestSupport.h"

#include "platform/views/controls/Button.h"
#include "platform/views/controls/Form.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/ScrollView.h"
#include "trellis/containers/TrellisFormStyle.h"
#include "trellis/containers/TrellisSection.h"
#include "trellis/controls/TrellisCompactButtonStyle.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ui::Rect;
using ui::View;

namespace {

/// `count` sections of one 30-point row each, the first with a header.
View sections(int count) {
    // Sections are keyed by the integers 0 to count-1, and section i's row gets the identifier
    // "row i", which the tests look up.
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(i);
    // Only section 0 gets a header; the others pass EmptyView, so any check on "Header" refers to
    // the first section.
    return ui::ForEach(numbers, [](int i) {
        const std::string name = "row " + std::to_string(i);
        return ui::Section(containertest::row(name),
                           i == 0 ? View(ui::Text::verbatim("Header")) : ui::EmptyView());
    });
}

View kitForm(View content) {
    // The form draws its sections in TrellisFormStyle, applied through the formStyle modifier.
    return ui::Form(std::move(content)).modifier(ui::formStyle(TrellisFormStyle()));
}

TEST(TrellisFormStyle, StacksItsSectionsAsKitSectionsTheFormSpacingApartTwelveIn) {
    // The spacing 0 case checks that the second section starts exactly where the first one ends.
    for (const ui::CGFloat spacing : {15.0, 0.0}) {
        SCOPED_TRACE(spacing);
        ui::TestHost t(kitForm(sections(2)).modifier(trellisFormSpacing(spacing)), {400, 300});
        const auto kitSections = t.findAllOfType(typeid(TrellisSection));
        ASSERT_EQ(kitSections.size(), 2u);
        const Rect first = kitSections[0]->frame(), second = kitSections[1]->frame();
        // The first section is inset 12 from the top-left, and also 12 from the right: 400 - 24 =
        // 376 wide.
        EXPECT_EQ(first.origin, ui::Point(12, 12));
        EXPECT_EQ(first.width(), 400 - 24);
        EXPECT_EQ(second.minY(), first.maxY() + spacing);
        // Each section keeps its own outer padding of 4 around its box.
        EXPECT_EQ(t.frame(t.findIdentifier("row 1")).minY(), second.minY() + 4 + 5);
        // The first box ends 5 below its row, and the section ends 4 below that box.
        EXPECT_EQ(first.maxY(), t.frame(t.findIdentifier("row 0")).maxY() + 5 + 4);
        // The header sits at the section's top, indented by the 4-point outer padding: (16, 12).
        EXPECT_EQ(t.findText("Header")->frame().origin, ui::Point(12 + 4, 12));
    }
}

TEST(TrellisFormStyle, TogglesInAFormSectionAreSwitches) {
    ui::TestHost t(kitForm(ui::Section(ui::Toggle::verbatim("Launch", ui::Binding<bool>::constant(true)))),
                   {400, 300});
    const ui::Element* toggle = t.findType<ui::Toggle>();
    ASSERT_NE(toggle, nullptr);
    // The switch style reaches the toggle through its environment, without being set in the test.
    EXPECT_EQ(toggle->environment()[ui::env::toggleStyle], ui::AnyToggleStyle::switchStyle());
}

/// The strokes a button draws, each with its path's bounds relative to the button's frame.
std::vector<Rect> strokesOf(ui::TestHost& t, const ui::Element* button) {
    // Stroke bounds are taken relative to the button's frame, so two buttons placed differently in
    // their hosts can still be compared.
    std::vector<Rect> strokes;
    const Rect frame = t.frame(button);
    for (const ui::dl::Command& c : t.commandsOf(button))
        if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&c))
            strokes.push_back(stroke->path.boundingRect().offsetBy(-frame.minX(), -frame.minY()));
    return strokes;
}

TEST(TrellisFormStyle, APlainButtonInAFormSectionDrawsInTheCompactButtonStyle) {
    const auto label = [] { return ui::Text::verbatim("Reset"); };
    // The form host sets no button style; only the second host applies TrellisCompactButtonStyle
    // explicitly.
    ui::TestHost inForm(kitForm(ui::Section(ui::Button(label(), [] {}))), {400, 300});
    ui::TestHost compact(View(ui::Button(label(), [] {})).buttonStyle(TrellisCompactButtonStyle()),
                         {400, 300});
    const ui::Element* formButton = inForm.findType<ui::Button>();
    const ui::Element* compactButton = compact.findType<ui::Button>();
    ASSERT_NE(formButton, nullptr);
    ASSERT_NE(compactButton, nullptr);
    // The compact style's padded, minimum-height box with its one-point border inside the edge.
    EXPECT_EQ(inForm.frame(formButton).size, compact.frame(compactButton).size);
    const std::vector<Rect> strokes = strokesOf(inForm, formButton);
    ASSERT_FALSE(strokes.empty());
    // Equal sizes and equal border strokes show that the form button was drawn in the compact
    // style.
    EXPECT_EQ(strokes, strokesOf(compact, compactButton));
}

TEST(TrellisFormStyle, AShortFormStaysPutAndATallOneScrollsWithIndicators) {
    // Scroll indicators are found as draws in black at 0.35 opacity.
    const ui::RGBA indicator{0, 0, 0, 0.35};
    // Two 30-point sections fit in the 300-point window, while twelve do not.
    for (const int count : {2, 12}) {
        SCOPED_TRACE(count);
        ui::TestHost t(kitForm(sections(count)), {400, 300});
        const bool tall = count > 2;
        ui::Element* scrollView =
            t.find([](const ui::Element& e) { return e.node().debugName() == "ScrollView"; });
        // A scroll view is present in both cases; only whether it moves differs.
        ASSERT_NE(scrollView, nullptr);
        EXPECT_EQ(!containertest::opacitiesOf(t.displayList(), indicator).empty(), tall);
        // A 40-point upward scroll at the centre moves the tall form to offset 40 and leaves the
        // short one at 0.
        t.scroll({200, 150}, 0, -40);
        t.flush();
        EXPECT_EQ(ui::scrollStateOf(*scrollView)->offset.y, tall ? 40 : 0);
    }
}

} // namespace
