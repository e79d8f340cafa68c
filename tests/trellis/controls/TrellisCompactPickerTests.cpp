// The kit's compact picker: the menu presentation (a borderless pop-up without a title) and the
// segmented one (segments from the children's identities, the knob on the chosen one, dividers,
// the knob's corners, its luminosity blending, and its sliding over the dividers).
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Picker.h"
#include "platform/views/controls/Toggle.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"
#include "trellis/controls/TrellisCompactPicker.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ui::View;

namespace {

enum class IconSize { small, medium, large, huge };

class RecordingPresenter final : public ui::PresentationHost {
  public:
    struct Shown final : ui::PresentedMenu {
        void dismiss() override {}
        bool isOpen() const override { return false; }
    };
    std::shared_ptr<ui::PresentedSheet> presentSheet(ui::SheetRequest) override { return nullptr; }
    std::shared_ptr<ui::PresentedMenu> presentMenu(ui::MenuRequest request) override {
        requests.push_back(std::move(request));
        return std::make_shared<Shown>();
    }
    std::vector<ui::MenuRequest> requests;
};

/// Three sizes and (unless `endsWithOther` is off) one child whose identity is not a size, in a
/// picker at the top right.
struct SizePicker final : ui::Component<SizePicker> {
    std::shared_ptr<IconSize> observed;
    IconSize initial = IconSize::medium;
    bool endsWithOther = true;
    View body(ui::Context& cx) const {
        auto size = cx.state<IconSize>("size", initial);
        *observed = size.get();
        const TrellisCompactPicker picker(size.binding(), [withOther = endsWithOther] {
            ui::ViewList children{ui::Text::verbatim("Small").id(IconSize::small),
                                  ui::Text::verbatim("Medium").id(IconSize::medium),
                                  ui::Text::verbatim("Large").id(IconSize::large)};
            if (withOther)
                children.push_back(ui::Text::verbatim("Other").id(std::string("other")));
            return ui::Group(std::move(children));
        });
        return ui::VStack({ui::HStack({ui::Spacer(), picker}), ui::Spacer()}).padding(20);
    }
};

class CompactPickerTest : public ::testing::Test {
  protected:
    void show(TrellisCompactPickerStyle style, std::vector<ui::AnyModifier> modifiers = {},
              IconSize initial = IconSize::medium, bool endsWithOther = true) {
        View root = View(SizePicker{.observed = observed, .initial = initial, .endsWithOther = endsWithOther})
                        .modifier(trellisCompactPickerStyle(style));
        for (const ui::AnyModifier& m : modifiers)
            root = root.modifier(m);
        t = std::make_unique<ui::TestHost>(root, ui::Size{500, 200});
        t->host().setPresentationHost(&presenter);
        t->flush();
    }
    std::vector<ui::Element*> segments() const {
        return t->findAllOfType(typeid(TrellisCompactPicker::SegmentedKnob));
    }
    ui::Element* segment(const std::string& title) const {
        for (ui::Element* s : segments())
            for (const ui::Element* e = t->findText(title); e; e = e->parent())
                if (e == s)
                    return s;
        return nullptr;
    }
    /// The segments that draw a fill (the knob, or the hover highlight).
    std::vector<ui::Element*> filledSegments() {
        std::vector<ui::Element*> filled;
        for (ui::Element* s : segments())
            for (const ui::dl::Command& c : t->commandsOf(s))
                if (std::holds_alternative<ui::dl::FillPath>(c)) {
                    filled.push_back(s);
                    break;
                }
        return filled;
    }
    std::optional<ui::Path> knobClip(ui::Element* knob) {
        for (const ui::dl::Command& c : t->commandsOf(knob))
            if (const auto* clip = std::get_if<ui::dl::PushClip>(&c))
                return clip->path;
        return std::nullopt;
    }

    std::shared_ptr<IconSize> observed = std::make_shared<IconSize>();
    RecordingPresenter presenter;
    std::unique_ptr<ui::TestHost> t;
};

TEST_F(CompactPickerTest, TheMenuStyleIsABorderlessPopUpWithoutATitleThatWritesTheChoice) {
    show(TrellisCompactPickerStyle::menu);
    ASSERT_NE(t->findType<ui::Picker>(), nullptr);
    EXPECT_TRUE(segments().empty());
    const ui::Element* button = t->findType<ui::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->environment()[ui::env::buttonStyle], ui::AnyButtonStyle::borderless());
    EXPECT_TRUE(button->environment()[ui::env::labelsHidden]);
    // The box around the borderless button stands the kit's minimum height, reaching 4 points past
    // the picker's slot on each side.
    EXPECT_EQ(t->frame(t->findType<TrellisCompactPicker>()).height(), 30);
    EXPECT_LT(t->frame(button).height(), 30);
    t->click(button);
    ASSERT_EQ(presenter.requests.size(), 1u);
    EXPECT_EQ(presenter.requests[0].items.size(), 4u);
    EXPECT_EQ(presenter.requests[0].checkedIndex, 1u);
    presenter.requests[0].onChoose(3); // not a size: nothing is written
    t->flush();
    EXPECT_EQ(*observed, IconSize::medium);
    presenter.requests[0].onChoose(2);
    t->flush();
    EXPECT_EQ(*observed, IconSize::large);
}

TEST_F(CompactPickerTest, SegmentsAreTheChildrenWhoseIdentityIsAValueAndAClickChoosesOne) {
    show(TrellisCompactPickerStyle::segmented);
    ASSERT_EQ(segments().size(), 3u);
    EXPECT_EQ(t->findText("Other"), nullptr);
    EXPECT_EQ(filledSegments(), std::vector<ui::Element*>{segment("Medium")});
    // Every segment is at least the minimum height, the label area 8 points less.
    for (ui::Element* s : segments())
        EXPECT_EQ(t->frame(s).height(), 30);

    t->click(segment("Large"));
    EXPECT_EQ(*observed, IconSize::large);
    // The knob sets off from the old segment: drawn moved towards it while the spring runs.
    t->advance(0.02);
    const auto moved = [&] {
        for (const ui::dl::Command& c : t->commandsOf(segment("Large")))
            if (const auto* push = std::get_if<ui::dl::PushTransform>(&c))
                return push->transform.tx < 0;
        return false;
    };
    EXPECT_TRUE(moved());
    t->advance(1);
    EXPECT_FALSE(moved());
    t->moveMouse({0, 0}); // away, so no hover highlight remains
    t->advance(1);
    EXPECT_EQ(filledSegments(), std::vector<ui::Element*>{segment("Large")});
}

TEST_F(CompactPickerTest, ASelectionMatchingNoChildShowsNoKnob) {
    show(TrellisCompactPickerStyle::segmented, {}, IconSize::huge);
    EXPECT_EQ(segments().size(), 3u);
    EXPECT_TRUE(filledSegments().empty());
}

// A divider follows every segment whose value differs from the last child's identity: when the
// last child is a segment, none follows it; when it is a child that is no value, one does.
TEST_F(CompactPickerTest, DividersFollowTheSegmentsThatAreNotTheLastChild) {
    show(TrellisCompactPickerStyle::segmented, {}, IconSize::medium, false);
    EXPECT_EQ(t->findAllOfType(typeid(ui::DividerNode)).size(), 2u);
    const auto dividers = t->findAllOfType(typeid(ui::DividerNode));
    EXPECT_LT(t->frame(dividers.back()).maxX(), t->frame(segment("Large")).minX());
    show(TrellisCompactPickerStyle::segmented);
    EXPECT_EQ(t->findAllOfType(typeid(ui::DividerNode)).size(), 3u);
    EXPECT_GE(t->frame(t->findAllOfType(typeid(ui::DividerNode)).back()).minX(),
              t->frame(segment("Large")).maxX());
    show(TrellisCompactPickerStyle::segmented, {trellisHasDividers(false)});
    EXPECT_EQ(t->findAllOfType(typeid(ui::DividerNode)).size(), 0u);
}

TEST_F(CompactPickerTest, TheKnobsCornersShrinkByTwoWhileBorderedOrHovered) {
    struct Case {
        const char* name;
        std::vector<ui::AnyModifier> modifiers;
        bool hover;
        ui::CGFloat radius;
    };
    const std::vector<Case> cases = {
        {"bordered", {}, false, 6},
        {"borderless", {trellisIsBordered(false)}, false, 8},
        {"borderless, hovered", {trellisIsBordered(false)}, true, 6},
        {"small radii never go below zero", {trellisCompactButtonCornerRadius(1)}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(TrellisCompactPickerStyle::segmented, c.modifiers);
        ui::Element* knob = segment("Medium");
        ASSERT_NE(knob, nullptr);
        if (c.hover) {
            t->hover(segment("Small"));
            t->advance(1);
        }
        const ui::Element* button =
            t->findAll([&](const ui::Element& e) {
                 return e.node().viewType() == typeid(ui::Button) &&
                        t->frame(knob).contains({t->frame(&e).midX(), t->frame(&e).midY()});
             }).at(0);
        const std::optional<ui::Path> clip = knobClip(knob);
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(*clip, ui::Path::roundedRect(t->frame(button), ui::RectangleCornerRadii::all(c.radius),
                                               ui::CornerStyle::continuous));
    }
}

/// How many fills a segment draws inside a luminosity layer, and how many outside one.
struct BlendedFills {
    int luminosity = 0, plain = 0;
    friend bool operator==(const BlendedFills&, const BlendedFills&) = default;
};
BlendedFills blendedFills(const std::vector<ui::dl::Command>& commands) {
    BlendedFills counts;
    std::vector<bool> blended{false};
    for (const ui::dl::Command& c : commands) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&c))
            blended.push_back(blended.back() || layer->blendMode == ui::BlendMode::luminosity);
        else if (std::holds_alternative<ui::dl::PushClip>(c) || std::holds_alternative<ui::dl::PushMask>(c) ||
                 std::holds_alternative<ui::dl::PushTransform>(c))
            blended.push_back(blended.back());
        else if (std::holds_alternative<ui::dl::Pop>(c) && blended.size() > 1)
            blended.pop_back();
        else if (std::holds_alternative<ui::dl::FillPath>(c))
            ++(blended.back() ? counts.luminosity : counts.plain);
    }
    return counts;
}

TEST_F(CompactPickerTest, TheKnobBlendsItsFillAndItsHoverBrighteningByLuminosity) {
    show(TrellisCompactPickerStyle::segmented);
    t->moveMouse({0, 0});
    t->advance(1);
    EXPECT_EQ(blendedFills(t->commandsOf(segment("Medium"))), (BlendedFills{1, 0})) << "at rest";
    // Over the knob: the picker is hovered too, so the fill is the plain background at 0.8 and the
    // brightening over it blends.
    t->hover(segment("Medium"));
    t->advance(1);
    EXPECT_EQ(blendedFills(t->commandsOf(segment("Medium"))), (BlendedFills{1, 1})) << "hovered";
}

TEST_F(CompactPickerTest, TheSlidingKnobPassesOverTheDividers) {
    show(TrellisCompactPickerStyle::segmented, {}, IconSize::large);
    t->click(segment("Small")); // the knob slides left, across the dividers between the segments
    t->advance(0.05);
    t->displayList(); // draws, recording where each element's commands fall
    const ui::Element* knobSegment = segment("Small");
    const auto [knobFirst, knobEnd] = knobSegment->drawnCommands();
    ASSERT_LT(knobFirst, knobEnd);
    const std::vector<ui::Element*> dividers = t->findAllOfType(typeid(ui::DividerNode));
    ASSERT_EQ(dividers.size(), 3u);
    for (const ui::Element* divider : dividers) {
        const auto [first, end] = divider->drawnCommands();
        EXPECT_LT(first, end) << "the divider draws";
        EXPECT_LE(end, knobFirst) << "every divider is drawn before (under) the knob's segment";
    }
    // The segments still take the clicks.
    t->click(segment("Medium"));
    EXPECT_EQ(*observed, IconSize::medium);
}

} // namespace
