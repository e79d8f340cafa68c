#pragma once
// A helper program that a platform service runs for the user (a file chooser, the URL opener)
// without making the main thread wait: its standard output is read and its end noticed by a
// short timer on the main run loop, so windows keep drawing meanwhile. The completion runs
// on the main thread once, with how the program ended and everything it printed. Helpers still
// running when the application exits are ended with it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dispatch {
class Timer;
}

namespace appkit {

class ServiceProcess : public std::enable_shared_from_this<ServiceProcess> {
  public:
    struct Result {
        /// The exit status, or -1 when the program was ended by a signal.
        int exitStatus = -1;
        std::string output;
    };
    using Completion = std::function<void(const Result&)>;

    /// Starts `arguments` (the first is the program's path) and returns it, or nothing when
    /// it could not be started. The process keeps itself alive until it has ended.
    static std::shared_ptr<ServiceProcess> start(const std::vector<std::string>& arguments,
                                                 Completion completion);
    ~ServiceProcess();

    /// The first executable named `program` on PATH.
    static std::optional<std::string> findOnPath(const std::string& program);

    int processIdentifier() const { return pid_; }
    bool isRunning() const { return pid_ > 0; }
    /// Asks the program to end (SIGTERM); its completion still runs.
    void terminate();

  private:
    ServiceProcess() = default;
    void poll();
    void readAvailable();

    int pid_ = -1;
    int output_ = -1;
    std::string collected_;
    Completion completion_;
    std::shared_ptr<dispatch::Timer> timer_;
    std::shared_ptr<ServiceProcess> keepAlive_;
};

} // namespace appkit
