/*
 * Checks the ready-made presentation settings: hover and force-touch popover triggers, styled and
 * empty popover shades, and sheet and popover modal styles. It reads each value through its typed
 * accessor, which returns null for the other kind.
 */
#include "trellis/foundation/TrellisModalStyle.h"
#include "trellis/foundation/TrellisPopoverShade.h"
#include "trellis/foundation/TrellisPopoverTrigger.h"

#include <gtest/gtest.h>

namespace {

TEST(PresentationSettings, ReadyMadeValuesCarryTheKitDefaults) {
    const TrellisPopoverTrigger hover = TrellisPopoverTrigger::hover();
    ASSERT_NE(hover.asHover(), nullptr);
    EXPECT_EQ(hover.asForceTouch(), nullptr);
    EXPECT_EQ(hover.asHover()->showDelay, 0.5);
    EXPECT_EQ(hover.asHover()->hideDelay, 0.5);
    EXPECT_EQ(hover.asHover()->throttleDelay, 0.5);

    const TrellisPopoverTrigger press = TrellisPopoverTrigger::forceTouch();
    ASSERT_NE(press.asForceTouch(), nullptr);
    EXPECT_EQ(press.asForceTouch()->threshold, 0.5);
    // The ready-made force-touch trigger carries no gesture callback.
    EXPECT_FALSE(press.asForceTouch()->onGesture);

    const TrellisPopoverShade shade = TrellisPopoverShade::styled();
    ASSERT_NE(shade.style(), nullptr);
    EXPECT_EQ(*shade.style(), ui::AnyShapeStyle::secondary());
    // none has no style at all, unlike styled, which defaults to secondary.
    EXPECT_EQ(TrellisPopoverShade::none().style(), nullptr);
    EXPECT_EQ(*TrellisPopoverShade::styled(ui::Color::red()).style(), ui::AnyShapeStyle(ui::Color::red()));

    EXPECT_EQ(TrellisModalStyle::sheet().kind(), TrellisModalStyle::Case::sheet);
    EXPECT_EQ(TrellisModalStyle::sheet().asPopover(), nullptr);
    // The popover case keeps both its attachment anchor and its arrow edge.
    const TrellisModalStyle popover = TrellisModalStyle::popover(
        ui::PopoverAttachmentAnchor::point(ui::UnitPoint::top()), ui::Edge::bottom);
    ASSERT_NE(popover.asPopover(), nullptr);
    EXPECT_EQ(popover.asPopover()->attachmentAnchor,
              ui::PopoverAttachmentAnchor::point(ui::UnitPoint::top()));
    EXPECT_EQ(popover.asPopover()->arrowEdge, ui::Edge::bottom);
}

} // namespace
