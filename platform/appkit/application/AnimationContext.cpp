/*
 * Drives animations from a repeating timer at 60 frames a second and counts them into groups. A
 * group's completion fires only once its changes block has returned and every animation started
 * inside it has finished or been cancelled. While runAnimationGroup runs its block, its context
 * sits on a stack. animate reads the innermost group, raises its count and gives the animation a
 * finally callback that lowers the count again. A running animation owns itself through
 * keepAlive_, while its timer holds only a weak reference.
 */
#include "platform/appkit/application/AnimationContext.h"

#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/Timer.h"

#include <cmath>
#include <vector>

namespace appkit {

namespace {

// The curve runs from (0,0) to (1,1) with control points (x1,y1) and (x2,y2). The code bisects on
// the parameter t for up to 30 halvings, or until x is within 1e-7, which assumes x rises with t.
// Example: easeInEaseOut at x=0.5 samples x(0.5)=0.1575+0.2175+0.125=0.5, stops at once and
// returns y=0.5.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    // Solve for the curve parameter whose x matches, then evaluate y (Newton, then bisection).
    auto sample = [](double a1, double a2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t;
    };
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 30; ++i) {
        const double current = sample(x1, x2, t);
        if (std::abs(current - x) < 1e-7)
            break;
        if (current < x)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return sample(y1, y2, t);
}

// Integer division gives 16,666,666 ns per frame.
constexpr auto frameInterval = std::chrono::nanoseconds(1'000'000'000 / 60);

} // namespace

double applyTiming(TimingFunction timing, double p) {
    // Clamping makes progress outside 0...1 return the curve's endpoints.
    p = std::clamp(p, 0.0, 1.0);
    switch (timing) {
    case TimingFunction::linear:
        return p;
    case TimingFunction::easeIn:
        return cubicBezier(0.42, 0, 1, 1, p);
    case TimingFunction::easeOut:
        return cubicBezier(0, 0, 0.58, 1, p);
    case TimingFunction::easeInEaseOut:
        return cubicBezier(0.42, 0, 0.58, 1, p);
    case TimingFunction::defaultTiming:
        return cubicBezier(0.25, 0.1, 0.25, 1, p);
    }
    return p;
}

// running counts animations of the group that have not finished. The completion is moved out
// before it is posted, so it fires at most once, even if fireIfDone is reached again.
struct AnimationContext::Group {
    int running = 0;
    bool changesDone = false;
    std::function<void()> completion;
    void finishOne() {
        --running;
        fireIfDone();
    }
    void fireIfDone() {
        if (changesDone && running <= 0 && completion) {
            auto block = std::move(completion);
            completion = nullptr;
            dispatch::DispatchQueue::main().async(std::move(block));
        }
    }
};

namespace {

// Holds raw pointers to contexts that live on runAnimationGroup's stack. They are valid only while
// their changes block runs.
std::vector<AnimationContext*>& contextStack() {
    static std::vector<AnimationContext*> stack;
    return stack;
}

class FrameAnimation final : public AnimationHandle, public std::enable_shared_from_this<FrameAnimation> {
  public:
    FrameAnimation(double seconds, TimingFunction timing, std::function<void(double)> step,
                   std::function<void()> done, std::function<void()> finally)
        : duration_(dispatch::seconds(seconds)), timing_(timing), step_(std::move(step)),
          done_(std::move(done)), finally_(std::move(finally)) {}

    void start() {
        start_ = dispatch::ContinuousClock::now();
        // The timer captures only a weak pointer, so it never keeps the animation alive by itself.
        // If the animation is gone, the timer invalidates itself.
        std::weak_ptr<FrameAnimation> weak = shared_from_this();
        timer_ = dispatch::Timer::scheduled(frameInterval, true, [weak](dispatch::Timer& timer) {
            auto self = weak.lock();
            if (!self) {
                timer.invalidate();
                return;
            }
            self->tick();
        });
        keepAlive_ = shared_from_this(); // the driver owns a running animation
    }

    // Cancelling skips the final step and done, but still runs finally, so an enclosing group
    // counts the animation as finished. The local keep holds the object alive while stop clears
    // keepAlive_.
    void cancel() override {
        if (finished_)
            return;
        finished_ = true;
        auto keep = keepAlive_;
        stop();
        runFinally();
    }
    bool isFinished() const override { return finished_; }

    // Used for durations that are not positive. It runs synchronously, so step(1) and the
    // completion happen before animate returns.
    void finishNow() {
        finished_ = true;
        if (step_)
            step_(1);
        if (done_)
            done_();
        runFinally();
    }

  private:
    void tick() {
        if (finished_)
            return;
        const auto elapsed = dispatch::ContinuousClock::now() - start_;
        // Example: a 0.25 s animation 125 ms in gives 0.5. A zero duration counts as complete.
        const double linear = duration_.count() > 0 ? double(elapsed.count()) / double(duration_.count()) : 1;
        // The timer is stopped before the callbacks run, and the last step gets exactly 1 whatever
        // the timing curve.
        if (linear >= 1) {
            finished_ = true;
            auto keep = keepAlive_;
            stop();
            if (step_)
                step_(1);
            if (done_)
                done_();
            runFinally();
            return;
        }
        if (step_)
            step_(applyTiming(timing_, linear));
    }
    void runFinally() {
        // Moving finally out first makes it run at most once across tick, cancel and finishNow.
        if (auto finally = std::move(finally_)) {
            finally_ = nullptr;
            finally();
        }
    }
    void stop() {
        if (timer_)
            timer_->invalidate();
        timer_.reset();
        keepAlive_.reset();
    }

    dispatch::Duration duration_;
    TimingFunction timing_;
    std::function<void(double)> step_;
    std::function<void()> done_;
    std::function<void()> finally_;
    dispatch::Instant start_;
    std::shared_ptr<dispatch::Timer> timer_;
    std::shared_ptr<FrameAnimation> keepAlive_;
    bool finished_ = false;
};

} // namespace

AnimationContext& AnimationContext::current() {
    // Outside any group this static context is used. Its group_ is null, so animations started
    // there belong to no group.
    static AnimationContext outside;
    auto& stack = contextStack();
    return stack.empty() ? outside : *stack.back();
}

// Nested calls push on top, so the innermost group wins. Finally callbacks hold the Group by
// shared_ptr, so it outlives this stack context. If no animation was started, fireIfDone posts the
// completion at once.
void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                         std::function<void()> completion) {
    AnimationContext context;
    context.isGroup_ = true;
    context.group_ = std::make_shared<Group>();
    context.group_->completion = std::move(completion);
    contextStack().push_back(&context);
    if (changes)
        changes(context);
    contextStack().pop_back();
    context.group_->changesDone = true;
    context.group_->fireIfDone();
}

std::shared_ptr<AnimationHandle> AnimationContext::animate(double seconds, TimingFunction timing,
                                                           std::function<void(double)> step,
                                                           std::function<void()> completion) {
    std::function<void()> finally;
    if (std::shared_ptr<Group> group = current().group_) {
        ++group->running;
        finally = [group] { group->finishOne(); };
    }
    auto animation = std::make_shared<FrameAnimation>(seconds, timing, std::move(step), std::move(completion),
                                                      std::move(finally));
    // !(seconds > 0) is also true for NaN, and isfinite rejects infinity. Either way the animation
    // finishes at once.
    if (!(seconds > 0) || !std::isfinite(seconds))
        animation->finishNow();
    else
        animation->start();
    return animation;
}

} // namespace appkit
