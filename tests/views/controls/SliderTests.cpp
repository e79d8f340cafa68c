// The platform slider: where the knob puts the value (steps, ends), and pressing and dragging.
#include "tests/views/ViewTestSupport.h"

#include "platform/views/controls/Slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ui;

namespace {

TEST(Slider, KnobPositionsGiveSteppedValuesInsideTheRange) {
    struct Case {
        double lower, upper;
        std::optional<double> step;
        double fraction;
        double value;
    };
    const std::vector<Case> cases{
        {0, 100, std::nullopt, 0.255, 25.5}, // continuous
        {0, 100, 5, 0.26, 25},               // nearest step
        {0, 100, 5, 0.28, 30},
        {0, 10, 3, 1, 9}, // the upper bound is not a whole step: the last step inside
        {0, 10, 3, 0.98, 9},
        {-1, 1, 0.5, 0.5, 0},
        {0, 100, 5, -3, 0}, // beyond the ends
        {0, 100, 5, 7, 100},
        {5, 5, 1, 0.7, 5}, // an empty range
    };
    for (const Case& c : cases) {
        const Slider slider(Binding<double>::constant(0), c.lower, c.upper, c.step);
        EXPECT_NEAR(slider.valueAt(c.fraction), c.value, 1e-9)
            << c.lower << "..." << c.upper << " at " << c.fraction;
    }
    const Slider slider(Binding<double>::constant(0), 10, 20);
    EXPECT_DOUBLE_EQ(slider.fractionOf(15), 0.5);
    EXPECT_DOUBLE_EQ(slider.fractionOf(40), 1);
    EXPECT_DOUBLE_EQ(Slider(Binding<double>::constant(0), 3, 3).fractionOf(3), 0);
}

TEST(Slider, PressingMovesTheKnobThereAndDraggingFollowsWithEditingReported) {
    auto value = std::make_shared<double>(0);
    auto editing = std::make_shared<std::vector<bool>>();
    const Binding<double> binding([value] { return *value; }, [value](double v) { *value = v; });
    TestHost t(Slider(binding, 0, 100, 10, [editing](bool e) { editing->push_back(e); }).frame(220, 20),
               {220, 20});
    // The knob's centre travels from 10 to 210: 200 points for the range.
    t.mouseDown({110, 10});
    t.flush();
    EXPECT_DOUBLE_EQ(*value, 50);
    EXPECT_EQ(*editing, std::vector<bool>{true});
    t.mouseDrag({172, 10});
    t.flush();
    EXPECT_DOUBLE_EQ(*value, 80); // 81 rounded to the step
    t.mouseUp({172, 10});
    t.flush();
    EXPECT_EQ(*editing, (std::vector<bool>{true, false}));
}

TEST(Slider, ADisabledSliderIgnoresThePointer) {
    auto value = std::make_shared<double>(20);
    const Binding<double> binding([value] { return *value; }, [value](double v) { *value = v; });
    TestHost t(Slider(binding, 0, 100).disabled().frame(220, 20), {220, 20});
    t.click(Point{200, 10});
    EXPECT_DOUBLE_EQ(*value, 20);
}

} // namespace
