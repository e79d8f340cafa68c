#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace foundation {

// What a failed file-system call was trying to do; it chooses the wording of the description.
enum class FileOperation { read, write, copy, move, remove, createDirectory, launch };

// A failure reported by the foundation stand-ins. Like the platform's errors it carries a
// sentence meant for people (`localizedDescription`) and the system error number behind it.
class Error : public std::runtime_error {
  public:
    Error(int code, std::string description);

    // Builds the platform-style sentence for `operation` on `path` failing with errno `code`;
    // `destination` is the target folder of a copy or move.
    static Error fileOperation(FileOperation operation, int code, const std::string& path,
                               const std::string& destination = {});

    // A copy refused because its source is not a regular file (a named pipe, a device, a
    // socket), or is longer than `maxLength` bytes; `destination` is the target folder.
    static Error notRegularFile(const std::string& path, const std::string& destination);
    static Error fileTooLarge(const std::string& path, const std::string& destination,
                              std::uintmax_t maxLength);

    const std::string& localizedDescription() const { return description_; }
    int code() const { return code_; }

  private:
    int code_;
    std::string description_;
};

} // namespace foundation
