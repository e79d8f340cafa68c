#pragma once

// Test helpers shared by the test programs: a temporary folder that is removed afterwards,
// environment variables set for one test, and capture of what a test writes to standard
// output or standard error.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testsupport {

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnu-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // Tests may leave read-only folders behind; make them writable so they can go.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Sets an environment variable (or unsets it, for no value) until the end of the scope.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Redirects a standard stream (at the descriptor level, so other threads and child
// processes are caught too) into a file until `text()` or the end of the scope.
class OutputCapture {
  public:
    explicit OutputCapture(int fd) : fd_(fd) {
        std::fflush(nullptr);
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnu-capture-XXXXXX").string();
        int file = mkstemp(pattern.data());
        if (file < 0)
            throw std::runtime_error("cannot create a capture file");
        path_ = pattern;
        saved_ = dup(fd_);
        dup2(file, fd_);
        close(file);
    }
    ~OutputCapture() {
        restore();
        std::remove(path_.c_str());
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Everything written so far; the capture goes on.
    std::string text() {
        std::fflush(nullptr);
        return readFile(path_);
    }
    std::string stop() {
        std::string captured = text();
        restore();
        return captured;
    }

  private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
        saved_ = -1;
    }

    int fd_;
    int saved_ = -1;
    std::string path_;
};

} // namespace testsupport
