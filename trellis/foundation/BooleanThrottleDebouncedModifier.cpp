#include "trellis/foundation/BooleanThrottleDebouncedModifier.h"

#include "platform/dispatch/Task.h"

#include <memory>
#include <optional>

namespace {

/// The modifier's view state that its pending task reaches: the latest raw value, the reported
/// value and the one pending wait. Tasks hold it weakly; when the view's state goes, the
/// pending wait is cancelled with it.
class DebounceTimeline final {
  public:
    DebounceTimeline(bool value, ui::State<bool> debounced)
        : updatedValue(value), debouncedValue(std::move(debounced)) {}
    ~DebounceTimeline() { cancelTimer(); }
    DebounceTimeline(const DebounceTimeline&) = delete;
    DebounceTimeline& operator=(const DebounceTimeline&) = delete;

    bool updatedValue;
    ui::State<bool> debouncedValue;
    std::optional<dispatch::Task> timerTask;

    bool hasPendingTask() const { return timerTask && !timerTask->isFinished(); }
    void cancelTimer() {
        if (timerTask)
            timerTask->cancel();
        timerTask.reset();
    }
};

using TimelineRef = std::shared_ptr<DebounceTimeline>;

/// Whether the task running this code has been cancelled since its sleep ended.
bool currentTaskIsCancelled() {
    const auto current = dispatch::Task::current();
    return current && current->isCancelled();
}

/// After a reported change: holds further changes back, then reports the latest raw value.
void startThrottle(const TimelineRef& timeline, double throttleDelay) {
    std::weak_ptr<DebounceTimeline> weak = timeline;
    timeline->timerTask = dispatch::Task::sleepThen(dispatch::seconds(throttleDelay), [weak] {
        const auto alive = weak.lock();
        if (!alive || currentTaskIsCancelled())
            return;
        alive->debouncedValue.set(alive->updatedValue);
        alive->cancelTimer();
    });
}

/// Reports `value` once it has held for its direction's delay, then starts the hold-back.
void startDebounce(const TimelineRef& timeline, bool value, double delay, double throttleDelay) {
    std::weak_ptr<DebounceTimeline> weak = timeline;
    timeline->timerTask = dispatch::Task::sleepThen(dispatch::seconds(delay), [weak, value, throttleDelay] {
        const auto alive = weak.lock();
        if (!alive || currentTaskIsCancelled())
            return;
        alive->debouncedValue.set(value);
        alive->cancelTimer();
        if (throttleDelay > 0)
            startThrottle(alive, throttleDelay);
    });
}

} // namespace

ui::View BooleanThrottleDebouncedModifier::body(ui::Context& cx, ui::View content) const {
    auto debounced = cx.state<bool>("debouncedValue", value);
    const TimelineRef timeline = cx.lazyState<TimelineRef>("timerTask", [&] {
                                       return std::make_shared<DebounceTimeline>(value, debounced);
                                   }).get();

    auto onAppear = [timeline, reportsInitially = initial, report = action] {
        if (reportsInitially && report)
            report(timeline->debouncedValue.get());
    };
    auto onValueChange = [timeline, flipOn = flipOnDelay, flipOff = flipOffDelay,
                          throttle = throttleDelay](const bool&, const bool& newValue) {
        timeline->updatedValue = newValue;
        if (newValue == timeline->debouncedValue.get()) {
            timeline->cancelTimer();
            return;
        }
        if (timeline->hasPendingTask())
            return; // the pending wait or hold-back decides what comes next
        if (flipOn > 0) {
            startDebounce(timeline, newValue, newValue ? flipOn : flipOff, throttle);
            return;
        }
        timeline->debouncedValue.set(newValue);
        timeline->cancelTimer();
    };
    auto onDebouncedChange = [report = action](const bool&, const bool& reported) {
        if (report)
            report(reported);
    };

    return content.onAppear(std::move(onAppear))
        .onChange<bool>(value, std::move(onValueChange))
        .onChange<bool>(debounced.get(), std::move(onDebouncedChange))
        .onDisappear([timeline] { timeline->cancelTimer(); });
}
