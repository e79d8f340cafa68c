/*
 * Runs a helper program without blocking the main thread. posix_spawn starts the program with its
 * standard output on a pipe, and a repeating timer on the main run loop drains that pipe and
 * checks for the child's exit with a non-blocking waitpid. Each ServiceProcess holds a shared_ptr
 * to itself from start until poll sees the end, so a caller may drop the returned pointer and the
 * completion still runs. A process-wide set of child pids, shared by start, poll and the
 * destructor, lets an atexit handler send SIGTERM to every helper still running when the
 * application exits.
 */
#include "platform/appkit/application/ServiceProcess.h"

#include "platform/dispatch/Timer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the helper inherits this process's environment, PATH included.
extern char** environ;

namespace appkit {

namespace {
// How often the main run loop looks at a running helper: fast enough that its answer feels
// immediate, slow enough to cost nothing.
constexpr auto pollInterval = std::chrono::milliseconds(25);
// Helpers still running. A helper's window (a file chooser) must not outlive the application
// that asked for it, so those left when the process exits are ended.
std::set<pid_t>& runningHelpers() {
    // A function-local static is built on first use, so track can run before or after other static
    // initialisers; track adds to it, and poll and the destructor remove from it.
    static std::set<pid_t> pids;
    return pids;
}

void endRunningHelpers() {
    // Only sends SIGTERM; nothing waits here, because the process is already exiting.
    for (pid_t pid : runningHelpers())
        ::kill(pid, SIGTERM);
}

void track(pid_t pid) {
    // The static's initialiser runs once, so the atexit handler is registered only when the first
    // helper starts, and never twice.
    static const bool registered = std::atexit(endRunningHelpers) == 0;
    (void)registered;
    runningHelpers().insert(pid);
}

} // namespace

std::optional<std::string> ServiceProcess::findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // Used when PATH is unset; empty entries are skipped below, not read as the current directory.
    // Example: "/opt/bin::/usr/bin" tries /opt/bin/program, then /usr/bin/program, and returns the
    // first one access accepts as executable.
    std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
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

std::shared_ptr<ServiceProcess> ServiceProcess::start(const std::vector<std::string>& arguments,
                                                      Completion completion) {
    // arguments[0] is passed as the path itself (posix_spawn, not posix_spawnp), so callers give a
    // full path, such as one from findOnPath.
    if (arguments.empty())
        return nullptr;
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of other children; the dup2 copy at descriptor 1 does not
    // carry the flag, so the helper can still write its output.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The helper reads nothing from the application's own standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns an error number directly instead of setting errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return nullptr;
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    std::shared_ptr<ServiceProcess> process(new ServiceProcess());
    process->pid_ = pid;
    track(pid);
    process->output_ = pipeEnds[0];
    process->completion_ = std::move(completion);
    // A self-reference: the object outlives every pointer the caller holds, until poll moves this
    // out after the helper ends.
    process->keepAlive_ = process;
    // The timer captures only a weak pointer, so it adds no second cycle; once the object is gone,
    // each tick does nothing.
    std::weak_ptr<ServiceProcess> weak = process;
    process->timer_ = dispatch::Timer::scheduled(pollInterval, true, [weak] {
        if (auto self = weak.lock())
            self->poll();
    });
    return process;
}

ServiceProcess::~ServiceProcess() {
    // Stops further polls before the descriptor below is closed.
    if (timer_)
        timer_->invalidate();
    if (output_ >= 0)
        ::close(output_);
    // pid_ is positive only while poll has not yet reaped the child; the blocking waitpid reaps it
    // here, and erasing the pid keeps the atexit handler from signalling a pid the system may
    // reuse.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        runningHelpers().erase(pid_);
    }
}

void ServiceProcess::terminate() {
    // Only sends the signal; the next poll notices the exit and runs the completion, and a helper
    // ended by SIGTERM reports exitStatus -1.
    if (pid_ > 0)
        ::kill(pid_, SIGTERM);
}

void ServiceProcess::readAvailable() {
    char buffer[4096];
    for (;;) {
        // Reads 4096-byte chunks until read returns 0 at end of output or -1 once the non-blocking
        // pipe is empty.
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n > 0) {
            collected_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Any other result, EAGAIN or another error included, ends this pass; collected_ keeps
        // everything read so far.
        return; // drained for now, or the end of the output
    }
}

void ServiceProcess::poll() {
    // Draining on every tick keeps the pipe from filling, since a helper blocked writing to a full
    // pipe would never exit.
    readAvailable();
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    // 0 means still running; EINTR is retried on the next tick. Any other negative result counts
    // as ended, with exitStatus -1.
    if (ended == 0 || (ended < 0 && errno == EINTR))
        return;
    readAvailable(); // what it printed just before it ended
    runningHelpers().erase(pid_);
    pid_ = -1;
    // Invalidated before the completion runs, so no further poll can reach the closed descriptor
    // or the reset pid.
    timer_->invalidate();
    ::close(output_);
    output_ = -1;
    Result result;
    // Example: exit(3) gives 3, a helper killed by a signal gives -1, and a failed waitpid gives
    // -1.
    result.exitStatus = ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = std::move(collected_);
    // Moved to a local so the object stays alive while the completion runs and is released only
    // when poll returns. The destructor then sees pid_ and output_ at -1 and only invalidates the
    // timer.
    auto keep = std::move(keepAlive_);
    // Moving completion_ out empties it, so it runs at most once; an empty completion is skipped.
    if (auto completion = std::move(completion_))
        completion(result);
}

} // namespace appkit
