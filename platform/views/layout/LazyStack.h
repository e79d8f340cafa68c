#pragma once
// Lazily built containers: LazyVStack and LazyVGrid build only the children that show (inside
// every clipping ancestor, such as the enclosing ScrollView), estimating the size of the rest
// from the ones built. Built children keep their state while their identity stays in the data;
// those far from what shows that hold no state (see LazyStack.cpp) are let go, and built again
// when they come back, so memory follows what shows rather than how far the user scrolled.
//
//     ui::LazyVGrid({.columns = {ui::GridItem::adaptive(85, 100)}, .spacing = 12},
//                   ui::ForEach(icons, [](const IconItem& icon) { return IconGridItem(icon); }))
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/layout/Stack.h"

#include <vector>

namespace ui {

struct LazyVStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<CGFloat> spacing;
};

/// One column description of a grid.
struct GridItem {
    enum class Kind { fixed, flexible, adaptive };
    Kind kind = Kind::flexible;
    CGFloat minimum = 10;
    CGFloat maximum = infinity;
    /// Space after this column (the default spacing when absent).
    std::optional<CGFloat> spacing;
    std::optional<Alignment> alignment;

    static GridItem fixed(CGFloat size, std::optional<CGFloat> spacing = std::nullopt) {
        return {Kind::fixed, size, size, spacing, std::nullopt};
    }
    static GridItem flexible(CGFloat minimum = 10, CGFloat maximum = infinity,
                             std::optional<CGFloat> spacing = std::nullopt) {
        return {Kind::flexible, minimum, maximum, spacing, std::nullopt};
    }
    /// As many columns of at least `minimum` as fit, widened equally up to `maximum`.
    static GridItem adaptive(CGFloat minimum, CGFloat maximum = infinity,
                             std::optional<CGFloat> spacing = std::nullopt) {
        return {Kind::adaptive, minimum, maximum, spacing, std::nullopt};
    }
    friend bool operator==(const GridItem&, const GridItem&) = default;
};

struct LazyVGridOptions {
    std::vector<GridItem> columns;
    HorizontalAlignment alignment = HorizontalAlignment::center;
    /// Space between rows (the default spacing when absent).
    std::optional<CGFloat> spacing;
};

/// The x offsets and widths of a grid's columns in `width` (exposed for tests).
struct GridColumn {
    CGFloat x = 0, width = 0;
    Alignment alignment = Alignment::center();
};
std::vector<GridColumn> resolveGridColumns(const std::vector<GridItem>& items, CGFloat width);

View LazyVStack(View content);
View LazyVStack(LazyVStackOptions options, View content);
View LazyVGrid(LazyVGridOptions options, View content);

} // namespace ui
