/*
 * Holds a list's appearance settings for the engine that draws its rows, and counts every
 * effective change. Each appearance setter compares the new value with the stored one and returns
 * early when they are equal. Otherwise it stores the value and calls changed, which bumps
 * changeCount and marks the view for display, so the engine can compare counts to tell whether to
 * redraw. The selection flags and the row count are stored without counting a change.
 */
#pragma once
// A table view: the platform object behind a list. The engine draws the rows; this object
// carries the appearance settings the kit adjusts on it (its selection highlight above all).
#include "platform/appkit/views/PlatformView.h"
#include "platform/views/drawing/Color.h"

#include <optional>

namespace appkit {

enum class TableViewStyle : int { automatic = 0, fullWidth = 1, inset = 2, sourceList = 3, plain = 4 };
enum class TableViewSelectionHighlightStyle : int { none = -1, regular = 0, sourceList = 1 };

class TableView : public PlatformView {
  public:
    TableView() = default;
    explicit TableView(Rect frame) : PlatformView(frame) {}

    // Flipped, so y grows downwards from the top of the view.
    bool isFlipped() const override { return true; }

    TableViewStyle style() const { return style_; }
    void setStyle(TableViewStyle style) {
        if (style_ == style)
            return;
        style_ = style;
        changed();
    }
    // The automatic style resolves to inset here; every other style is reported unchanged.
    TableViewStyle effectiveStyle() const {
        return style_ == TableViewStyle::automatic ? TableViewStyle::inset : style_;
    }
    TableViewSelectionHighlightStyle selectionHighlightStyle() const { return selectionHighlightStyle_; }
    void setSelectionHighlightStyle(TableViewSelectionHighlightStyle style) {
        if (selectionHighlightStyle_ == style)
            return;
        selectionHighlightStyle_ = style;
        changed();
    }
    // An empty optional means no background colour has been set; two empty optionals compare
    // equal, so clearing the colour twice counts as one change.
    std::optional<ui::RGBA> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<ui::RGBA> color) {
        if (backgroundColor_ == color)
            return;
        backgroundColor_ = color;
        changed();
    }
    bool usesAlternatingRowBackgroundColors() const { return alternating_; }
    void setUsesAlternatingRowBackgroundColors(bool uses) {
        if (alternating_ == uses)
            return;
        alternating_ = uses;
        changed();
    }
    Size intercellSpacing() const { return intercellSpacing_; }
    void setIntercellSpacing(Size spacing) {
        if (intercellSpacing_ == spacing)
            return;
        intercellSpacing_ = spacing;
        changed();
    }
    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat height) {
        if (rowHeight_ == height)
            return;
        rowHeight_ = height;
        changed();
    }
    bool hasHeaderView() const { return hasHeaderView_; }
    void setHasHeaderView(bool has) {
        if (hasHeaderView_ == has)
            return;
        hasHeaderView_ = has;
        changed();
    }
    bool allowsEmptySelection() const { return allowsEmptySelection_; }
    void setAllowsEmptySelection(bool allows) { allowsEmptySelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool floatsGroupRows() const { return floatsGroupRows_; }
    void setFloatsGroupRows(bool floats) {
        if (floatsGroupRows_ == floats)
            return;
        floatsGroupRows_ = floats;
        changed();
    }
    int numberOfRows() const { return numberOfRows_; }
    // Negative counts clamp to 0, so setting -3 stores 0; the row count is not a counted change,
    // so it neither bumps changeCount nor requests display.
    void setNumberOfRows(int rows) { numberOfRows_ = rows < 0 ? 0 : rows; }

    /// Counts changes made from outside, so the engine knows to redraw with them. Setting a
    /// property to the value it has is no change (callers may set the same value on every
    /// update without making the engine update again).
    unsigned changeCount() const { return changeCount_; }

  private:
    // Private, so only the guarded setters can advance the count.
    void changed() {
        ++changeCount_;
        setNeedsDisplay(true);
    }

    TableViewStyle style_ = TableViewStyle::automatic;
    TableViewSelectionHighlightStyle selectionHighlightStyle_ = TableViewSelectionHighlightStyle::regular;
    std::optional<ui::RGBA> backgroundColor_;
    bool alternating_ = false;
    // Defaults to a spacing 17 wide and 0 high, with rows 24 points tall just below.
    Size intercellSpacing_{17, 0};
    CGFloat rowHeight_ = 24;
    bool hasHeaderView_ = false;
    bool allowsEmptySelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool floatsGroupRows_ = true;
    int numberOfRows_ = 0;
    // Unsigned, so it wraps to 0 past its maximum instead of overflowing into undefined behaviour.
    unsigned changeCount_ = 0;
};

} // namespace appkit
