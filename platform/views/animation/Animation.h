#pragma once
// Animations and transactions. A change made inside `withAnimation` (or under a view with
// `.animation(anim, value)` whose value changed) animates: frames of the views that move or
// resize, opacities, and any AnimatedValue a node keeps (colours, offsets); views that come and
// go with a `.transition(...)` fade or scale in and out. Animations run on the continuous clock
// (virtual in tests): `TestHost::advance(0.1)` moves them on.
//
//     ui::withAnimation(ui::Animation::easeInOut(0.2), [&] { manager->move(from, to); });
//     view.animation(ui::Animation::easeInOut(0.12), isHovered);
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Element;

class Animation {
  public:
    enum class Curve { linear, easeIn, easeOut, easeInOut, spring };

    static Animation linear(double duration = 0.35) { return Animation(Curve::linear, duration); }
    static Animation easeIn(double duration = 0.35) { return Animation(Curve::easeIn, duration); }
    static Animation easeOut(double duration = 0.35) { return Animation(Curve::easeOut, duration); }
    static Animation easeInOut(double duration = 0.35) { return Animation(Curve::easeInOut, duration); }
    /// A damped spring: `response` is the period of the undamped spring in seconds,
    /// `dampingFraction` 1 is critically damped (no overshoot).
    static Animation spring(double response = 0.5, double dampingFraction = 0.825, double blendDuration = 0);
    /// The platform's default animation.
    static Animation defaultAnimation() { return easeInOut(0.35); }

    Animation delay(double seconds) const;
    Animation speed(double factor) const;

    /// The fraction of the change shown `elapsed` seconds after the start (may overshoot 1).
    double fraction(double elapsed) const;
    bool isComplete(double elapsed) const;
    /// How long the animation runs (for springs, until it settles).
    double duration() const;

    Curve curve() const { return curve_; }
    double response() const { return response_; }
    double dampingFraction() const { return damping_; }
    double blendDuration() const { return blend_; }
    friend bool operator==(const Animation&, const Animation&) = default;

  private:
    Animation(Curve curve, double duration) : curve_(curve), duration_(duration) {}
    Curve curve_ = Curve::easeInOut;
    double duration_ = 0.35;
    double response_ = 0.5, damping_ = 1, blend_ = 0;
    double delay_ = 0, speed_ = 1;
};

/// The context of a change: whether (and how) it animates.
struct Transaction {
    std::optional<Animation> animation;
    bool disablesAnimations = false;

    /// The transaction in effect for writes made now on the main thread.
    static const Transaction& current();
};

/// Runs `body` (state writes) so that the changes it causes animate with `animation`.
void withAnimation(std::optional<Animation> animation, const std::function<void()>& body);
inline void withAnimation(const std::function<void()>& body) {
    withAnimation(Animation::defaultAnimation(), body);
}
void withTransaction(const Transaction& transaction, const std::function<void()>& body);

/// Seconds on the continuous clock (virtual in tests).
double animationNow();

// ---- interpolation -----------------------------------------------------------------------------

inline double interpolate(double a, double b, double t) {
    return a + (b - a) * t;
}
inline Point interpolate(Point a, Point b, double t) {
    return {interpolate(a.x, b.x, t), interpolate(a.y, b.y, t)};
}
inline Size interpolate(Size a, Size b, double t) {
    return {interpolate(a.width, b.width, t), interpolate(a.height, b.height, t)};
}
inline Rect interpolate(const Rect& a, const Rect& b, double t) {
    return {interpolate(a.origin, b.origin, t), interpolate(a.size, b.size, t)};
}
inline RGBA interpolate(const RGBA& a, const RGBA& b, double t) {
    return a.mixed(b, t);
}

/// A value that a node keeps per element and that animates towards each new target when the
/// change happens in an animated update. Call `setTarget` while building, `presented` while
/// drawing or placing. Types need `interpolate(a, b, t)` and ==.
template <class T> class AnimatedValue {
  public:
    /// Sets the value to show; starts an animation from what shows now when `animation` is set.
    void setTarget(const T& target, const std::optional<Animation>& animation, double now) {
        if (!initialized_) {
            from_ = target_ = target;
            initialized_ = true;
            return;
        }
        if (target == target_)
            return;
        if (animation) {
            from_ = presented(now);
            animation_ = animation;
            start_ = now;
        } else {
            animation_.reset();
        }
        target_ = target;
    }
    T presented(double now) const {
        if (!animation_)
            return target_;
        const double elapsed = now - start_;
        if (animation_->isComplete(elapsed))
            return target_;
        return interpolate(from_, target_, animation_->fraction(elapsed));
    }
    bool isAnimating(double now) const { return animation_ && !animation_->isComplete(now - start_); }
    const T& target() const { return target_; }

  private:
    T from_{}, target_{};
    std::optional<Animation> animation_;
    double start_ = 0;
    bool initialized_ = false;
};

// ---- transitions ----------------------------------------------------------------------------

/// How a view enters and leaves: opacity, scale, or both; the same both ways unless made
/// `asymmetric`. A transition may carry its own animation, which then runs whenever the view
/// comes or goes, whether the change itself animates or not:
///
///     view.transition(ui::AnyTransition::asymmetric(
///         ui::AnyTransition::identity(),
///         ui::AnyTransition::opacity().animation(ui::Animation::easeInOut(0.25))))
class AnyTransition {
  public:
    static AnyTransition identity() { return AnyTransition(false, false, 1); }
    static AnyTransition opacity() { return AnyTransition(true, false, 1); }
    static AnyTransition scale(double from = 0) { return AnyTransition(false, true, from); }
    /// Moves in from `edge` (and out towards it) by the view's own width or height.
    static AnyTransition move(Edge edge) {
        AnyTransition result(false, false, 1);
        result.moveEdge_ = edge;
        return result;
    }
    /// In from the leading edge, out towards the trailing edge.
    static AnyTransition slide() { return asymmetric(move(Edge::leading), move(Edge::trailing)); }
    /// `insertion` when the view comes, `removal` when it goes.
    static AnyTransition asymmetric(const AnyTransition& insertion, const AnyTransition& removal) {
        AnyTransition result = insertion.insertion();
        result.removal_ = std::make_shared<const AnyTransition>(removal.removal());
        return result;
    }
    AnyTransition combined(const AnyTransition& other) const {
        AnyTransition result = insertion().combinedEffect(other.insertion());
        if (removal_ || other.removal_)
            result.removal_ =
                std::make_shared<const AnyTransition>(removal().combinedEffect(other.removal()));
        return result;
    }
    /// This transition run with `animation` (both ways).
    AnyTransition animation(const Animation& animation) const {
        AnyTransition result = *this;
        result.animation_ = animation;
        if (removal_)
            result.removal_ = std::make_shared<const AnyTransition>(removal_->animation(animation));
        return result;
    }
    /// The effect when the view comes, and when it goes.
    AnyTransition insertion() const {
        AnyTransition result = *this;
        result.removal_.reset();
        return result;
    }
    AnyTransition removal() const { return removal_ ? *removal_ : insertion(); }
    /// The animation the transition carries, if any.
    const std::optional<Animation>& attachedAnimation() const { return animation_; }
    /// The insertion's effect (`removal()` has the other way's).
    bool fades() const { return fades_; }
    bool scales() const { return scales_; }
    double scaleFrom() const { return scale_; }
    const std::optional<Edge>& moveEdge() const { return moveEdge_; }
    /// Whether the effect changes anything at all.
    bool hasEffect() const { return fades_ || scales_ || moveEdge_; }
    friend bool operator==(const AnyTransition& a, const AnyTransition& b) {
        return a.fades_ == b.fades_ && a.scales_ == b.scales_ && a.scale_ == b.scale_ &&
               a.moveEdge_ == b.moveEdge_ && a.animation_ == b.animation_ &&
               ((!a.removal_ && !b.removal_) || a.removal() == b.removal());
    }

  private:
    AnyTransition(bool fades, bool scales, double scale) : fades_(fades), scales_(scales), scale_(scale) {}
    AnyTransition combinedEffect(const AnyTransition& other) const {
        AnyTransition result(fades_ || other.fades_, scales_ || other.scales_,
                             scales_ ? scale_ : other.scale_);
        result.moveEdge_ = moveEdge_ ? moveEdge_ : other.moveEdge_;
        result.animation_ = animation_ ? animation_ : other.animation_;
        return result;
    }
    bool fades_ = false, scales_ = false;
    double scale_ = 1;
    std::optional<Edge> moveEdge_;
    std::optional<Animation> animation_;
    std::shared_ptr<const AnyTransition> removal_; // none: the same effect both ways
};

/// The animation that applies to changes of `element` in the current update, if any: the
/// update's transaction, or an enclosing `.animation(_, value:)` whose value just changed.
std::optional<Animation> animationFor(const Element& element);

} // namespace ui
