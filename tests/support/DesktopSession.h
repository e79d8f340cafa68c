#pragma once

// A desktop of a test's own: a virtual X server (Xvfb) on a free display, optionally with a
// real window manager on it, where the test starts the real application and drives it with
// xdotool. Each session has its own server, so tests running side by side cannot take the
// pointer, the keyboard focus or the stacking order from one another.
//
//     testsupport::DesktopSession desktop({.windowManager = "metacity"});
//     if (!desktop.ready())
//         GTEST_SKIP() << desktop.whyNotReady();
//     desktop.launch({TARNU_BINARY_DIR "/tarnu"}, {{"XDG_DATA_HOME", home}});
//     auto window = desktop.waitForWindow("Tarnu", 10s);
//     desktop.xdotool("mousemove --sync 100 100 click 1");

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct DesktopOptions {
    /// "" for a bare X server, or the command of a window manager ("metacity", "openbox").
    std::string windowManager;
    int width = 1600;
    int height = 1000;
    /// More arguments for the X server ("-extension", "MIT-SHM" to start it without that one).
    std::vector<std::string> serverOptions;
};

/// Whether `condition` holds within `timeout`, asking it again every 50 ms (and once more at the end).
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return condition();
}

class DesktopSession {
  public:
    explicit DesktopSession(DesktopOptions options = {}) : options_(std::move(options)) { start(); }
    ~DesktopSession() { stop(); }
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool ready() const { return !display_.empty() && problem_.empty(); }
    const std::string& whyNotReady() const { return problem_; }
    /// The display name, such as ":57".
    const std::string& display() const { return display_; }
    const DesktopOptions& options() const { return options_; }

    /// Starts `argv` on this desktop with `environment` added to the test's own; the process
    /// is ended with the session. Returns its process id, or -1 when it could not start.
    pid_t launch(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& environment = {}) {
        std::map<std::string, std::string> env = environment;
        env["DISPLAY"] = display_;
        const pid_t pid = spawn(argv, env);
        if (pid > 0)
            launched_.push_back(pid);
        return pid;
    }

    /// Whether `pid` (started by `launch`) has ended within `timeout`; its exit status is then in
    /// `status` (as `waitpid` reports it).
    bool waitForExit(pid_t pid, std::chrono::milliseconds timeout, int* status = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int raw = 0;
            if (::waitpid(pid, &raw, WNOHANG) == pid) {
                if (status)
                    *status = raw;
                std::erase(launched_, pid);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    /// Runs a shell command with DISPLAY set to this desktop; returns its exit status (0 on
    /// success) and, when `output` is given, what it printed on standard output.
    int run(const std::string& command, std::string* output = nullptr) const {
        const std::string full =
            "DISPLAY=" + display_ + " " + command + (output ? "" : " >/dev/null") + " 2>/dev/null";
        FILE* pipe = ::popen(full.c_str(), "r");
        if (!pipe)
            return -1;
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        const int status = ::pclose(pipe);
        if (output)
            *output = text;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// `xdotool <arguments>` on this desktop; its exit status.
    int xdotool(const std::string& arguments, std::string* output = nullptr) const {
        return run("xdotool " + arguments, output);
    }

    /// The X id of the first visible window whose name matches `pattern` (a regular expression,
    /// as xdotool takes it), waiting up to `timeout` for one to appear.
    std::optional<unsigned long> waitForWindow(const std::string& pattern,
                                               std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            std::string out;
            if (xdotool("search --onlyvisible --name '" + pattern + "'", &out) == 0 && !out.empty())
                return std::stoul(out);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

    /// The geometry of window `id` on the screen, in pixels: x, y, width, height.
    std::optional<std::array<int, 4>> geometry(unsigned long id) const {
        std::string out;
        if (xdotool("getwindowgeometry --shell " + std::to_string(id), &out) != 0)
            return std::nullopt;
        std::array<int, 4> g{};
        const char* keys[] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
        for (int i = 0; i < 4; ++i) {
            const auto at = out.find(keys[i]);
            if (at == std::string::npos)
                return std::nullopt;
            g[i] = std::atoi(out.c_str() + at + std::string(keys[i]).size());
        }
        return g;
    }

    /// The X id of the window that has the keyboard focus, if any.
    std::optional<unsigned long> focusedWindow() const {
        std::string out;
        if (xdotool("getwindowfocus -f", &out) != 0 || out.empty())
            return std::nullopt;
        return std::stoul(out);
    }

  private:
    static pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       int keepFd = -1) {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        ::setpgid(0, 0); // its own group, so that ending it ends its children too
        for (const auto& [key, value] : env)
            ::setenv(key.c_str(), value.c_str(), 1);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, STDIN_FILENO);
        if (!std::getenv("TARNU_DESKTOP_VERBOSE")) {
            ::dup2(devnull, STDOUT_FILENO);
            ::dup2(devnull, STDERR_FILENO);
        }
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                ::close(fd);
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }

    static bool hasCommand(const std::string& name) {
        return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
    }

    void start() {
        if (!hasCommand("Xvfb")) {
            problem_ = "Xvfb is not installed";
            return;
        }
        if (!hasCommand("xdotool")) {
            problem_ = "xdotool is not installed";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            problem_ = "no pipe for Xvfb";
            return;
        }
        // Xvfb picks a free display itself and writes its number to the descriptor we give it.
        const std::string screen =
            std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
        std::vector<std::string> serverArguments{"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                                 "-screen",   "0",          screen,
                                                 "-nolisten", "tcp",        "-noreset"};
        serverArguments.insert(serverArguments.end(), options_.serverOptions.begin(),
                               options_.serverOptions.end());
        server_ = spawn(serverArguments, {}, fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (::poll(&wait, 1, 10000) > 0) {
            char ch;
            if (::read(fds[0], &ch, 1) != 1 || ch == '\n')
                break;
            number += ch;
        }
        ::close(fds[0]);
        if (number.empty()) {
            problem_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
        if (!options_.windowManager.empty())
            startWindowManager();
    }

    void startWindowManager() {
        if (!hasCommand(options_.windowManager)) {
            problem_ = options_.windowManager + " is not installed";
            return;
        }
        std::vector<std::string> argv{options_.windowManager};
        if (options_.windowManager == "metacity")
            argv.push_back("--sm-disable");
        windowManager_ = spawn(argv, {{"DISPLAY", display_}});
        // A window manager that conforms to the desktop conventions announces itself on the root
        // window; wait until it has.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string out;
            if (run("xprop -root _NET_SUPPORTING_WM_CHECK", &out) == 0 &&
                out.find("window id") != std::string::npos)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        problem_ = options_.windowManager + " did not start";
    }

    static void end(pid_t& pid) {
        if (pid <= 0)
            return;
        ::kill(-pid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    void stop() {
        for (pid_t pid : launched_)
            end(pid);
        launched_.clear();
        end(windowManager_);
        end(server_);
    }

    DesktopOptions options_;
    std::string display_;
    std::string problem_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::vector<pid_t> launched_;
};

} // namespace testsupport
