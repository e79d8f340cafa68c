#pragma once
// Windows of helper programs (a file chooser run as its own process) made to belong to one of
// ours on X11: marked transient for it, so that window managers keep them above it and treat
// them as its dialogs, even when the helper cannot be told its parent itself.
#include <cstdint>

namespace backend {

/// Marks every mapped top-level window of process `pid` on the display named by DISPLAY as
/// transient for the X window `parent`; returns whether there was any.
bool attachWindowsOfProcess(int pid, std::uint64_t parent);

} // namespace backend
