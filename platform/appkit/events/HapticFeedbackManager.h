#pragma once
// Haptic feedback of a force-touch trackpad. Linux has none, so the performer only counts what
// it was asked to play (tests read it).
namespace appkit {

class HapticFeedbackManager {
  public:
    enum class FeedbackPattern : int { generic = 0, alignment = 1, levelChange = 2 };
    enum class PerformanceTime : int { defaultTime = 0, now = 1, drawCompleted = 2 };

    class Performer {
      public:
        void perform(FeedbackPattern pattern, PerformanceTime time = PerformanceTime::defaultTime);
        int performCount() const { return count_; }
        FeedbackPattern lastPattern() const { return last_; }

      private:
        int count_ = 0;
        FeedbackPattern last_ = FeedbackPattern::generic;
    };

    static Performer& defaultPerformer();
};

} // namespace appkit
