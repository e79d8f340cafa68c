/*
 * Checks how a popover anchor resolves against view bounds. A whole-rect anchor gives the bounds,
 * a sub-rect is offset by their origin (10, 5 becomes 110, 55), and a point gives a zero-size
 * rect.
 */
#include "platform/views/presentation/PopoverAttachmentAnchor.h"

#include <gtest/gtest.h>

namespace {

TEST(PopoverAttachmentAnchor, ResolvesAgainstTheViewBounds) {
    const ui::Rect bounds{100, 50, 200, 40};
    EXPECT_EQ(ui::PopoverAttachmentAnchor::rect().resolved(bounds), bounds);
    EXPECT_EQ(
        ui::PopoverAttachmentAnchor::rect(ui::PopoverAttachmentAnchor::RectSource::rect({10, 5, 20, 10}))
            .resolved(bounds),
        (ui::Rect{110, 55, 20, 10}));
    // bottomTrailing lands at 100 + 200 across and 50 + 40 down.
    EXPECT_EQ(ui::PopoverAttachmentAnchor::point(ui::UnitPoint::bottomTrailing()).resolved(bounds),
              (ui::Rect{300, 90, 0, 0}));
    EXPECT_EQ(ui::PopoverAttachmentAnchor::point(ui::UnitPoint::center()).resolved(bounds),
              (ui::Rect{200, 70, 0, 0}));
    EXPECT_NE(ui::PopoverAttachmentAnchor::rect(), ui::PopoverAttachmentAnchor::point(ui::UnitPoint::zero()));
}

} // namespace
