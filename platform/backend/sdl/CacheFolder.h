#pragma once
// Where the application keeps what it can make again (parsed tables, measurements): the user's
// cache folder, and private folders in it that the application may trust to be its own.
#include <optional>
#include <string>

namespace backend {

/// $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache when HOME is absolute; none
/// otherwise.
std::optional<std::string> userCacheHome();

/// Makes each missing level of `folder` (0700), then checks that it is a folder of this user that
/// no one else may write to: only then may a file in it be trusted to be ours.
bool makePrivateFolder(const std::string& folder);

} // namespace backend
