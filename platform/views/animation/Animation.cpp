/*
 * Implements the timing curves (linear, cubic Bézier eases and a damped spring), the process-wide
 * current transaction, and the .animation and .transition modifiers. withTransaction swaps the
 * current transaction in around a body and always puts the previous one back. AnimationNode stamps
 * its element with the host's update serial when its watched value changes. animationFor checks
 * the host's transaction first, then looks up the ancestors for a stamp from the current update.
 * TransitionNode animates a progress value towards 1 when its element first builds and towards 0
 * in beginRemoval, and draw turns that progress into opacity layers and scale or offset
 * transforms.
 */
#include "platform/views/animation/Animation.h"

#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"
#include "platform/views/core/ViewHost.h"

#include "platform/dispatch/ContinuousClock.h"

#include <cmath>

namespace ui {

// ---- curves ----------------------------------------------------------------------------------

namespace {

/// Cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1): y for a given x. The curve's
/// parameter for x is found by Newton's method from x itself, which converges in a few steps on
/// timing curves (x rises monotonically); where the slope is too flat for that, bisection finishes.
double bezier(double x1, double y1, double x2, double y2, double x) {
    // Polynomial coefficients: a t^3 + b t^2 + c t per axis.
    const double cx = 3 * x1, bx = 3 * (x2 - x1) - cx, ax = 1 - cx - bx;
    const double cy = 3 * y1, by = 3 * (y2 - y1) - cy, ay = 1 - cy - by;
    auto sampleX = [&](double t) { return ((ax * t + bx) * t + cx) * t; };
    auto slopeX = [&](double t) { return (3 * ax * t + 2 * bx) * t + cx; };
    auto sampleY = [&](double t) { return ((ay * t + by) * t + cy) * t; };
    constexpr double precision = 1e-9;

    // On a timing curve x(t) stays close to t, so x itself is the starting guess; eight Newton
    // steps are the most tried.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = sampleX(t) - x;
        if (std::abs(error) < precision)
            return sampleY(t);
        const double slope = slopeX(t);
        // A near-zero slope would make the Newton step jump far outside [0, 1], so the search
        // falls back to bisection.
        if (std::abs(slope) < 1e-6)
            break;
        t -= error / slope;
    }
    double lo = 0, hi = 1;
    // Bisection restarts from x rather than from the Newton result, keeping lo and hi as a bracket
    // around the answer within [0, 1].
    t = x;
    for (int i = 0; i < 60 && hi - lo > precision; ++i) {
        const double at = sampleX(t);
        if (std::abs(at - x) < precision)
            break;
        (at < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return sampleY(t);
}

// A spring counts as settled once its decaying envelope is within 0.1% of the target; duration()
// uses this.
constexpr double settleTolerance = 0.001;

} // namespace

Animation Animation::spring(double response, double dampingFraction, double blendDuration) {
    Animation a(Curve::spring, 0);
    // The response is clamped above zero because omega divides by it; a negative damping becomes
    // 0, an undamped oscillation.
    a.response_ = std::max(response, 0.001);
    a.damping_ = std::max(dampingFraction, 0.0);
    a.blend_ = blendDuration;
    // Read while delay_ is 0 and speed_ is 1, so duration_ holds the bare settle time; fraction
    // never uses duration_ for springs.
    a.duration_ = a.duration();
    return a;
}

Animation Animation::delay(double seconds) const {
    Animation a = *this;
    // Delays add up, and duration() includes the delay. Example: easeIn(0.35).delay(0.1) runs for
    // 0.45 s.
    a.delay_ += seconds;
    return a;
}

Animation Animation::speed(double factor) const {
    Animation a = *this;
    // A zero or negative factor falls back to normal speed, keeping the divisions in duration()
    // finite.
    a.speed_ = factor > 0 ? factor : 1;
    return a;
}

double Animation::fraction(double elapsed) const {
    // Time on the curve, after the delay and scaled by speed. Example: linear(0.35) with delay 0.1
    // at elapsed 0.275 gives t = 0.175 and fraction 0.5.
    const double t = (elapsed - delay_) * speed_;
    if (t <= 0)
        return 0;
    switch (curve_) {
    case Curve::linear:
        return duration_ <= 0 ? 1 : std::min(1.0, t / duration_);
    case Curve::easeIn:
        return duration_ <= 0 ? 1 : bezier(0.42, 0, 1, 1, std::min(1.0, t / duration_));
    case Curve::easeOut:
        return duration_ <= 0 ? 1 : bezier(0, 0, 0.58, 1, std::min(1.0, t / duration_));
    case Curve::easeInOut:
        return duration_ <= 0 ? 1 : bezier(0.42, 0, 0.58, 1, std::min(1.0, t / duration_));
    case Curve::spring: {
        // Angular frequency of the undamped spring; response 0.5 gives omega of about 12.57 rad/s.
        const double omega = 2 * M_PI / response_;
        const double zeta = damping_;
        // A damping fraction of 1 or more uses the critically damped form, which approaches 1
        // without overshoot.
        if (zeta >= 1)
            return 1 - std::exp(-omega * t) * (1 + omega * t);
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        // Underdamped step response: it oscillates at the damped frequency omegaD and can exceed 1
        // before settling.
        return 1 - std::exp(-zeta * omega * t) *
                       (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
    }
    }
    return 1;
}

double Animation::duration() const {
    if (curve_ != Curve::spring)
        return delay_ + duration_ / speed_;
    // The time after which the envelope of the spring stays within the tolerance.
    const double omega = 2 * M_PI / response_;
    // Damping is floored at 0.05 so an undamped spring still gets a finite settle time. Example:
    // response 0.5, damping 0.825 gives decay of about 10.37 and a settle time of about 0.67 s.
    const double decay = std::max(damping_, 0.05) * omega;
    double settle = -std::log(settleTolerance) / decay;
    if (damping_ >= 1)
        settle *= 1.5; // the (1 + wt) factor of the critically damped spring
    return delay_ + settle / speed_;
}

bool Animation::isComplete(double elapsed) const {
    return elapsed >= duration();
}

// ---- transactions ---------------------------------------------------------------------------------

namespace {
// The single transaction in effect. It is a plain static with no locking, so it holds for the
// thread that calls withTransaction.
Transaction& currentTransaction() {
    static Transaction transaction;
    return transaction;
}
} // namespace

const Transaction& Transaction::current() {
    return currentTransaction();
}

void withTransaction(const Transaction& transaction, const std::function<void()>& body) {
    // The outer transaction is saved so nested calls restore it, both on normal return and when
    // body throws.
    Transaction saved = currentTransaction();
    currentTransaction() = transaction;
    try {
        body();
    } catch (...) {
        currentTransaction() = saved;
        throw;
    }
    currentTransaction() = saved;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    // Leaves disablesAnimations off; passing no animation therefore does not disable animations,
    // so an enclosing .animation trigger can still apply.
    withTransaction(Transaction{std::move(animation), false}, body);
}

// Seconds since the continuous clock's epoch; AnimatedValue start times and durations are measured
// on this same scale.
double animationNow() {
    return dispatch::toSeconds(dispatch::ContinuousClock::now().sinceEpoch);
}

// ---- .animation(_, value:) and .transition ------------------------------------------------------

namespace {

/// Set on the element of an `.animation` modifier in the update pass where its value changed.
struct AnimationTrigger {
    // The watched value from the previous build; changes are detected against it.
    AnyHashable value;
    bool initialized = false;
    // The host's update serial from when the value last changed. animationFor applies the trigger
    // only while this equals the host's current serial, that is, within that same update.
    std::uint64_t serial = 0;
    std::optional<Animation> animation;
};

class AnimationNode final : public ModifierNode {
  public:
    AnimationNode(View content, std::optional<Animation> animation, AnyHashable value)
        : ModifierNode(std::move(content)), animation_(std::move(animation)), value_(std::move(value)) {}
    void build(Element& element) const override {
        auto& trigger = element.data<AnimationTrigger>();
        // The first build only records the value, so a view does not animate on appearance.
        // Without a host no serial is stamped.
        if (trigger.initialized && !(trigger.value == value_) && element.host()) {
            trigger.serial = element.host()->updateSerial();
            trigger.animation = animation_;
        }
        trigger.value = value_;
        trigger.initialized = true;
        ModifierNode::build(element);
    }
    bool isEquivalent(const ViewNode& previous) const override {
        // Any AnimationNode counts as equivalent whatever its value, so the element and its
        // trigger data survive value changes.
        return dynamic_cast<const AnimationNode*>(&previous);
    }
    std::string debugName() const override { return "animation"; }

  private:
    std::optional<Animation> animation_;
    AnyHashable value_;
};

} // namespace

/// An opacity below which a layer changes no 8-bit channel: what it adds rounds to nothing.
constexpr double invisibleOpacity = 0.5 / 255;

struct TransitionState {
    AnimatedValue<double> progress; // 0: absent, 1: fully present
    bool removing = false;
};

class TransitionNode final : public ModifierNode {
  public:
    // Not transparent to layout, so this node keeps an element of its own for state and frame.
    bool isLayoutTransparent() const override { return false; }
    TransitionNode(View content, AnyTransition transition)
        : ModifierNode(std::move(content)), transition_(std::move(transition)) {}
    void build(Element& element) const override {
        auto& state = element.data<TransitionState>();
        // Only the element's first build, which is the insertion, starts a transition.
        if (!element.previousNode()) {
            const auto animation = insertionAnimation(element);
            const double now = animationNow();
            // The first setTarget initializes progress without animating: to 0 when an animation
            // will run, or straight to 1 when none will. The second call then animates 0→1 from
            // that starting point.
            state.progress.setTarget(animation ? 0.0 : 1.0, std::nullopt, now);
            if (animation) {
                state.progress.setTarget(1.0, animation, now);
                if (element.host())
                    element.host()->animationStarted(now + animation->duration());
            }
        }
        ModifierNode::build(element);
    }
    void draw(const Element& element, DrawContext& dc) const override {
        const auto* state = element.findData<TransitionState>();
        // Progress is clamped so a spring's overshoot never gives an opacity or scale beyond the
        // fully present state.
        const double p = state ? std::clamp(state->progress.presented(animationNow()), 0.0, 1.0) : 1.0;
        if (p >= 1)
            return element.drawChildren(dc);
        const AnyTransition effect =
            state && state->removing ? transition_.removal() : transition_.insertion();
        // Each push below is counted so that exactly as many Pops follow the children.
        int pushes = 0;
        if (effect.fades()) {
            dc.add(dl::PushLayer{.opacity = p});
            ++pushes;
        }
        if (effect.scales()) {
            const Rect f = element.presentedFrame();
            // Scale runs from scaleFrom at p 0 to 1 at p 1, around the frame's centre. Example:
            // scale(0) at p 0.5 draws at half size.
            const double s = effect.scaleFrom() + (1 - effect.scaleFrom()) * p;
            dc.add(dl::PushTransform{AffineTransform::translation(f.midX(), f.midY())
                                         .concat(AffineTransform::scale(s, s))
                                         .concat(AffineTransform::translation(-f.midX(), -f.midY()))});
            ++pushes;
        }
        if (const auto& edge = effect.moveEdge()) {
            const Rect f = element.presentedFrame();
            const double away = 1 - p;
            // Offset is the frame's own width or height times how far from present. Example: width
            // 100, leading edge, p 0.25 gives dx -75.
            const double dx = *edge == Edge::leading    ? -f.width() * away
                              : *edge == Edge::trailing ? f.width() * away
                                                        : 0;
            const double dy = *edge == Edge::top      ? -f.height() * away
                              : *edge == Edge::bottom ? f.height() * away
                                                      : 0;
            dc.add(dl::PushTransform{AffineTransform::translation(dx, dy)});
            ++pushes;
        }
        element.drawChildren(dc);
        for (int i = 0; i < pushes; ++i)
            dc.add(dl::Pop{});
    }
    /// Starts the removal; returns how long it runs (0: no animation, remove at once).
    double beginRemoval(Element& element) const {
        const AnyTransition removal = transition_.removal();
        const auto animation =
            removal.attachedAnimation() ? removal.attachedAnimation() : animationFor(element);
        // Zero means the caller removes at once: there is neither an attached animation nor one
        // from the update, or the removal changes nothing.
        if (!animation || !removal.hasEffect())
            return 0;
        auto& state = element.data<TransitionState>();
        const double now = animationNow();
        if (removal.fades() && state.progress.presented(now) < invisibleOpacity)
            return 0; // its fade-in had not yet begun to show: nothing is left to fade out
        state.removing = true;
        // Progress animates from what shows now, so an insertion cut short reverses smoothly.
        state.progress.setTarget(0.0, animation, now);
        return animation->duration();
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const TransitionNode*>(&previous);
    }
    std::string debugName() const override { return "transition"; }

  private:
    /// A transition's own animation runs only for a view that comes into a container that was
    /// already there: views shown with their window or their container appear at once.
    std::optional<Animation> insertionAnimation(const Element& element) const {
        // An insertion without its own animation animates only if the update itself animates, via
        // animationFor.
        const std::optional<Animation> attached = transition_.insertion().attachedAnimation();
        if (!attached)
            return animationFor(element);
        const Element* parent = element.parent();
        // The attached animation applies only when the parent had built before this update.
        return parent && parent->previousNode() ? attached : std::nullopt;
    }
    AnyTransition transition_;
};

double beginRemovalTransition(Element& element) {
    // Walks down through elements with exactly one child, stopping at the first TransitionNode.
    // Returns 0 if the chain reaches an element with no children or several before one is found.
    for (Element* e = &element; e; e = e->children().size() == 1 ? e->child() : nullptr)
        if (const auto* node = dynamic_cast<const TransitionNode*>(&e->node()))
            return node->beginRemoval(*e);
    return 0;
}

std::optional<Animation> animationFor(const Element& element) {
    ViewHost* host = element.host();
    if (!host)
        return std::nullopt;
    // The transaction lookup sits in the if's initializer, so the else-if branch sees it too.
    // Disabling wins over any animation.
    if (const auto& transaction = host->transaction(); transaction.disablesAnimations)
        return std::nullopt;
    else if (transaction.animation)
        return transaction.animation;
    // Otherwise the nearest element on the way up, this one included, whose trigger fired in this
    // update supplies the animation; it may be an empty optional.
    for (const Element* e = &element; e; e = e->parent())
        if (const auto* trigger = e->findData<AnimationTrigger>();
            trigger && trigger->serial == host->updateSerial())
            return trigger->animation;
    return std::nullopt;
}

View ViewModifiers::animation(const Animation& animation, AnyHashable value) const {
    return View::make<AnimationNode>(asView(), animation, std::move(value));
}

View ViewModifiers::transition(const AnyTransition& transition) const {
    return View::make<TransitionNode>(asView(), transition);
}

} // namespace ui
