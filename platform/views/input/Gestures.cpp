/*
 * Implements the tap, hover, drag and help (tooltip) modifiers. Each is a ModifierNode that makes
 * its InputHandler once and copies its current closures or settings into it on each update.
 * Because isEquivalent matches any previous node of the same type, replacing a closure keeps the
 * measured layout. Handlers receive pointer locations in window coordinates and convert them
 * against the view's frame. Tooltips go through one process-wide presenter installed by
 * setTooltipPresenter, and helpText finds the nearest help modifier for an element.
 */
#include "platform/views/input/Gestures.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/core/Element.h"

#include <cmath>
#include <deque>

namespace ui {
namespace {

// Converts a window point to the element's own coordinates by subtracting its frame origin.
Point localPoint(const Element& element, Point window) {
    return {window.x - element.frame().minX(), window.y - element.frame().minY()};
}

// ---- taps ----

class TapHandler final : public InputHandler {
  public:
    int count = 1;
    std::function<void()> action;

    // Claims only left-button presses, and only when an action is set.
    bool pointerDown(const PointerEvent& event, Element&) override {
        return action && event.button == PointerButton::left;
    }
    void pointerUp(const PointerEvent& event, Element& element) override {
        // Fires only when released inside the frame. With count 2, clicks 2 and 4 of a run fire
        // and 1 and 3 do not; with count 1, every click fires.
        if (!element.frame().contains(event.location) || !action)
            return;
        // A gesture of n clicks fires on the n-th click of a run (and on every n-th after it).
        if (event.clickCount >= count && event.clickCount % count == 0)
            action();
    }
};

class TapNode final : public ModifierNode {
  public:
    TapNode(View content, int count, std::function<void()> action)
        : ModifierNode(std::move(content)), count_(std::max(1, count)), action_(std::move(action)) {}
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<TapHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        auto& tap = static_cast<TapHandler&>(handler);
        tap.count = count_;
        tap.action = action_;
    }
    // Input handlers change no layout: a new closure keeps the size measured for the last one.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const TapNode*>(&previous);
    }
    std::string debugName() const override { return "onTapGesture(" + std::to_string(count_) + ")"; }

  private:
    int count_;
    std::function<void()> action_;
};

// ---- hover ----

class HoverHandler final : public InputHandler {
  public:
    std::function<void(bool)> changed;
    std::function<void(const HoverPhase&)> continuous;

    bool wantsHover() const override { return true; }
    // Leaving sends ended to the continuous callback. Entering sends nothing to it until the first
    // move.
    void hoverChanged(bool inside, Element& element) override {
        if (changed)
            changed(inside);
        if (continuous && !inside)
            continuous(HoverPhase::ended());
        (void)element;
    }
    // Reports the pointer in the view's local coordinates.
    void hoverMoved(const PointerEvent& event, Element& element) override {
        if (continuous)
            continuous(HoverPhase::active(localPoint(element, event.location)));
    }
};

class HoverNode final : public ModifierNode {
  public:
    HoverNode(View content, std::function<void(bool)> changed,
              std::function<void(const HoverPhase&)> continuous)
        : ModifierNode(std::move(content)), changed_(std::move(changed)), continuous_(std::move(continuous)) {
    }
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<HoverHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        auto& hover = static_cast<HoverHandler&>(handler);
        hover.changed = changed_;
        hover.continuous = continuous_;
    }
    // Input handlers change no layout: a new closure keeps the size measured for the last one.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const HoverNode*>(&previous);
    }
    // Each public modifier sets exactly one of the two callbacks, so the set one names the node.
    std::string debugName() const override { return changed_ ? "onHover" : "onContinuousHover"; }

  private:
    std::function<void(bool)> changed_;
    std::function<void(const HoverPhase&)> continuous_;
};

// ---- drag ----

class DragHandler final : public InputHandler {
  public:
    DragGesture gesture;

    bool pointerDown(const PointerEvent& event, Element& element) override {
        // Claims left presses only when there is a changed or ended callback. It resets the
        // samples and remembers the frame origin. With minimumDistance at or below 0, the drag
        // starts at the press and reports a first change there.
        if (event.button != PointerButton::left || (!gesture.changed && !gesture.ended))
            return false;
        origin_ = element.frame().origin;
        start_ = event.location;
        samples_.clear();
        record(event);
        active_ = gesture.minimumDistance <= 0;
        if (active_ && gesture.changed)
            gesture.changed(value(event));
        return true;
    }
    // Moves are recorded but not reported until the pointer is minimumDistance away from the
    // start. With minimumDistance 10, a move of (6,8) has length 10 and activates the drag.
    void pointerDragged(const PointerEvent& event, Element&) override {
        record(event);
        if (!active_) {
            const CGFloat dx = event.location.x - start_.x, dy = event.location.y - start_.y;
            if (std::hypot(dx, dy) < gesture.minimumDistance)
                return;
            active_ = true;
        }
        if (gesture.changed)
            gesture.changed(value(event));
    }
    // ended fires only for a drag that became active, so a press and release within
    // minimumDistance reports nothing.
    void pointerUp(const PointerEvent& event, Element&) override {
        record(event);
        if (active_ && gesture.ended)
            gesture.ended(value(event));
        active_ = false;
    }
    // A cancelled drag gets no ended callback.
    void pointerCancelled() override { active_ = false; }

  private:
    struct Sample {
        Point location;
        double time;
    };

    // Keeps at most the four newest samples; velocity spans the oldest to the newest.
    void record(const PointerEvent& event) {
        samples_.push_back({event.location, event.timestamp});
        if (samples_.size() > 4)
            samples_.pop_front();
    }

    // Velocity over the last few samples, in points per second (zero without elapsed time).
    Point velocity() const {
        if (samples_.size() < 2)
            return {};
        const Sample& a = samples_.front();
        const Sample& b = samples_.back();
        const double dt = b.time - a.time;
        if (dt <= 0)
            return {};
        return {(b.location.x - a.location.x) / dt, (b.location.y - a.location.y) / dt};
    }

    DragGesture::Value value(const PointerEvent& event) const {
        // Coordinates stay in the frame the view had when the drag began, so moving the view
        // with the drag does not feed back into the translation.
        auto local = [&](Point p) { return Point{p.x - origin_.x, p.y - origin_.y}; };
        DragGesture::Value v;
        v.location = local(event.location);
        v.startLocation = local(start_);
        v.translation = {event.location.x - start_.x, event.location.y - start_.y};
        // A flick coasts on for about a quarter of a second.
        const Point speed = velocity();
        // With translation (30,0) and speed (300,0), the predicted end translation is 30 + 300 ×
        // 0.25 = 105 along x.
        v.predictedEndTranslation = {v.translation.width + speed.x * coastSeconds,
                                     v.translation.height + speed.y * coastSeconds};
        v.predictedEndLocation = {v.startLocation.x + v.predictedEndTranslation.width,
                                  v.startLocation.y + v.predictedEndTranslation.height};
        v.time = event.timestamp;
        return v;
    }

    static constexpr double coastSeconds = 0.25;
    Point origin_, start_;
    std::deque<Sample> samples_;
    bool active_ = false;
};

class DragNode final : public ModifierNode {
  public:
    DragNode(View content, DragGesture gesture)
        : ModifierNode(std::move(content)), gesture_(std::move(gesture)) {}
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<DragHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        static_cast<DragHandler&>(handler).gesture = gesture_;
    }
    // Input handlers change no layout: a new closure keeps the size measured for the last one.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const DragNode*>(&previous);
    }
    std::string debugName() const override { return "DragGesture"; }

  private:
    DragGesture gesture_;
};

// ---- help ----

std::function<void(const std::optional<Tooltip>&)>& tooltipPresenter() {
    // A single presenter for the whole process, empty until setTooltipPresenter installs one.
    static std::function<void(const std::optional<Tooltip>&)> presenter;
    return presenter;
}

// Shows the help text after the pointer has rested on the view, hides it when it leaves.
class HelpHandler final : public InputHandler, public std::enable_shared_from_this<HelpHandler> {
  public:
    std::string text;

    // Hides on destruction, so a tooltip shown by this handler does not outlive it.
    ~HelpHandler() override { hide(); }
    bool wantsHover() const override { return true; }
    void hoverChanged(bool inside, Element& element) override {
        // Bumping generation_ invalidates any show already scheduled. Leaving hides; entering
        // remembers the element weakly and schedules a new show.
        ++generation_; // cancels a pending show
        if (!inside) {
            hide();
            return;
        }
        element_ = element.weak_from_this();
        schedule();
    }
    // The tooltip appears where the pointer last moved inside the view.
    void hoverMoved(const PointerEvent& event, Element&) override { location_ = event.location; }
    void pointerCancelled() override { hide(); }

  private:
    void schedule() {
        // Nothing is scheduled without a presenter. The delayed block holds the handler weakly and
        // shows only if no hover change has bumped the generation since.
        if (!tooltipPresenter())
            return;
        std::weak_ptr<HelpHandler> weak = weak_from_this();
        dispatch::DispatchQueue::main().asyncAfter(
            dispatch::seconds(tooltipDelay), [weak, generation = generation_] {
                if (auto self = weak.lock(); self && self->generation_ == generation)
                    self->show();
            });
    }
    void show() {
        const auto element = element_.lock();
        // At fire time the element must still exist and be mounted, and a presenter must still be
        // installed.
        if (!element || !element->isMounted() || !tooltipPresenter())
            return;
        shown_ = true;
        tooltipPresenter()(Tooltip{text, location_, element->frame(), element->host()});
    }
    void hide() {
        // Only a handler that showed a tooltip tells the presenter to hide, so another view's exit
        // never clears it.
        if (!shown_)
            return;
        shown_ = false;
        if (tooltipPresenter())
            tooltipPresenter()(std::nullopt);
    }

    std::weak_ptr<Element> element_;
    Point location_;
    unsigned generation_ = 0;
    bool shown_ = false;
};

class HelpNode final : public ModifierNode {
  public:
    HelpNode(View content, std::string text) : ModifierNode(std::move(content)), text_(std::move(text)) {}
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<HelpHandler>(); }
    void updateHandler(InputHandler& handler) const override {
        static_cast<HelpHandler&>(handler).text = text_;
    }
    const std::string& helpText() const { return text_; }
    // Input handlers change no layout: a new closure keeps the size measured for the last one.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const HelpNode*>(&previous);
    }
    std::string debugName() const override { return "help(" + text_ + ")"; }

  private:
    std::string text_;
};

} // namespace

void setTooltipPresenter(std::function<void(const std::optional<Tooltip>&)> presenter) {
    // Replaces the single presenter; an empty function stops new tooltips, since schedule and show
    // both check it.
    tooltipPresenter() = std::move(presenter);
}

// First looks down the chain of single children (the modifiers wrapped inside this view), then at
// this view and its ancestors. The nearest help text found wins; none gives nullopt.
std::optional<std::string> helpText(const Element& element) {
    auto helpOf = [](const Element& e) -> const HelpNode* {
        return dynamic_cast<const HelpNode*>(&e.node());
    };
    // The modifiers wrapped inside this view (a chain of single children) ...
    for (const Element* e = &element; e && e->children().size() == 1; e = e->child()) {
        if (const HelpNode* help = helpOf(*e->child()))
            return help->helpText();
    }
    // ... then this view and the views around it.
    for (const Element* e = &element; e; e = e->parent()) {
        if (const HelpNode* help = helpOf(*e))
            return help->helpText();
    }
    return std::nullopt;
}

View ViewModifiers::onTapGesture(std::function<void()> action) const {
    return onTapGesture(1, std::move(action));
}

View ViewModifiers::onTapGesture(int count, std::function<void()> action) const {
    // TapNode clamps `count` to at least 1.
    return View::make<TapNode>(asView(), count, std::move(action));
}

View ViewModifiers::onHover(std::function<void(bool)> action) const {
    // Only the inside/outside callback is set; the continuous one stays empty.
    return View::make<HoverNode>(asView(), std::move(action), nullptr);
}

View ViewModifiers::onContinuousHover(std::function<void(const HoverPhase&)> action) const {
    // Only the continuous callback is set, so debugName reports onContinuousHover.
    return View::make<HoverNode>(asView(), nullptr, std::move(action));
}

View ViewModifiers::gesture(const DragGesture& gesture) const {
    return View::make<DragNode>(asView(), gesture);
}

View ViewModifiers::help(const std::string& text) const {
    return View::make<HelpNode>(asView(), text);
}

} // namespace ui
