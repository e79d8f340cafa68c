#pragma once
// Pointer gestures on any view: taps (single and multiple clicks), hover (entered/exited and
// continuous, with the location in the view's own coordinates), drags with a minimum distance,
// and the help tooltip text. Each is a modifier node with an input handler; the engine routes
// pointer events to it by hit-testing its content.
//
//     row.onTapGesture([=] { select(); })
//     tile.onHover([=](bool inside) { hovering.set(inside); })
//     knob.gesture(ui::DragGesture{.minimumDistance = 0}
//                      .onChanged([=](const ui::DragGesture::Value& v) { offset.set(v.translation); })
//                      .onEnded([=](const ui::DragGesture::Value&) { offset.set({}); }))
#include "platform/views/core/View.h"
#include "platform/views/input/Input.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

/// Where the pointer is over a view that tracks continuous hover.
struct HoverPhase {
    enum class Kind { active, ended };
    Kind kind = Kind::ended;
    Point location; // in the view's own coordinates, for `active`
    static HoverPhase active(Point location) { return {Kind::active, location}; }
    static HoverPhase ended() { return {Kind::ended, {}}; }
    bool isActive() const { return kind == Kind::active; }
    friend bool operator==(const HoverPhase&, const HoverPhase&) = default;
};

class DragGesture {
  public:
    /// The state of a drag, in the dragged view's own coordinates.
    struct Value {
        Point location;
        Point startLocation;
        Size translation;
        /// Where the drag would end if the pointer kept its current velocity and slowed down.
        Size predictedEndTranslation;
        Point predictedEndLocation;
        double time = 0; // seconds, from the event
    };

    /// How far the pointer must move before the drag begins (points).
    CGFloat minimumDistance = 10;
    std::function<void(const Value&)> changed;
    std::function<void(const Value&)> ended;

    DragGesture onChanged(std::function<void(const Value&)> action) const {
        DragGesture g = *this;
        g.changed = std::move(action);
        return g;
    }
    DragGesture onEnded(std::function<void(const Value&)> action) const {
        DragGesture g = *this;
        g.ended = std::move(action);
        return g;
    }
};

/// The help text of an element: set on its view (or a modifier inside it), or on the nearest
/// view around it.
std::optional<std::string> helpText(const Element& element);

class ViewHost;

/// A help tooltip due on screen: shown once the pointer has rested on a view with `.help` for
/// `tooltipDelay` seconds, hidden when it leaves.
struct Tooltip {
    std::string text;
    Point location; // the pointer, in window coordinates
    Rect viewFrame; // the view with the help text, in window coordinates
    const ViewHost* host = nullptr;
};
inline constexpr double tooltipDelay = 1.0;

/// Where tooltips go: the window layer installs a presenter that shows `tooltip` (none: hide it).
/// Without one, tooltips are only kept as help text.
void setTooltipPresenter(std::function<void(const std::optional<Tooltip>& tooltip)> presenter);

} // namespace ui
