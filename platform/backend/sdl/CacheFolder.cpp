/*
 * Finds the user's cache folder from XDG_CACHE_HOME or HOME, and creates owner-only folders there
 * that are checked before use.
 */
#include "platform/backend/sdl/CacheFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace backend {

std::optional<std::string> userCacheHome() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache";
    return std::nullopt;
}

bool makePrivateFolder(const std::string& folder) {
    // Failed mkdir calls, such as for levels that already exist, are ignored. For /a/b this makes
    // /a and then /a/b.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of the folder fails the check.
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 022) == 0;
}

} // namespace backend
