/*
 * Records calls instead of playing feedback: `perform` bumps the count and keeps the pattern,
 * ignoring the time.
 */
#include "platform/appkit/events/HapticFeedbackManager.h"

namespace appkit {

void HapticFeedbackManager::Performer::perform(FeedbackPattern pattern, PerformanceTime) {
    ++count_;
    last_ = pattern;
}

HapticFeedbackManager::Performer& HapticFeedbackManager::defaultPerformer() {
    static Performer performer;
    return performer;
}

} // namespace appkit
