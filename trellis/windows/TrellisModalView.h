#pragma once
// The root view of a kit sheet window: the modal's content on a translucent, rounded block at the
// top of the window, with a faint white border that reads brighter along the top edge. Buttons
// inside take `TrellisButtonStyle`; the block takes its ideal size (at least 12 by 12 points) and
// every change of that size is handed to the hosting window's `resizeToContent`, so the window
// always fits its content.
//
// The window it stands in (`floatingPanel`) is found in the environment under
// `Key_trellisModalFloatingPanel`; the corner radii are `trellisSheetCornerRadii`.
#include "platform/views/core/Component.h"
#include "platform/views/core/Environment.h"

#include <memory>

class TrellisModalWindow;

/// A weak reference to the sheet window that hosts a view: the window owns what it hosts, so a
/// strong reference from its content's environment would keep it alive forever. Equal when both
/// refer to the same window (or both to none).
struct TrellisModalWindowReference {
    std::weak_ptr<TrellisModalWindow> window;

    std::shared_ptr<TrellisModalWindow> lock() const { return window.lock(); }
    friend bool operator==(const TrellisModalWindowReference& a, const TrellisModalWindowReference& b) {
        return !a.window.owner_before(b.window) && !b.window.owner_before(a.window);
    }
};

/// The sheet window hosting the view; none outside a sheet window.
extern const ui::EnvironmentKey<TrellisModalWindowReference> Key_trellisModalFloatingPanel;

class TrellisModalView final : public ui::Component<TrellisModalView> {
  public:
    /// The smallest size the block is laid out at.
    static constexpr ui::CGFloat minimumSide = 12;
    /// How far down from the top edge the border's brightening fades out.
    static constexpr ui::CGFloat borderHighlightHeight = 30;

    explicit TrellisModalView(ui::View content) : content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

  private:
    ui::View content_;
};
