/*
 * Opens URLs with the xdg-open program found on PATH, unless an opener function has been installed
 * on the shared workspace. In that case the function handles every URL instead. Launching does not
 * wait for the program to finish.
 */
#include "platform/appkit/Workspace.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Process.h"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace appkit {

namespace {

// PATH entries are searched left to right, skipping empty ones, and the first executable match
// wins. For example, PATH "/a::/b" tries /a/name and then /b/name. Without PATH, a fixed list of
// folders is searched.
std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

bool openWithXdgOpen(const foundation::URL& url) {
    const auto program = findProgram("xdg-open");
    if (!program)
        return false;
    // The process object may go away at once: the child is reaped by the waiter thread.
    foundation::Process process;
    process.setExecutableURL(foundation::URL::fileURLWithPath(*program));
    // A file URL is passed as a plain filesystem path; any other URL is passed as its absolute
    // string.
    process.setArguments({url.isFileURL() ? url.path() : url.absoluteString()});
    process.setStandardOutput(foundation::FileHandle::nullDevice());
    process.setStandardError(foundation::FileHandle::nullDevice());
    // A launch failure becomes false. True only means the program started, not that the URL
    // opened.
    try {
        process.run();
    } catch (const foundation::Error&) {
        return false;
    }
    return true;
}

} // namespace

Workspace& Workspace::shared() {
    static Workspace workspace;
    return workspace;
}

bool Workspace::open(const foundation::URL& url) {
    // An empty opener falls back to xdg-open.
    return opener_ ? opener_(url) : openWithXdgOpen(url);
}

} // namespace appkit
