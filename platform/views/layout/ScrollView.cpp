/*
 * Scroll view implementation: a ScrollNode draws its content shifted by an offset kept in a
 * ScrollState on the element, and a ScrollHandler turns wheel deltas into new offsets. Every
 * offset change, from the wheel, page keys, autoscroll or scrollRectToVisible, goes through
 * scrollTo, which clamps the offset and asks for a layout. Each layout of the node records the
 * content and viewport sizes and clamps the offset again, so maximumOffset always reflects the
 * last layout. Scroll views are recognised only by their element's node being a ScrollNode; the
 * free functions find them by walking parents or a hit-test path.
 */
#include "platform/views/layout/ScrollView.h"

#include "platform/views/core/ViewHost.h"
#include "platform/views/input/Input.h"

#include <vector>

namespace ui {

namespace {

// Thickness of the indicator capsule; drawIndicators also keeps it 2 points in from the frame's
// edge.
constexpr CGFloat indicatorThickness = 6;
/// A wheel's notch comes without precise deltas, as one line, and moves the content three of
/// the platform's ten-point lines, as a notch scrolls on the other X11 desktops: the wheel's
/// steps reach the application without the acceleration a desktop might add, and ten points a
/// notch took hundreds of notches through a long page.
constexpr CGFloat pointsPerWheelLine = 30;

// The axes and enabled flag are copied in from the node's options by ScrollNode::updateHandler.
class ScrollHandler final : public InputHandler {
  public:
    ScrollAxes axes;
    bool isScrollEnabled = true;
    // Returns whether the event was used. It is refused when the element is not a scroll view,
    // when this scroll view is disabled, or when the environment turns scrolling off.
    bool scrollWheel(const PointerEvent& event, Element& element) override {
        ScrollState* state = scrollStateOf(element);
        if (!state || !isScrollEnabled || !element.environment()[env::isScrollEnabled])
            return false;
        // Precise deltas are taken as points, and a notch's line delta is multiplied. Example: a
        // notch with scrollDelta.y = 1 lowers offset.y by 30, so the content moves back toward its
        // top.
        const CGFloat factor = event.hasPreciseScrollingDeltas ? 1 : pointsPerWheelLine;
        Point offset = state->offset;
        if (axes.horizontal)
            offset.x -= event.scrollDelta.x * factor;
        if (axes.vertical)
            offset.y -= event.scrollDelta.y * factor;
        // Compared after scrollTo has clamped the offset, so a move that the clamp cancels counts
        // as unused.
        const Point before = state->offset;
        scrollTo(element, offset);
        // A scroll view already at its end lets an outer one take the event.
        return !(state->offset == before);
    }
};

class ScrollNode final : public ModifierNode {
  public:
    bool isLayoutTransparent() const override { return false; }
    ScrollNode(View content, ScrollViewOptions options)
        : ModifierNode(std::move(content)), options_(options) {}
    std::string_view platformBackingClass() const override { return "NSScrollView"; }

    // Requesting the data creates the element's ScrollState before the content is built, so
    // scrollStateOf and draw find one.
    void build(Element& element) const override {
        element.data<ScrollState>();
        ModifierNode::build(element);
    }
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<ScrollHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        auto& scroll = static_cast<ScrollHandler&>(handler);
        scroll.axes = options_.axes;
        scroll.isScrollEnabled = options_.isScrollEnabled;
    }

    // When both lengths are proposed the scroll view takes them and does not ask its content.
    // Otherwise the content is measured with the scrolling axes left unspecified, and it fills in
    // the missing lengths. Example: a vertical scroll view proposed 300 wide with no height
    // proposes 300×nil to its child; a 300×900 child makes the scroll view 300×900.
    Size sizeThatFits(Element& element, ProposedSize p) const override {
        Element* child = element.child();
        if (p.width && p.height)
            return {*p.width, *p.height};
        const Size content = child ? child->sizeThatFits(contentProposal(p)) : Size{0, 0};
        return {p.width.value_or(content.width), p.height.value_or(content.height)};
    }
    // The content moves under the scroll view; none of its guides are the scroll view's.
    std::optional<CGFloat> explicitAlignment(Element&, ProposedSize, AlignmentGuide) const override {
        return std::nullopt;
    }
    // The sizes recorded here are the ones that maximumOffset and the indicators use until the
    // next layout. The old offset is clamped again because the content may have shrunk. Example:
    // content 1000 high in a 400 viewport limits the offset to 600, so a stored 800 becomes 600.
    void place(Element& element, Rect bounds) const override {
        auto& state = element.data<ScrollState>();
        Element* child = element.child();
        if (!child)
            return;
        const Size content = child->sizeThatFits(contentProposal(ProposedSize(bounds.size)));
        state.contentSize = content;
        state.viewportSize = bounds.size;
        const Point limit = state.maximumOffset();
        state.offset = {std::clamp<CGFloat>(state.offset.x, 0, limit.x),
                        std::clamp<CGFloat>(state.offset.y, 0, limit.y)};
        // Content narrower than the viewport is centred across the scrolling axis.
        const CGFloat x = options_.axes.horizontal ? bounds.minX() - state.offset.x
                                                   : bounds.minX() + (bounds.width() - content.width) / 2;
        // On a scrolling axis the content starts at the frame's edge less the offset. On any other
        // axis it is centred, and content larger than the frame overhangs both sides equally.
        const CGFloat y = options_.axes.vertical ? bounds.minY() - state.offset.y
                                                 : bounds.minY() + (bounds.height() - content.height) / 2;
        child->place(Rect{x, y, content.width, content.height});
    }
    bool clipsChildren() const override { return true; }
    // Points outside the viewport reach no content, even where content is laid out beyond the
    // frame.
    bool hitTestsChildren(const Element& element, Point p) const override {
        return element.frame().contains(p);
    }

    // While the children draw, the visible rect is narrowed to the frame, or to an empty rect at
    // the frame's origin when they do not overlap, and a clip is pushed. Both are undone before
    // the indicators are drawn, so the indicators sit above the content and outside its clip.
    void draw(const Element& element, DrawContext& dc) const override {
        const Rect frame = element.frame();
        const Rect savedVisible = dc.visibleRect;
        auto visible = dc.visibleRect.intersection(frame);
        dc.visibleRect = visible ? *visible : Rect{frame.origin, Size{0, 0}};
        dc.add(dl::PushClip{Path::rect(frame)});
        element.drawChildren(dc);
        dc.add(dl::Pop{});
        dc.visibleRect = savedVisible;
        if (options_.showsIndicators)
            if (const auto* state = element.findData<ScrollState>())
                drawIndicators(*state, frame, dc);
    }
    // Compares each option field one by one; equivalent only to another ScrollNode with the same
    // axes, indicator choice and enabled flag.
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* o = dynamic_cast<const ScrollNode*>(&previous);
        return o && o->options_.axes == options_.axes &&
               o->options_.showsIndicators == options_.showsIndicators &&
               o->options_.isScrollEnabled == options_.isScrollEnabled;
    }
    std::string debugName() const override { return "ScrollView"; }
    const ScrollViewOptions& options() const { return options_; }

  private:
    // Scrolling axes get an unspecified length, so the content takes its ideal length there; other
    // axes pass the proposal through.
    ProposedSize contentProposal(ProposedSize p) const {
        return {options_.axes.horizontal ? std::nullopt : p.width,
                options_.axes.vertical ? std::nullopt : p.height};
    }
    // An indicator is drawn only when the environment does not hide it, its axis scrolls, and the
    // content is longer than the frame. Its length is the visible fraction of the frame, at least
    // 20 points, and it travels in proportion to the offset. Example: frame 400 and content 1000
    // give ratio 0.4, length 160 and travel 240; offset 300 of a maximum 600 places it 120 down.
    void drawIndicators(const ScrollState& state, Rect frame, DrawContext& dc) const {
        auto allowed = [&](const EnvironmentKey<ScrollIndicatorVisibility>& key) {
            const ScrollIndicatorVisibility visibility = dc.environment()[key];
            return visibility != ScrollIndicatorVisibility::hidden &&
                   visibility != ScrollIndicatorVisibility::never;
        };
        const bool vertical = allowed(env::verticalScrollIndicatorVisibility);
        const bool horizontal = allowed(env::horizontalScrollIndicatorVisibility);
        // The indicator colour follows the environment's colour scheme.
        const RGBA color = dc.environment()[env::colorScheme] == ColorScheme::dark ? RGBA{1, 1, 1, 0.35}
                                                                                   : RGBA{0, 0, 0, 0.35};
        if (vertical && options_.axes.vertical && state.contentSize.height > frame.height() &&
            frame.height() > 0) {
            const CGFloat ratio = frame.height() / state.contentSize.height;
            const CGFloat length = std::max<CGFloat>(20, frame.height() * ratio);
            const CGFloat travel = frame.height() - length;
            const CGFloat position =
                state.maximumOffset().y > 0 ? travel * state.offset.y / state.maximumOffset().y : 0;
            dc.add(dl::FillPath{Path::capsule(Rect{frame.maxX() - indicatorThickness - 2,
                                                   frame.minY() + position, indicatorThickness, length}),
                                color});
        }
        if (horizontal && options_.axes.horizontal && state.contentSize.width > frame.width() &&
            frame.width() > 0) {
            const CGFloat ratio = frame.width() / state.contentSize.width;
            const CGFloat length = std::max<CGFloat>(20, frame.width() * ratio);
            const CGFloat travel = frame.width() - length;
            const CGFloat position =
                state.maximumOffset().x > 0 ? travel * state.offset.x / state.maximumOffset().x : 0;
            dc.add(dl::FillPath{
                Path::capsule(Rect{frame.minX() + position, frame.maxY() - indicatorThickness - 2, length,
                                   indicatorThickness}),
                color});
        }
    }
    ScrollViewOptions options_;
};

} // namespace

ScrollState* scrollStateOf(Element& element) {
    // Null for any element whose node is not a ScrollNode, even one that carries a ScrollState.
    return dynamic_cast<const ScrollNode*>(&element.node()) ? element.findData<ScrollState>() : nullptr;
}

// Stores the clamped offset only; the content moves at the next layout, in place. When the clamped
// value equals the current offset, no layout is scheduled.
void scrollTo(Element& scrollView, Point offset) {
    ScrollState* state = scrollStateOf(scrollView);
    if (!state)
        return;
    const Point limit = state->maximumOffset();
    const Point clamped{std::clamp<CGFloat>(offset.x, 0, limit.x), std::clamp<CGFloat>(offset.y, 0, limit.y)};
    if (clamped == state->offset)
        return;
    state->offset = clamped;
    scrollView.setNeedsLayout();
}

namespace {

/// How far a viewport spanning [viewMin, viewMax] moves along one axis to show [min, max]: not
/// at all when it shows already or covers the viewport; else the shorter way that shows its
/// nearer end (so one longer than the viewport fills it from that end).
CGFloat leastScroll(CGFloat min, CGFloat max, CGFloat viewMin, CGFloat viewMax) {
    // Example with viewport [100, 300]: rect [50, 150] is partly above it, so the result is
    // max(-50, -150) = -50. Rect [250, 500] is longer than the viewport, so the result is min(200,
    // 150) = 150, which puts its top end at the viewport's top.
    if (min < viewMin && max < viewMax)
        return std::max(min - viewMin, max - viewMax);
    if (max > viewMax && min > viewMin)
        return std::min(max - viewMax, min - viewMin);
    return 0;
}

/// The scroll views around `element`, innermost first.
std::vector<Element*> enclosingScrollViews(Element& element) {
    std::vector<Element*> found;
    // Starts at the parent, so `element` itself is never included even when it is a scroll view.
    for (Element* e = element.parent(); e; e = e->parent())
        if (scrollStateOf(*e))
            found.push_back(e);
    return found;
}

} // namespace

void scrollRectToVisible(Element& element, Rect rect) {
    const std::vector<Element*> scrollViews = enclosingScrollViews(element);
    // `rect` is kept in window coordinates as of the last layout. After each scroll it is shifted
    // by the change in offset to where the content will be, then cut down to what this viewport
    // shows.
    for (Element* e : scrollViews) {
        ScrollState& state = *scrollStateOf(*e);
        const ScrollViewOptions& options = static_cast<const ScrollNode&>(e->node()).options();
        Rect viewport = e->frame();
        // Content that overflows a window too small for it (one at its minimum size) is cut off
        // by the window's edge: the outermost scroll view shows only the part inside it.
        if (e == scrollViews.back() && e->host())
            viewport = viewport.intersection(e->host()->bounds()).value_or(Rect{viewport.origin, Size{0, 0}});
        // A scroll view that cannot scroll does not move, but it still clips `rect` for the views
        // further out.
        if (options.isScrollEnabled && e->environment()[env::isScrollEnabled]) {
            Point wanted = state.offset;
            if (options.axes.horizontal)
                wanted.x += leastScroll(rect.minX(), rect.maxX(), viewport.minX(), viewport.maxX());
            if (options.axes.vertical)
                wanted.y += leastScroll(rect.minY(), rect.maxY(), viewport.minY(), viewport.maxY());
            const Point before = state.offset;
            scrollTo(*e, wanted);
            // Example: when the offset grows by 150 downward, the rect's origin moves up 150.
            rect.origin.x -= state.offset.x - before.x;
            rect.origin.y -= state.offset.y - before.y;
        }
        // What the scroll views further out have to show is the part this one shows.
        const auto shown = rect.intersection(viewport);
        // When none of the rect shows in this viewport, the outer scroll views are left where they
        // are.
        if (!shown)
            return;
        rect = *shown;
    }
}

namespace {

/// The platform's line: what a page scroll keeps of the page before.
constexpr CGFloat pageKeyOverlap = 10;

// True only for a scroll view whose vertical axis scrolls, whose scrolling is on in its options
// and in the environment, and whose content is taller than its viewport.
bool scrollsVertically(Element& e) {
    const ScrollState* state = scrollStateOf(e);
    if (!state)
        return false;
    const ScrollViewOptions& options = static_cast<const ScrollNode&>(e.node()).options();
    return options.axes.vertical && options.isScrollEnabled && e.environment()[env::isScrollEnabled] &&
           state->maximumOffset().y > 0;
}

// Counts ancestors; used to pick the innermost element from the hit-test path without depending on
// the path's order.
int depth(const Element& e) {
    int n = 0;
    for (const Element* p = e.parent(); p; p = p->parent())
        ++n;
    return n;
}

// Enclosing scroll views of the focused element are tried first, innermost first. When none of
// them scrolls vertically, the deepest vertically scrolling element under the pointer is used;
// between two of equal depth the earlier one wins.
Element* pageKeyTarget(Element* focused, const std::vector<Element*>& underPointer) {
    if (focused)
        for (Element* e : enclosingScrollViews(*focused))
            if (scrollsVertically(*e))
                return e;
    Element* innermost = nullptr;
    for (Element* e : underPointer)
        if (scrollsVertically(*e) && (!innermost || depth(*e) > depth(*innermost)))
            innermost = e;
    return innermost;
}

} // namespace

// Any key other than these four, or any event that is not a key press, is refused. Once a target
// is found the key counts as handled even if the clamp leaves the offset unchanged.
bool scrollForPageKey(const KeyEvent& event, Element* focused, const std::vector<Element*>& underPointer) {
    const std::uint16_t key = event.keyCode;
    if (event.kind != KeyEvent::Kind::down ||
        (key != keycode::pageUp && key != keycode::pageDown && key != keycode::home && key != keycode::end))
        return false;
    Element* target = pageKeyTarget(focused, underPointer);
    if (!target)
        return false;
    const ScrollState& state = *scrollStateOf(*target);
    // A page is the viewport's height less one line, and never less than one line. Example: a
    // 400-point viewport pages by 390; a 15-point one pages by 10.
    const CGFloat page = std::max<CGFloat>(pageKeyOverlap, state.viewportSize.height - pageKeyOverlap);
    Point offset = state.offset;
    if (key == keycode::pageUp)
        offset.y -= page;
    else if (key == keycode::pageDown)
        offset.y += page;
    else if (key == keycode::home)
        offset.y = 0;
    else
        offset.y = state.maximumOffset().y;
    scrollTo(*target, offset);
    return true;
}

// Without a focused element, the target is the innermost vertically scrolling view in the hit-test
// path at `location`.
bool autoscroll(ViewHost& host, Point location) {
    // The band along each edge where a drag scrolls; a step scrolls as far as the pointer is
    // into it.
    constexpr CGFloat edgeBand = 24;
    Element* target = pageKeyTarget(nullptr, host.hitTest(location));
    if (!target)
        return false;
    const Rect frame = target->frame();
    // The band is capped at a quarter of the frame's height, so the top and bottom bands never
    // overlap. Example: frame minY 100, band 24 and pointer at y = 110 give step -14, so the view
    // scrolls up by 14.
    const CGFloat band = std::min(edgeBand, frame.height() / 4);
    CGFloat step = 0;
    if (location.y < frame.minY() + band)
        step = location.y - (frame.minY() + band);
    else if (location.y > frame.maxY() - band)
        step = location.y - (frame.maxY() - band);
    ScrollState& state = *scrollStateOf(*target);
    const Point before = state.offset;
    if (step != 0)
        scrollTo(*target, {before.x, before.y + step});
    // False when the pointer is outside both bands or the clamp left the offset where it was.
    return state.offset != before;
}

View scrollIndicators(const View& content, ScrollIndicatorVisibility visibility, ScrollAxes axes) {
    // Only the environment keys of the chosen axes are set, so an axis left out keeps whatever
    // visibility applies around it.
    View result = content;
    if (axes.horizontal)
        result = result.environment(env::horizontalScrollIndicatorVisibility, visibility);
    if (axes.vertical)
        result = result.environment(env::verticalScrollIndicatorVisibility, visibility);
    return result;
}

View scrollDisabled(const View& content, bool disabled) {
    return content.environment(env::isScrollEnabled, !disabled);
}

View ScrollView(View content) {
    // Default options: vertical only, indicators shown, scrolling on.
    return ScrollView(ScrollViewOptions{}, std::move(content));
}
View ScrollView(ScrollViewOptions options, View content) {
    return View::make<ScrollNode>(std::move(content), options);
}

} // namespace ui
