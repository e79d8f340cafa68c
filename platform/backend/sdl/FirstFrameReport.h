#pragma once
// Start-up timing: when TARNU_FIRST_FRAME is set, the first frame a window presents prints one
// line on standard output, "first frame: <milliseconds> ms", the time since the process
// started. A launcher that knows when it started the process passes that moment as the value
// (seconds since the epoch with a fraction, as bash's $EPOCHREALTIME gives); any other value
// ("1") measures from the start time the kernel records for the process, whose clock ticks are
// a hundredth of a second.
#include <optional>
#include <string>

namespace backend {

/// Called after every present; prints the line once per process, when asked for.
void noteFramePresented();

/// The milliseconds from the start named by `setting` (the variable's value) to `nowEpoch`
/// (seconds since the epoch); nothing when `setting` names no start that can be read.
std::optional<double> millisecondsSinceStart(const std::string& setting, double nowEpoch);

/// Seconds since the epoch at which this process started, from /proc/self/stat.
std::optional<double> processStartEpoch();

} // namespace backend
