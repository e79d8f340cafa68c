#pragma once
// ScrollView: shows its content through a viewport on one or both axes, scrolled by wheel and
// trackpad events. The content is proposed unspecified lengths along the scrolling axes.
//
//     ui::ScrollView({.axes = ui::ScrollAxes::verticalOnly(), .showsIndicators = false}, content)
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/input/Input.h"

#include <vector>

namespace ui {

struct ScrollAxes {
    bool horizontal = false, vertical = true;
    static constexpr ScrollAxes verticalOnly() { return {false, true}; }
    static constexpr ScrollAxes horizontalOnly() { return {true, false}; }
    static constexpr ScrollAxes both() { return {true, true}; }
    friend constexpr bool operator==(ScrollAxes, ScrollAxes) = default;
};

struct ScrollViewOptions {
    ScrollAxes axes{};
    bool showsIndicators = true;
    /// False: wheel and trackpad events pass through to the views around it; the content stays
    /// where it is (the platform's `scrollDisabled`, for this scroll view only).
    bool isScrollEnabled = true;
};

/// Scroll position kept per scroll view identity.
struct ScrollState {
    Point offset;      // how far the content is scrolled (non-negative)
    Size contentSize;  // the content's size at the last layout
    Size viewportSize; // the scroll view's size at the last layout
    Point maximumOffset() const {
        return {std::max<CGFloat>(0, contentSize.width - viewportSize.width),
                std::max<CGFloat>(0, contentSize.height - viewportSize.height)};
    }
};

View ScrollView(View content);
View ScrollView(ScrollViewOptions options, View content);

/// Whether scroll views show their indicators (the platform's `scrollIndicators`): `automatic`
/// and `visible` leave it to each scroll view's `showsIndicators`; `hidden` and `never` hide them.
enum class ScrollIndicatorVisibility { automatic, visible, hidden, never };

namespace env {
inline const EnvironmentKey<ScrollIndicatorVisibility> horizontalScrollIndicatorVisibility{
    "horizontalScrollIndicatorVisibility", ScrollIndicatorVisibility::automatic};
inline const EnvironmentKey<ScrollIndicatorVisibility> verticalScrollIndicatorVisibility{
    "verticalScrollIndicatorVisibility", ScrollIndicatorVisibility::automatic};
/// False inside `scrollDisabled(true)`: scroll views and lists below do not scroll.
inline const EnvironmentKey<bool> isScrollEnabled{"isScrollEnabled", true};
} // namespace env

/// `content` with scrolling of the scroll views and lists inside it turned off (or on again).
View scrollDisabled(const View& content, bool disabled = true);

/// `content` with the indicators of the scroll views inside it set to `visibility` on `axes`.
View scrollIndicators(const View& content, ScrollIndicatorVisibility visibility,
                      ScrollAxes axes = ScrollAxes::both());

/// The scroll state of the scroll view element `element` (null when it is not one).
ScrollState* scrollStateOf(Element& element);
/// Scrolls a scroll view element to `offset` (clamped) and schedules a layout.
void scrollTo(Element& scrollView, Point offset);
/// Scrolls the scroll views around `element`, innermost first, each by the least that brings
/// `rect` (window coordinates, as laid out last) into its viewport, as far as its content goes;
/// the outermost one's viewport ends at the window's edges.
/// A rect already in view scrolls nothing; one larger than a viewport shows the end that was
/// nearer. Scroll views with scrolling turned off stay where they are.
void scrollRectToVisible(Element& element, Rect rect);

/// Scrolls for a page key as the platform's scroll views do: Page Up and Page Down by the
/// viewport's height less a line, Home to the top and End to the bottom. The scroll view is the
/// innermost one around `focused` that scrolls vertically, else the innermost one in
/// `underPointer` (a hit-test path at the pointer). Whether the key was one of these and found
/// a scroll view to take it.
bool scrollForPageKey(const KeyEvent& event, Element* focused, const std::vector<Element*>& underPointer);

/// One step of a drag's autoscroll: the innermost vertically scrolling view of `host` under
/// `location` (window coordinates), when the location is near its top or bottom edge, scrolls
/// toward that edge, the faster the nearer. Whether anything scrolled.
bool autoscroll(ViewHost& host, Point location);

} // namespace ui
