/*
 * Backs the open panel's modal run: runModal asks the installed chooser, or else runs zenity found
 * on PATH, then keeps only the URLs that allows accepts. The zenity path builds its arguments from
 * the panel settings, spawns the program with its output piped back, and reads one path per line.
 * The installed chooser is process-wide state shared by every panel.
 */
#include "platform/appkit/OpenPanel.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace appkit {

namespace {

// Splits PATH on colons, skips empty entries and returns the first executable match; for PATH
// "/usr/bin::/bin" it tries /usr/bin/zenity, then /bin/zenity. Nothing when PATH is unset or no
// entry matches.
std::optional<std::string> findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path)
        return std::nullopt;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

/// Runs `arguments` and returns what it printed when it exits with status 0.
std::optional<std::string> captureOutput(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdout becomes the pipe's write end and both original ends are closed, so only
    // the child's stdout holds the pipe open.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be the full path findOnPath gave.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        // Retries reads cut short by a signal; stops at end of file or any other error.
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal death or a nonzero exit status gives nothing, as the caller treats a cancel.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::optional<std::vector<foundation::URL>> runDesktopDialog(const OpenPanel& panel) {
    const auto zenity = findOnPath("zenity");
    if (!zenity)
        return std::nullopt;
    // A newline separator puts each chosen path on its own line for the parsing below.
    std::vector<std::string> arguments{*zenity, "--file-selection", "--separator=\n"};
    if (panel.allowsMultipleSelection())
        arguments.push_back("--multiple");
    // The folder mode is used only when directories alone are allowed.
    if (panel.canChooseDirectories() && !panel.canChooseFiles())
        arguments.push_back("--directory");
    // The message, when set, is preferred over the title.
    const std::string title = !panel.message().empty() ? panel.message() : panel.title();
    if (!title.empty())
        arguments.push_back("--title=" + title);
    std::string patterns;
    // Types without an extension are skipped; extensions "png" and "jpg" give "*.png *.jpg".
    for (const UTType& type : panel.allowedContentTypes())
        if (!type.preferredFilenameExtension.empty())
            patterns += (patterns.empty() ? "*." : " *.") + type.preferredFilenameExtension;
    if (!patterns.empty())
        arguments.push_back("--file-filter=" + patterns);
    if (auto directory = panel.directoryURL())
        arguments.push_back("--filename=" + directory->path() + "/");
    auto output = captureOutput(arguments);
    if (!output)
        return std::nullopt;
    std::vector<foundation::URL> urls;
    std::stringstream lines(*output);
    std::string line;
    // Empty lines, such as the one a trailing newline leaves, make no URL.
    while (std::getline(lines, line))
        if (!line.empty())
            urls.push_back(foundation::URL::fileURLWithPath(line));
    return urls;
}

// Process-wide and empty by default, in which case runModal falls back to the desktop dialog.
OpenPanel::Chooser& installedChooser() {
    static OpenPanel::Chooser chooser;
    return chooser;
}

} // namespace

void OpenPanel::setChooser(Chooser chooser) {
    installedChooser() = std::move(chooser);
}

bool OpenPanel::allows(const foundation::URL& url) const {
    std::error_code error;
    // Only file URLs are checked on disk; a failed check counts as not a directory.
    const bool isDirectory = url.isFileURL() && std::filesystem::is_directory(url.path(), error);
    // Directories are judged by kind alone, ignoring the content types.
    if (isDirectory)
        return canChooseDirectories_;
    if (!canChooseFiles_)
        return false;
    // No content types means any file is allowed.
    if (allowedContentTypes_.empty())
        return true;
    const std::string name = url.lastPathComponent();
    for (const UTType& type : allowedContentTypes_)
        if (type.matchesFileName(name))
            return true;
    return false;
}

ModalResponse OpenPanel::runModal() {
    // Cleared first, so a cancel leaves no URLs from an earlier run.
    urls_.clear();
    const Chooser& chooser = installedChooser();
    std::optional<std::vector<foundation::URL>> chosen = chooser ? chooser(*this) : runDesktopDialog(*this);
    if (!chosen)
        return ModalResponse::cancel();
    // Without multiple selection the first allowed URL is kept, not the first chosen: for [a
    // folder, a.txt] with folders disallowed, a.txt is kept.
    for (auto& url : *chosen) {
        if (!allows(url))
            continue;
        urls_.push_back(std::move(url));
        if (!allowsMultipleSelection_)
            break;
    }
    // OK even when every URL was filtered out, leaving urls_ empty.
    return ModalResponse::OK();
}

std::optional<foundation::URL> OpenPanel::url() const {
    if (urls_.empty())
        return std::nullopt;
    return urls_.front();
}

} // namespace appkit
