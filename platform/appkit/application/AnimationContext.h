#pragma once
// Animation groups and the driver of the window layer's animations (window frames, alpha,
// clip-view scrolling). Steps run on the main run loop 60 times a second on the continuous
// clock, so tests advance virtual time to watch an animation progress.
#include <functional>
#include <memory>

namespace appkit {

enum class TimingFunction { linear, easeIn, easeOut, easeInEaseOut, defaultTiming };

/// Maps linear progress (0...1) through a timing curve.
double applyTiming(TimingFunction timing, double progress);

/// A running animation; cancelling stops its steps (the value stays where it is) and skips
/// its completion.
class AnimationHandle {
  public:
    virtual ~AnimationHandle() = default;
    virtual void cancel() = 0;
    virtual bool isFinished() const = 0;
};

class AnimationContext {
  public:
    static constexpr double defaultDuration = 0.25;

    /// Runs `changes` with a new current context; animations started inside take its duration
    /// and timing. `completion` runs on the main queue once they have all finished (or soon,
    /// when none was started).
    static void runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                  std::function<void()> completion = {});
    /// The innermost group's context, or the default one outside any group.
    static AnimationContext& current();

    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    TimingFunction timingFunction() const { return timing_; }
    void setTimingFunction(TimingFunction timing) { timing_ = timing; }
    /// Inside a group, lets plain property changes (such as a clip view's bounds) animate.
    bool allowsImplicitAnimation() const { return allowsImplicitAnimation_; }
    void setAllowsImplicitAnimation(bool allows) { allowsImplicitAnimation_ = allows; }
    bool isGroup() const { return isGroup_; }

    /// Calls `step` with the eased progress on every frame over `seconds`, ending with 1,
    /// then `completion`. A duration that is zero, negative or not finite steps to 1 at once.
    /// Counts towards the current group's completion.
    static std::shared_ptr<AnimationHandle> animate(double seconds, TimingFunction timing,
                                                    std::function<void(double)> step,
                                                    std::function<void()> completion = {});

  private:
    struct Group;
    double duration_ = defaultDuration;
    TimingFunction timing_ = TimingFunction::defaultTiming;
    bool allowsImplicitAnimation_ = false;
    bool isGroup_ = false;
    std::shared_ptr<Group> group_;
};

} // namespace appkit
