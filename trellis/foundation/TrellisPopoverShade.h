#pragma once
// What a kit popover lays behind itself: a shade in a shape style, or nothing. Not coded.
#include "platform/views/drawing/ShapeStyle.h"

class TrellisPopoverShade {
  public:
    enum class Case { styled, none };

    /// A shade in `style`; with no argument the secondary hierarchical style (the default shade).
    static TrellisPopoverShade styled(ui::AnyShapeStyle style = ui::AnyShapeStyle::secondary()) {
        return TrellisPopoverShade(Case::styled, std::move(style));
    }
    static TrellisPopoverShade none() { return TrellisPopoverShade(Case::none, {}); }

    Case kind() const { return kind_; }
    /// The style of `styled`; null for `none`.
    const ui::AnyShapeStyle* style() const { return kind_ == Case::styled ? &style_ : nullptr; }

  private:
    TrellisPopoverShade(Case kind, ui::AnyShapeStyle style) : kind_(kind), style_(std::move(style)) {}
    Case kind_;
    ui::AnyShapeStyle style_;
};
