#pragma once

#include "platform/foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// Where a child process's output goes.
class FileHandle {
  public:
    // Discards everything written to it.
    static FileHandle nullDevice() { return FileHandle(true); }
    // The parent's own stream, inherited unchanged.
    static FileHandle inherited() { return FileHandle(false); }

    bool isNullDevice() const { return nullDevice_; }

  private:
    explicit FileHandle(bool nullDevice) : nullDevice_(nullDevice) {}
    bool nullDevice_;
};

// Runs another program. Every child is reaped by a small waiter thread as soon as it exits,
// whether or not anyone waits for it, so a process that is launched and forgotten (such as
// a restart request) leaves no zombie behind.
class Process {
  public:
    enum class TerminationReason { exit, uncaughtSignal };

    Process();
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void setExecutableURL(URL url) { executableURL_ = std::move(url); }
    void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    void setStandardOutput(FileHandle handle) { standardOutput_ = handle; }
    void setStandardError(FileHandle handle) { standardError_ = handle; }
    // Called on the waiter thread once the child has exited.
    void setTerminationHandler(std::function<void(int status, TerminationReason reason)> handler);

    // Launches the program. A missing or non-executable program, or a second launch, throws
    // `foundation::Error` whose description names the file.
    void run();
    // Blocks until the child has exited; returns at once when it was never launched.
    void waitUntilExit();
    bool isRunning() const;
    int processIdentifier() const;
    // The exit status, or the signal number when the child was killed by a signal.
    int terminationStatus() const;
    TerminationReason terminationReason() const;

  private:
    struct State;
    // Runs on the waiter thread: waits for the child, records how it ended, calls the handler.
    static void reap(std::shared_ptr<State> state, int pid);

    std::optional<URL> executableURL_;
    std::vector<std::string> arguments_;
    FileHandle standardOutput_ = FileHandle::inherited();
    FileHandle standardError_ = FileHandle::inherited();
    std::shared_ptr<State> state_;
};

} // namespace foundation
