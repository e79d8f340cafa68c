// The kit slider picker: option positions on the slider, the roll direction kept one main-queue
// turn behind, the layouts, and option lists it cannot place.
#include "trellis/values/TrellisSliderPicker.h"

#include "platform/views/controls/Slider.h"
#include "platform/views/core/TestHost.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tests for the slider picker, run against a shared Model whose binding records every write. The
// picker() helper builds a titled picker over that model, and the position and direction helpers
// are also checked directly. Each TestHost case then drives the picker with clicks, mouse moves,
// timed advances and queue flushes. The cases check the value written, the transition shown on the
// value text, the layouts' heights and rows, the compact box moving over the label, and how empty
// or unmatched option lists are handled.
const std::vector<std::string> sizes{"XS", "S", "M", "L", "XL"};

// Shared through a shared_ptr so that the binding's getter and setter closures and the test all
// read and change one model; writes lets a test tell whether the picker ever set the binding.
struct Model {
    std::string selection = "S";
    std::vector<std::string> writes;
};

// options defaults to the five sizes, and the identity title function shows each option as its own
// text, so tests can find values with findText.
ui::View picker(const std::shared_ptr<Model>& model, std::vector<std::string> options = sizes) {
    const ui::Binding<std::string> binding([model] { return model->selection; },
                                           [model](std::string v) {
                                               model->selection = v;
                                               model->writes.push_back(v);
                                           });
    return TrellisSliderPicker<std::string>::titled("Size", std::move(options), binding,
                                                    [](const std::string& s) { return s; });
}

TEST(TrellisSliderPickerDirection, CountsDownExactlyWhenTheLastChoiceStandsBeforeTheNewOne) {
    // S is at position 1 and L at 3, so the earlier choice stands before the new one and the count
    // runs down.
    EXPECT_TRUE(trellisSliderPickerTransition(sizes, std::string("S"), std::string("L")).countsDown());
    EXPECT_FALSE(trellisSliderPickerTransition(sizes, std::string("L"), std::string("S")).countsDown());
    // The reverse move still has a numeric transition; it just does not count down.
    EXPECT_TRUE(trellisSliderPickerTransition(sizes, std::string("L"), std::string("S")).isNumericText());
    EXPECT_FALSE(trellisSliderPickerTransition(sizes, std::string("M"), std::string("M")).countsDown());
    // A choice that is not an option has no position: no direction at all.
    EXPECT_FALSE(trellisSliderPickerTransition(sizes, std::string("XXL"), std::string("S")).isNumericText());
    EXPECT_EQ(trellisOptionPosition(sizes, std::string("L")), 3u);
    // With duplicates, the position is the first match: 4 is found at index 0, not 2.
    EXPECT_EQ(trellisOptionPosition(std::vector<int>{4, 7, 4}, 4), 0u) << "the first equal option";
}

TEST(TrellisSliderPicker, TheSliderWritesTheOptionAtItsPosition) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(picker(model), {400, 100});
    const ui::Rect track = t.frame(t.findType<ui::Slider>());
    ASSERT_GT(track.width(), 100);
    // The knob's centre travels from 10 points in to 10 points before the end: position 3 of 0...4.
    const ui::CGFloat x = track.minX() + 10 + (track.width() - 20) * 0.75;
    t.click(ui::Point{x, track.midY()});
    EXPECT_EQ(model->selection, "L");
    // Two points in lies left of where position 0's knob centre sits (ten points in), and the test
    // expects the first option, XS.
    t.click(ui::Point{track.minX() + 2, track.midY()});
    EXPECT_EQ(model->selection, "XS");
}

TEST(TrellisSliderPicker, TheLastChoiceFollowsOneTurnLaterSoEachChangeComparesWithTheOneBefore) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(picker(model), {400, 100});
    auto shownTransition = [&](const std::string& text) {
        const ui::Element* e = t.findText(text);
        return e ? e->environment()[ui::env::contentTransition] : ui::ContentTransition::identity();
    };
    // Two changes in one turn of the main queue: the second still compares with "S".
    model->selection = "L";
    // A fresh root plus updateIfNeeded renders without draining the main queue, so the deferred
    // update of the last choice has not run yet.
    t.host().setRoot(picker(model));
    t.host().updateIfNeeded();
    EXPECT_TRUE(shownTransition("L").countsDown());
    model->selection = "M";
    t.host().setRoot(picker(model));
    t.host().updateIfNeeded();
    EXPECT_TRUE(shownTransition("M").countsDown()) << "S stands before M";
    t.flush(); // the deferred updates land: the last choice is now M
    model->selection = "XS";
    t.host().setRoot(picker(model));
    t.host().updateIfNeeded();
    // After the flush the last choice is M at position 2, and XS at 0 does not stand after it, so
    // nothing counts down.
    EXPECT_FALSE(shownTransition("XS").countsDown());
}

TEST(TrellisSliderPicker, RegularIsAtLeastSeventyPointsTallAndCompactIsOneRow) {
    auto model = std::make_shared<Model>();
    // fixedSize(false, true) lets the height take its ideal value instead of filling the 200-point
    // host, so the measured height reflects the layout.
    ui::TestHost regular(picker(model).fixedSize(false, true), {400, 200});
    EXPECT_GE(regular.frame(regular.root()).height(), 70);
    ui::TestHost compact(
        picker(model)
            .modifier(trellisSliderPickerLayout(TrellisSliderPickerLayout::compact(50, false)))
            .fixedSize(false, true),
        {400, 200});
    EXPECT_LT(compact.frame(compact.root()).height(), 70);
    compact.flush();
    const ui::Rect track = compact.frame(compact.findType<ui::Slider>());
    // One row means the slider's centre line matches the label's within a point.
    EXPECT_NEAR(track.midY(), compact.frame(compact.findText("Size")).midY(), 1);
}

TEST(TrellisSliderPicker, TheMovingCompactBoxTakesTheLabelsPlaceWhileTheSliderIsHoveredOrDragged) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(
        picker(model).modifier(trellisSliderPickerLayout(TrellisSliderPickerLayout::compact(50, true))),
        {400, 100});
    t.flush();
    ASSERT_NE(t.findText("Size"), nullptr);
    const ui::Rect box = t.frame(t.findText("S"));
    EXPECT_GT(box.minX(), 300) << "the value stands after the slider";
    const ui::Rect track = t.frame(t.findType<ui::Slider>());
    t.moveMouse({track.midX(), track.midY()});
    // 0.3 s is under the half-second rest; the next 0.4 s brings the total to 0.7 s, past it.
    t.advance(0.3);
    EXPECT_NE(t.findText("Size"), nullptr) << "not yet: the hover must rest half a second";
    t.advance(0.4);
    t.advance(0.5); // the move's animation
    EXPECT_EQ(t.findText("Size"), nullptr);
    ASSERT_NE(t.findText("S"), nullptr);
    EXPECT_LT(t.frame(t.findText("S")).minX(), 100) << "the value stands where the label was";
    EXPECT_GT(t.frame(t.findType<ui::Slider>()).width(), track.width()) << "the slider takes the row";
    // (5, 95) lies outside the track, which ends the hover.
    t.moveMouse({5, 95});
    t.advance(0.5);
    EXPECT_NE(t.findText("Size"), nullptr) << "leaving is not delayed";

    // Dragging moves it without waiting.
    const ui::Rect again = t.frame(t.findType<ui::Slider>());
    t.mouseDown({again.midX(), again.midY()});
    t.flush();
    // 0.3 s is shorter than the hover rest, so the label being gone shows a drag needs no delay.
    t.advance(0.3);
    EXPECT_EQ(t.findText("Size"), nullptr);
    t.mouseUp({again.midX(), again.midY()});
}

TEST(TrellisSliderPicker, NoOptionsShowNoSliderAndAStraySelectionSitsAtTheStart) {
    auto model = std::make_shared<Model>();
    // With no options the slider is absent, yet the bound selection S is still shown as text.
    ui::TestHost empty(picker(model, {}), {400, 100});
    EXPECT_EQ(empty.findType<ui::Slider>(), nullptr);
    EXPECT_NE(empty.findText("S"), nullptr);
    model->selection = "XXL";
    ui::TestHost stray(picker(model), {400, 100});
    EXPECT_NE(stray.findType<ui::Slider>(), nullptr);
    EXPECT_NE(stray.findText("XXL"), nullptr);
    // Neither picker set the binding, so an unmatched selection is shown as it is rather than
    // replaced by an option.
    EXPECT_TRUE(model->writes.empty());
}

} // namespace
