/*
 * Turns a failed system call's errno into an Error whose sentence reads like the platform's
 * file-error messages. fileOperation reduces the path and destination to their quoted last
 * components, then picks one wording table by operation and one sentence by errno, with a general
 * sentence for any other code. notRegularFile and fileTooLarge build the two copy refusals that no
 * errno describes. Each Error keeps the code and its sentence, and the same sentence is also the
 * runtime_error message.
 */
#include "platform/foundation/Error.h"

#include <cerrno>
#include <cstring>

namespace foundation {

namespace {

// Wraps the name in curly double quotes, so an empty name still shows up as an empty pair of
// quotes.
std::string quoted(const std::string& name) {
    return "\u201C" + name + "\u201D";
}

// Trailing slashes are dropped before the last slash is looked for, so "/a/b/" gives "b". A path
// made only of slashes comes back as "/", a name with no slash comes back whole, and an empty path
// stays empty.
std::string lastComponent(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    auto slash = trimmed.rfind('/');
    return slash == std::string::npos || trimmed == "/" ? trimmed : trimmed.substr(slash + 1);
}

std::string readDescription(int code, const std::string& name) {
    switch (code) {
    case ENOENT:
        return "The file " + name + " couldn\u2019t be opened because there is no such file.";
    case EACCES:
    case EPERM:
        return "The file " + name +
               " couldn\u2019t be opened because you don\u2019t have permission to view it.";
    case ENOTDIR:
        return "The file " + name + " couldn\u2019t be opened because it isn\u2019t a folder.";
    default:
        return "The file " + name + " couldn\u2019t be opened.";
    }
}

// Serves both copy and move; the verb is the past participle placed after "couldn’t be". The
// folder is the destination folder only.
std::string copyOrMoveDescription(const char* verb, int code, const std::string& name,
                                  const std::string& folder) {
    switch (code) {
    case ENOENT: // the source was found, so the destination folder is what is missing
        return name + " couldn\u2019t be " + verb + " to " + folder +
               " because the folder doesn\u2019t exist.";
    case EEXIST:
        return name + " couldn\u2019t be " + verb + " to " + folder +
               " because an item with the same name already exists.";
    case EACCES:
    case EPERM:
    case EROFS:
        return name + " couldn\u2019t be " + verb + " because you don\u2019t have permission to access " +
               folder + ".";
    case ENOSPC:
    case EDQUOT:
        return name + " couldn\u2019t be " + verb + " to " + folder +
               " because there isn\u2019t enough space.";
    case EISDIR:
        return name + " couldn\u2019t be " + verb + " to " + folder + " because it is a folder.";
    default:
        return name + " couldn\u2019t be " + verb + " to " + folder + ".";
    }
}

std::string removeDescription(int code, const std::string& name) {
    switch (code) {
    case ENOENT:
        return name + " couldn\u2019t be removed because it doesn\u2019t exist.";
    case EACCES:
    case EPERM:
    case EROFS:
        return name + " couldn\u2019t be removed because you don\u2019t have permission to access it.";
    // A non-empty folder (ENOTEMPTY) gets the same wording as EISDIR, since removal never takes a
    // tree.
    case EISDIR:
    case ENOTEMPTY:
        return name + " couldn\u2019t be removed because it is a folder.";
    default:
        return name + " couldn\u2019t be removed.";
    }
}

// Also used for createDirectory, where the name is the new folder and the folder is its parent.
std::string writeDescription(int code, const std::string& name, const std::string& folder) {
    switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "You don\u2019t have permission to save the file " + name + " in the folder " + folder + ".";
    case ENOSPC:
    case EDQUOT:
        return "The file " + name + " couldn\u2019t be saved because there isn\u2019t enough space.";
    case EEXIST:
        return "The file " + name +
               " couldn\u2019t be saved because a file with the same name already exists.";
    default:
        return "The file " + name + " couldn\u2019t be saved in the folder " + folder + ".";
    }
}

// "64 MB" for whole mebibytes, else the number of bytes.
std::string byteCount(std::uintmax_t bytes) {
    constexpr std::uintmax_t mebibyte = std::uintmax_t{1} << 20;
    // Whole mebibytes only: 67108864 gives "64 MB", while 1048577 gives "1048577 bytes", 1 gives
    // "1 byte" and 0 gives "0 bytes".
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return std::to_string(bytes / mebibyte) + " MB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string launchDescription(int code, const std::string& name) {
    switch (code) {
    case ENOENT:
        return "The file " + name + " doesn\u2019t exist.";
    case EACCES:
    case EPERM:
        return "The file " + name +
               " couldn\u2019t be opened because you don\u2019t have permission to run it.";
    default:
        // Any other errno gets the C library's text for the code added to the sentence.
        return "The file " + name + " couldn\u2019t be run: " + std::strerror(code) + ".";
    }
}

} // namespace

// The base is initialised before the members, so it copies the description before description_
// moves from it.
Error::Error(int code, std::string description)
    : std::runtime_error(description), code_(code), description_(std::move(description)) {}

// The folder is worked out even when the operation ignores it. An empty destination gives an empty
// quoted pair.
Error Error::fileOperation(FileOperation operation, int code, const std::string& path,
                           const std::string& destination) {
    const std::string name = quoted(lastComponent(path));
    const std::string folder = quoted(lastComponent(destination));
    switch (operation) {
    case FileOperation::read:
        return Error(code, readDescription(code, name));
    case FileOperation::copy:
        return Error(code, copyOrMoveDescription("copied", code, name, folder));
    case FileOperation::move:
        return Error(code, copyOrMoveDescription("moved", code, name, folder));
    case FileOperation::remove:
        return Error(code, removeDescription(code, name));
    case FileOperation::write:
    case FileOperation::createDirectory:
        return Error(code, writeDescription(code, name, folder));
    case FileOperation::launch:
        return Error(code, launchDescription(code, name));
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    return Error(code, "The operation couldn\u2019t be completed.");
}

Error Error::notRegularFile(const std::string& path, const std::string& destination) {
    // EINVAL stands in as the code, since no errno says "not a regular file".
    return Error(EINVAL, quoted(lastComponent(path)) + " couldn\u2019t be copied to " +
                             quoted(lastComponent(destination)) + " because it isn\u2019t a regular file.");
}

Error Error::fileTooLarge(const std::string& path, const std::string& destination, std::uintmax_t maxLength) {
    // EFBIG is the code. The limit is shown through byteCount, so a limit of 1048576 reads "larger
    // than 1 MB".
    return Error(EFBIG, quoted(lastComponent(path)) + " couldn\u2019t be copied to " +
                            quoted(lastComponent(destination)) + " because it is larger than " +
                            byteCount(maxLength) + ".");
}

} // namespace foundation
