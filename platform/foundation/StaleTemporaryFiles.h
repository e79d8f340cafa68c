#pragma once

#include <chrono>
#include <string>

namespace foundation {

// Temporary files that a writer creates beside the file it replaces carry the writer's process
// id in their name: "<prefix><pid>.<anything>". A writer killed between creating such a file and
// renaming it leaves it behind; these helpers name such files and sweep them away again.

/// "<prefix><this process's id>." : the start of a temporary file name this process owns.
std::string temporaryNamePrefix(const std::string& prefix);

/// Removes the regular files in `folder` whose names start with `prefix` and that are stale: the
/// process named after the prefix no longer exists, or the file has not been written to for
/// longer than `maximumAge` (which covers names without a process id, and a process id that was
/// reused). Links and folders are left alone. Returns how many files were removed.
int removeStaleTemporaryFiles(const std::string& folder, const std::string& prefix,
                              std::chrono::seconds maximumAge);

} // namespace foundation
