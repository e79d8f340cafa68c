// The kit slider: arrow-key stepping and clamping, the key monitor's life while the text box is
// open, the layouts, the hover debounce on the virtual clock and the numeric roll's direction.
#include "trellis/values/TrellisSlider.h"

#include "platform/appkit/events/Event.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/views/animation/ContentTransition.h"
#include "platform/views/controls/Slider.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using appkit::Event;
using appkit::EventModifierFlags;
using ui::CGFloat;
using Stepping = TrellisSliderStepping<double>;

namespace {

// Virtual key codes for the keys the tests press; the stepping cases also use 123 and 0 as keys
// the slider must leave alone.
constexpr std::uint16_t upArrow = 126, downArrow = 125, returnKey = 36;
// The raw bit masks of the modifiers, so a case can combine them with | and pass them as one flag
// word.
const std::uint64_t shift = EventModifierFlags::shift().rawValue,
                    option = EventModifierFlags::option().rawValue;

// A vertical arrow moves by the unit, or by 1 without a step; Shift multiplies it by 10 and Option
// by 0.1, and the two factors multiply, so step 5 with both gives 5 × 10 × 0.1 = 5. Any other key
// or modifier returns no value, and the event passes on.
TEST(TrellisSliderStepping, ArrowKeysStepByTheUnitTimesTheModifierFactor) {
    struct Case {
        const char* name;
        // No step means a unit of 1, as the cases show: 50 goes to 51, 60 or 50.1.
        std::optional<double> step;
        std::uint16_t key;
        std::uint64_t flags;
        double from;
        // No value means afterKey did not claim the key.
        std::optional<double> to;
    };
    const std::vector<Case> cases{
        {"no step, up", std::nullopt, upArrow, 0, 50, 51},
        {"no step, Shift", std::nullopt, upArrow, shift, 50, 60},
        {"no step, Option", std::nullopt, upArrow, option, 50, 50.1},
        {"step 5, down", 5, downArrow, 0, 50, 45},
        {"step 5, Shift", 5, upArrow, shift, 0, 50},
        {"step 5, Shift and Option", 5, upArrow, shift | option, 0, 5},
        {"step 5, Command is no factor", 5, upArrow, EventModifierFlags::command().rawValue, 0, 5},
        {"left arrow passes", 5, 123, 0, 0, std::nullopt},
        {"a letter passes", 5, 0, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both clamp flags are off over 0...100, so only the stepping shapes the result.
        const Stepping stepping{c.step, false, false, 0, 100};
        const auto result = stepping.afterKey(c.from, c.key, c.flags);
        // The presence of a result must match first; only then is it safe to dereference it below.
        ASSERT_EQ(result.has_value(), c.to.has_value());
        if (c.to) {
            // A tolerance is needed because 50 + 0.1 has no exact binary value.
            EXPECT_NEAR(*result, *c.to, 1e-9);
        }
    }
}

// Each flag clamps only its own end of 0...100: the upper flag caps 120 at 100, the lower lifts −5
// to 0, and a side without its flag lets the value pass unchanged.
TEST(TrellisSliderStepping, TheClampFlagsKeepValuesInTheRangeOnTheirSidesOnly) {
    struct Case {
        bool upper, lower;
        double value, result;
    };
    const std::vector<Case> cases{
        {true, true, 120, 100}, {true, true, -5, 0},     {true, false, 120, 100},  {true, false, -5, -5},
        {false, true, -5, 0},   {false, true, 120, 120}, {false, false, 120, 120}, {false, false, -5, -5},
    };
    for (const Case& c : cases) {
        const Stepping stepping{1.0, c.upper, c.lower, 0, 100};
        EXPECT_EQ(stepping.clamped(c.value), c.result) << c.upper << c.lower << " " << c.value;
    }
    // The lower bound holds against the down arrow; without flags the up arrow goes past the top.
    EXPECT_EQ((Stepping{1.0, false, true, 0, 100}.afterKey(0, downArrow, 0)), 0);
    // 100 + 1 = 101: without flags, afterKey does not hold the value to the range.
    EXPECT_EQ((Stepping{1.0, false, false, 0, 100}.afterKey(100, upArrow, 0)), 101);
}

// number(1) formats with one fraction digit, and −0.01 rounds to "0.0" with no minus sign. Parsing
// trims surrounding spaces, but text with a trailing unit, empty text and "inf" all give no value.
TEST(TrellisSliderFormat, NumbersFormatAndParseBack) {
    const auto format = TrellisSliderFormat<double>::number(1);
    EXPECT_EQ(format.format(12.34), "12.3");
    EXPECT_EQ(format.format(-0.01), "0.0");
    EXPECT_EQ(format.parse(" 7.5 "), 7.5);
    EXPECT_FALSE(format.parse("7.5 px"));
    EXPECT_FALSE(format.parse(""));
    EXPECT_FALSE(format.parse("inf"));

    // Any style with format and a throwing parse: a failed parse reads as no value.
    struct Percent {
        // The int cast cuts off the fraction, so 40.9 would also show as "40 %".
        std::string format(double v) const { return std::to_string(int(v)) + " %"; }
        // Throws on empty text, and std::stod throws on text it cannot read; of() must turn either
        // throw into an empty result.
        double parse(const std::string& text) const {
            if (text.empty())
                throw std::invalid_argument("empty");
            return std::stod(text);
        }
    };
    // of() adapts any type that has format and parse members into the slider's format.
    const auto adapted = TrellisSliderFormat<double>::of(Percent{});
    EXPECT_EQ(adapted.format(40), "40 %");
    EXPECT_EQ(adapted.parse("12"), 12);
    EXPECT_FALSE(adapted.parse(""));
}

// The content builder receives the value's view and returns what the text box shows, here a sign
// in front of the number; the sign must end to the left of where the number starts.
TEST(TrellisSliderContent, TheContentBuilderDecoratesTheValueInTheTextBox) {
    // The value is shared so the binding's getter and setter, which are copied into the view, all
    // reach the same double.
    auto value = std::make_shared<double>(3);
    const ui::Binding<double> binding([value] { return *value; }, [value](double v) { *value = v; });
    // Title, binding, range 0...10, step 1, whole-number format, both clamp flags, then the
    // content builder.
    ui::TestHost t(TrellisSlider<double>::titled(std::string("Gain"), binding, 0, 10, 1,
                                                 TrellisSliderFormat<double>::number(0), true, true,
                                                 [](ui::View valueView) {
                                                     return ui::HStack({ui::Text::verbatim("×"), valueView});
                                                 }),
                   {400, 100});
    const ui::Element* sign = t.findText("×");
    const ui::Element* number = t.findText("3");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_LT(t.frame(sign).maxX(), t.frame(number).minX());
    EXPECT_NE(t.findText("Gain"), nullptr);
}

/// The caller of one slider: its value, and whether the slider is shown at all.
struct Model {
    // 50 sits mid-range in Caller's 0...100, so steps can go both ways, and the tests locate the
    // text box by the text "50".
    double value = 50;
    bool shown = true;
};

/// The caller's view: shows a slider bound to the model and is rebuilt whenever the slider
/// writes, as a view owning the value in its state would be.
class Caller final : public ui::Component<Caller> {
  public:
    Caller(std::shared_ptr<Model> model, bool clampsUpper, bool clampsLower)
        : model_(std::move(model)), clampsUpper_(clampsUpper), clampsLower_(clampsLower) {}
    // Writes go to the shared model; the revision state is bumped on each write so the component
    // is rebuilt with the new value.
    ui::View body(ui::Context& cx) const {
        auto revision = cx.state<int>("revision", 0);
        const auto model = model_;
        const ui::Binding<double> binding([model] { return model->value; },
                                          [model, revision](double v) {
                                              model->value = v;
                                              revision.set(revision.get() + 1);
                                          });
        // Range 0...100, step 5, whole numbers, the clamp flags as given, no content builder, and
        // "%" as the trailing unit.
        return TrellisSlider<double>::titled("Opacity", binding, 0, 100, 5,
                                             TrellisSliderFormat<double>::number(0), clampsUpper_,
                                             clampsLower_, std::nullopt, ui::Text::verbatim("%"));
    }

  private:
    std::shared_ptr<Model> model_;
    bool clampsUpper_, clampsLower_;
};

class TrellisSliderTest : public ::testing::Test {
  protected:
    ui::View slider(const std::shared_ptr<Model>& model, bool clampsUpper = true,
                    bool clampsLower = true) const {
        // Caller converts to a ui::View, so each call builds a fresh slider on the same model.
        return Caller(model, clampsUpper, clampsLower);
    }
    /// A key-down event through the application's local monitors; true when it came out.
    static bool keyPassesThrough(std::uint16_t keyCode, std::uint64_t flags = 0) {
        // process returns the event when no local monitor consumed it, so has_value means the key
        // went past the slider's monitor.
        return appkit::EventMonitors::process(
                   Event::keyEvent({.keyCode = keyCode, .modifierFlags = EventModifierFlags{flags}}))
            .has_value();
    }
    // Captured when the fixture is built, so each test compares against the monitors already
    // installed rather than against zero.
    std::size_t monitorsBefore = EventMonitorManager::shared().monitors.size();
};

// Clicking the shown value installs one key monitor. The monitor takes the arrows and lets Return
// through to the field, and closing the field removes the monitor again.
TEST_F(TrellisSliderTest, TheTextBoxOpensOnAClickStepsWithArrowsAndClosesOnReturn) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(slider(model), {400, 100});
    EXPECT_TRUE(keyPassesThrough(upArrow)) << "no monitor while the value only shows";
    t.click(t.findText("50"));
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore + 1);
    // Shift with up: 50 + 5 × 10 = 100, exactly at the clamped top.
    EXPECT_FALSE(keyPassesThrough(upArrow, shift)) << "the arrow is the slider's";
    // The write through the binding takes effect only once the host flushes.
    t.flush();
    EXPECT_EQ(model->value, 100); // 50 + 5 × 10, at the clamped top
    // A plain down arrow: 100 − 5 = 95.
    EXPECT_FALSE(keyPassesThrough(downArrow));
    t.flush();
    EXPECT_EQ(model->value, 95);
    EXPECT_TRUE(keyPassesThrough(returnKey)) << "Return reaches the field";
    t.key(returnKey);
    // Time for the field to close before the monitor count is checked.
    t.advance(0.2);
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore);
    EXPECT_NE(t.findText("95"), nullptr) << "the accepted value shows";
    EXPECT_TRUE(keyPassesThrough(upArrow));
    EXPECT_EQ(model->value, 95);
}

TEST_F(TrellisSliderTest, TypedValuesAreClampedAsTheFlagsSayWhenReturnCommitsThem) {
    struct Case {
        const char* name;
        bool clampsUpper, clampsLower;
        std::string typed;
        double value;
    };
    // Typed text is clamped only at the ends whose flag is set, and 42 is not snapped to a
    // multiple of 5. "abc" fails to parse, so the model keeps 50.
    const std::vector<Case> cases{
        {"both flags, above", true, true, "150", 100},
        {"upper only, above", true, false, "150", 100},
        {"upper only, below stays", true, false, "-5", -5},
        {"lower only, below", false, true, "-5", 0},
        {"no flags, above stays", false, false, "150", 150},
        {"between steps stays as typed", true, true, "42", 42},
        {"not a number keeps the value", true, true, "abc", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<Model>();
        ui::TestHost t(slider(model, c.clampsUpper, c.clampsLower), {400, 100});
        t.click(t.findText("50"));
        // Key code 0 with the character "a" and Command selects the field's text, so the typing
        // replaces "50".
        t.key(0, "a", ui::ModifierFlags::command()); // select all
        for (char ch : c.typed)
            t.key(0xffff, std::string(1, ch));
        t.key(returnKey);
        // Return commits, and the close needs time on the virtual clock.
        t.advance(0.2);
        EXPECT_EQ(model->value, c.value);
        EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore) << "the field closed";
    }
}

// Losing focus commits the typed value the same way Return does, including the clamp: 150 becomes
// 100.
TEST_F(TrellisSliderTest, TheTypedValueIsCommittedWhenTheFocusLeavesTheField) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(slider(model), {400, 100});
    t.click(t.findText("50"));
    t.key(0, "a", ui::ModifierFlags::command()); // select all
    for (char ch : std::string("150"))
        t.key(0xffff, std::string(1, ch));
    t.flush();
    EXPECT_EQ(model->value, 50) << "nothing is written while typing";
    // Clearing the focused element is what triggers the commit here.
    t.host().setFocusedElement(nullptr);
    t.advance(0.2);
    EXPECT_EQ(model->value, 100) << "committed, clamped as on Return";
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore) << "the field closed";
    EXPECT_NE(t.findText("100"), nullptr);
}

// Dragging the track while the field is open writes the slider's value and also closes the field
// and removes its monitor.
TEST_F(TrellisSliderTest, DraggingTheSliderClosesTheOpenField) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(slider(model), {400, 100});
    t.click(t.findText("50"));
    ASSERT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore + 1);
    const ui::Rect track = t.frame(t.findType<ui::Slider>());
    // The drag goes from just inside the left end to just inside the right end, which lands on the
    // top of the range, 100.
    t.drag({track.minX() + 10, track.midY()}, {track.maxX() - 10, track.midY()});
    t.advance(0.2);
    EXPECT_EQ(model->value, 100);
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore);
    EXPECT_NE(t.findText("100"), nullptr);
}

// The monitor must be removed when the slider leaves the tree, and also when the field closes
// after the caller rebuilt the slider.
TEST_F(TrellisSliderTest, TheMonitorGoesWhenTheSliderDisappearsOrAfterItsCallerRebuilds) {
    auto model = std::make_shared<Model>();
    {
        ui::TestHost t(slider(model), {400, 100});
        t.click(t.findText("50"));
        ASSERT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore + 1);
        // Replacing the root takes the slider out of the tree, and its monitor must go with it.
        t.setRoot(ui::Text::verbatim("gone"));
        t.flush();
        EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore);
        EXPECT_TRUE(keyPassesThrough(upArrow));
    }
    // The caller builds its view again (a new slider value) while the field is open: closing the
    // field still finds and removes the monitor it installed.
    ui::TestHost t(slider(model), {400, 100});
    t.click(t.findText("50"));
    // The slider is rebuilt while its field is still open.
    t.setRoot(slider(model));
    t.flush();
    t.key(returnKey);
    t.advance(0.2);
    EXPECT_EQ(EventMonitorManager::shared().monitors.size(), monitorsBefore);
    EXPECT_TRUE(keyPassesThrough(upArrow));
    // The field still holds "50", so committing it leaves the value unchanged.
    EXPECT_EQ(model->value, 50);
}

TEST_F(TrellisSliderTest, TheRegularLayoutPutsTheSliderOnASecondRowInsetByThePadding) {
    auto model = std::make_shared<Model>();
    // A width of 400 with the height left at the ideal size, so the two-row height shows.
    ui::TestHost t(slider(model).frame(400, std::nullopt).fixedSize(false, true), {400, 200});
    const ui::Rect control = t.frame(t.root());
    EXPECT_GE(control.height(), 70);
    const ui::Rect label = t.frame(t.findText("Opacity")), value = t.frame(t.findText("50"));
    const ui::Rect track = t.frame(t.findType<ui::Slider>());
    EXPECT_NEAR(label.midY(), value.midY(), 1) << "label and value share the first row";
    EXPECT_GT(value.minX(), 300) << "the text box at the trailing side";
    EXPECT_GT(track.minY(), label.maxY());
    // Padding of 8 on each side: the track runs from 8 to 400 − 8 = 392.
    EXPECT_EQ(track.minX(), 8);
    EXPECT_EQ(track.maxX(), 392);
}

TEST_F(TrellisSliderTest, CompactLayoutsShareOneRowAndAFixedBoxWidthHolds) {
    auto model = std::make_shared<Model>();
    // compact(80, false) keeps the label, slider and text box in one row, with the box fixed at 80
    // wide.
    ui::TestHost t(slider(model).modifier(trellisSliderLayout(TrellisSliderLayout::compact(80, false))),
                   {400, 100});
    t.flush(); // the measured width reaches the row
    const ui::Rect track = t.frame(t.findType<ui::Slider>());
    const ui::Rect label = t.frame(t.findText("Opacity"));
    EXPECT_NEAR(track.midY(), label.midY(), 1);
    // The text box: 80 wide, beside the slider; the two take at most 70 % of 400, trailing.
    const ui::Element* valueText = t.findText("50");
    const ui::Element* box = valueText;
    // Walks up from the text to the first ancestor at least 79 wide, which is the box itself,
    // since the text alone is narrower.
    while (box && t.frame(box).width() < 79)
        box = box->parent();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(t.frame(box).width(), 80);
    // 400 − 8 padding − 280 (70 % of 400) = 112, less half a point of rounding tolerance.
    EXPECT_GE(track.minX(), 400 - 8 - 280 - 0.5);
    // With a single row the control stays lower than the two-row layout's 70.
    EXPECT_LT(t.frame(t.root()).height(), 70);
}

TEST_F(TrellisSliderTest, TheMovingBoxTakesTheLabelsPlaceAfterTheHoverDebounceOrAtOnceWhenDragged) {
    auto model = std::make_shared<Model>();
    // compact(60, true) lets the text box move into the label's place.
    ui::TestHost t(slider(model).modifier(trellisSliderLayout(TrellisSliderLayout::compact(60, true))),
                   {400, 100});
    t.flush();
    ASSERT_NE(t.findText("Opacity"), nullptr);
    const ui::Rect track = t.frame(t.findType<ui::Slider>());
    t.moveMouse({track.midX(), track.midY()});
    // 0.3 s is still under the half-second debounce.
    t.advance(0.3);
    EXPECT_NE(t.findText("Opacity"), nullptr) << "not yet: the hover must rest half a second";
    // This brings the rest to 0.7 s, past the debounce.
    t.advance(0.4);
    t.advance(0.5); // the move's animation
    EXPECT_EQ(t.findText("Opacity"), nullptr);
    ASSERT_NE(t.findText("50"), nullptr);
    EXPECT_LT(t.frame(t.findText("50")).minX(), 100) << "the value stands where the label was";
    // Moving to the window's corner leaves the slider.
    t.moveMouse({5, 95});
    t.advance(0.5);
    EXPECT_NE(t.findText("Opacity"), nullptr) << "leaving is not delayed";

    // Dragging moves it without waiting.
    const ui::Rect again = t.frame(t.findType<ui::Slider>());
    // Pressing on the track moves the box at once; the 0.3 s that follows is shorter than the
    // debounce, so the hover cannot be the cause.
    t.mouseDown({again.midX(), again.midY()});
    t.flush();
    t.advance(0.3);
    EXPECT_EQ(t.findText("Opacity"), nullptr);
    t.mouseUp({again.midX(), again.midY()});
}

TEST_F(TrellisSliderTest, TheShownNumberRollsByComparisonWithThePreviousValueAndDimsWhenDisabled) {
    auto model = std::make_shared<Model>();
    ui::TestHost t(slider(model), {400, 100});
    // Where the entering tens digit is drawn, against the top of the new number, halfway in.
    auto enteringDigitOffset = [&](double to, const std::string& digit) -> std::optional<CGFloat> {
        model->value = to;
        t.setRoot(slider(model));
        t.flush();
        t.advance(0.04);
        const ui::Element* number = t.findText(std::to_string(int(to)));
        if (!number)
            return std::nullopt;
        std::optional<CGFloat> offset;
        for (const auto& c : t.displayList().commands)
            if (auto* text = std::get_if<ui::dl::DrawText>(&c); text && text->layout->request.text == digit)
                offset = text->origin.y - t.frame(number).minY();
        // Lets the transition finish so the next measurement starts from a value at rest.
        t.advance(1);
        return offset;
    };
    ASSERT_NE(t.findText("50"), nullptr);
    EXPECT_TRUE(t.findText("50")->environment()[ui::env::contentTransition].isNumericText());
    // The previous value is kept one main-queue turn, so the change compares old and new: a
    // greater value is shown with the transition told it counts down (its digits come from
    // above), a smaller one with the transition counting up (from below).
    const auto up = enteringDigitOffset(60, "6");
    ASSERT_TRUE(up);
    // 50 → 60: the entering "6" sits above the number's top, so the offset is negative.
    EXPECT_LT(*up, 0);
    const auto down = enteringDigitOffset(40, "4");
    ASSERT_TRUE(down);
    // 60 → 40: the entering "4" comes from below, so the offset is positive.
    EXPECT_GT(*down, 0);

    // A disabled slider must draw inside a layer at opacity 0.5.
    ui::TestHost disabled(slider(model).disabled(), {400, 100});
    bool dimmed = false;
    for (const auto& c : disabled.displayList().commands)
        if (auto* layer = std::get_if<ui::dl::PushLayer>(&c); layer && layer->opacity == 0.5)
            dimmed = true;
    EXPECT_TRUE(dimmed);
}

} // namespace
