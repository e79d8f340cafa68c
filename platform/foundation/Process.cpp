/*
 * Launches a child with posix_spawn and tracks it through a State shared with a detached waiter
 * thread. run checks the executable and spawns it, then records the pid and the launched flag
 * under the mutex. It then starts the thread running reap with its own shared_ptr to the State.
 * reap blocks in waitpid and records how the child ended. It then wakes waitUntilExit through the
 * condition variable and calls the termination handler. The getters read the State under the same
 * mutex, so any thread may call them.
 */
#include "platform/foundation/Process.h"

#include "platform/foundation/Error.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace foundation {

struct Process::State {
    std::mutex mutex;
    std::condition_variable exited;
    pid_t pid = 0;
    bool launched = false;
    bool finished = false;
    int status = 0;
    TerminationReason reason = TerminationReason::exit;
    std::function<void(int, TerminationReason)> terminationHandler;
};

namespace {

// Finds why `path` cannot be run before trying, so the error names the real cause.
int launchProblem(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno;
    // A directory is reported as EACCES, as is a file without execute permission. A path that does
    // not exist reports stat's own errno, such as ENOENT.
    if (S_ISDIR(info.st_mode) || access(path.c_str(), X_OK) != 0)
        return EACCES;
    return 0;
}

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // In the child, the given descriptor is reopened write-only on /dev/null. The return value is
    // not checked.
    void discard(int fd) { posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0); }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

void Process::reap(std::shared_ptr<State> state, int pid) {
    int raw = 0;
    // waitpid is retried while it is interrupted by a signal. On any other failure raw stays 0,
    // which reads below as a normal exit with status 0.
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    std::function<void(int, Process::TerminationReason)> handler;
    int status;
    Process::TerminationReason reason;
    {
        std::lock_guard lock(state->mutex);
        state->finished = true;
        if (WIFSIGNALED(raw)) {
            state->status = WTERMSIG(raw);
            state->reason = Process::TerminationReason::uncaughtSignal;
        } else {
            state->status = WEXITSTATUS(raw);
            state->reason = Process::TerminationReason::exit;
        }
        status = state->status;
        reason = state->reason;
        // The handler is moved out under the lock and called after the lock is released. It
        // therefore runs at most once, and it may call the getters without deadlocking on the
        // non-recursive mutex.
        handler = std::move(state->terminationHandler);
    }
    state->exited.notify_all();
    if (handler)
        handler(status, reason);
}

Process::Process() : state_(std::make_shared<State>()) {}

// The waiter thread owns its share of the state, so the child is reaped after we are gone.
Process::~Process() = default;

void Process::setTerminationHandler(std::function<void(int, TerminationReason)> handler) {
    std::lock_guard lock(state_->mutex);
    // A handler set after reap has already taken the old one is stored but never called.
    state_->terminationHandler = std::move(handler);
}

void Process::run() {
    if (!executableURL_)
        throw Error(ENOENT, "No executable was given to launch.");
    const std::string path = executableURL_->path();
    {
        std::lock_guard lock(state_->mutex);
        if (state_->launched)
            throw Error(EBUSY, "The process for \u201C" + executableURL_->lastPathComponent() +
                                   "\u201D has already been launched.");
    }
    if (int problem = launchProblem(path); problem != 0)
        throw Error::fileOperation(FileOperation::launch, problem, path);

    SpawnActions actions;
    if (standardOutput_.isNullDevice())
        actions.discard(STDOUT_FILENO);
    if (standardError_.isNullDevice())
        actions.discard(STDERR_FILENO);
    std::vector<char*> argv;
    // The child's argv[0] is the full path, followed by the arguments and a terminating null
    // pointer.
    argv.push_back(const_cast<char*>(path.c_str()));
    for (auto& argument : arguments_)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The child inherits this process's whole environment.
    if (int failure = posix_spawn(&pid, path.c_str(), actions.get(), nullptr, argv.data(), environ);
        failure != 0)
        throw Error::fileOperation(FileOperation::launch, failure, path);
    {
        std::lock_guard lock(state_->mutex);
        state_->pid = pid;
        state_->launched = true;
    }
    // The thread gets its own copy of state_, so it may outlive this Process.
    std::thread(reap, state_, pid).detach();
}

void Process::waitUntilExit() {
    std::unique_lock lock(state_->mutex);
    // The predicate returns at once when nothing was launched. It also guards against spurious
    // wakeups.
    state_->exited.wait(lock, [&] { return !state_->launched || state_->finished; });
}

bool Process::isRunning() const {
    std::lock_guard lock(state_->mutex);
    return state_->launched && !state_->finished;
}

int Process::processIdentifier() const {
    std::lock_guard lock(state_->mutex);
    return state_->pid;
}

int Process::terminationStatus() const {
    std::lock_guard lock(state_->mutex);
    // Before the child has exited, this is the initial 0, indistinguishable from a successful
    // exit.
    return state_->status;
}

Process::TerminationReason Process::terminationReason() const {
    std::lock_guard lock(state_->mutex);
    return state_->reason;
}

} // namespace foundation
