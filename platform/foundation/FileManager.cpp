#include "platform/foundation/FileManager.h"

#include "platform/foundation/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace foundation {

namespace {

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

// XDG asks to ignore a relative XDG_DATA_HOME.
std::string dataHome() {
    if (const char* value = std::getenv("XDG_DATA_HOME"); value && value[0] == '/')
        return value;
    return homeDirectory() + "/.local/share";
}

bool isSinglePathComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// mkdir -p: creates each missing folder of `path`. Returns 0 or the errno of the failure.
int makeDirectories(const std::string& path, mode_t mode) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            break;
    }
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int value) : fd(value) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0)
            close(fd);
    }
};

// What `copyContents` returns when the source held more than the limit.
constexpr int overLimit = -1;

// Copies all bytes, or stops once more than `maxLength` bytes came (a file that grows while it
// is copied). Returns 0, `overLimit` or the errno of the failure.
int copyContents(int from, int to, std::uintmax_t maxLength) {
    std::uintmax_t copied = 0;
    // One byte past the limit is asked for, to tell a file that ends there from a longer one.
    auto chunk = [&](std::size_t most) {
        std::uintmax_t left = maxLength - copied;
        return left < most ? static_cast<std::size_t>(left) + 1 : most;
    };
    auto account = [&](ssize_t count) {
        copied += static_cast<std::uintmax_t>(count);
        return copied > maxLength ? overLimit : 0;
    };
    for (;;) {
        ssize_t count = copy_file_range(from, nullptr, to, nullptr, chunk(std::size_t{1} << 20), 0);
        if (count == 0)
            return 0;
        if (count > 0) {
            if (account(count) != 0)
                return overLimit;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        break; // this file system pair cannot copy in the kernel; copy through a buffer
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = read(from, buffer, chunk(sizeof buffer));
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (account(got) != 0)
            return overLimit;
        for (ssize_t written = 0; written < got;) {
            ssize_t put = write(to, buffer + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += put;
        }
    }
}

// Opens the source of a copy for reading without ever waiting: a named pipe without a writer
// would block an ordinary open for good, and a terminal could become the controlling one.
// Throws unless the descriptor is a regular file of at most `maxLength` bytes; `info` gets its
// status.
int openRegularFile(const std::string& path, const std::string& destinationFolder, std::uintmax_t maxLength,
                    struct stat& info) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all, nor a device without its driver.
        if (errno == ENXIO)
            throw Error::notRegularFile(path, destinationFolder);
        throw Error::fileOperation(FileOperation::read, errno, path);
    }
    FileDescriptor owned(fd);
    // The descriptor, not the name, is checked: the name may be swapped for something else
    // between a look at it and the open.
    if (fstat(fd, &info) != 0)
        throw Error::fileOperation(FileOperation::read, errno, path);
    if (S_ISDIR(info.st_mode))
        throw Error::fileOperation(FileOperation::copy, EISDIR, path, destinationFolder);
    if (!S_ISREG(info.st_mode))
        throw Error::notRegularFile(path, destinationFolder);
    if (static_cast<std::uintmax_t>(info.st_size) > maxLength)
        throw Error::fileTooLarge(path, destinationFolder, maxLength);
    // Reads of a regular file never wait anyway; blocking reads are the plain kind.
    if (int flags = fcntl(fd, F_GETFL); flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::exchange(owned.fd, -1);
}

std::string folderOf(const URL& url) {
    return url.deletingLastPathComponent().path();
}

} // namespace

FileManager& FileManager::defaultManager() {
    static FileManager manager;
    return manager;
}

std::optional<URL> FileManager::containerURL(std::string_view groupIdentifier) const {
    if (!isSinglePathComponent(groupIdentifier))
        return std::nullopt;
    std::string path = dataHome() + "/group-containers/" + std::string(groupIdentifier);
    if (makeDirectories(path, 0700) != 0)
        return std::nullopt;
    return URL::fileURLWithPath(path);
}

bool FileManager::fileExists(const std::string& path) const {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool FileManager::isReadableFile(const std::string& path) const {
    return access(path.c_str(), R_OK) == 0;
}

void FileManager::createDirectory(const URL& url, bool withIntermediateDirectories) const {
    int failure = 0;
    if (withIntermediateDirectories)
        failure = makeDirectories(url.path(), 0755);
    else if (mkdir(url.path().c_str(), 0755) != 0)
        failure = errno;
    if (failure != 0)
        throw Error::fileOperation(FileOperation::createDirectory, failure, url.path(), folderOf(url));
}

std::vector<DirectoryEntry> FileManager::contentsOfDirectory(const URL& url) const {
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(url.path().c_str()), closedir);
    if (!directory)
        throw Error::fileOperation(FileOperation::read, errno, url.path());
    std::vector<DirectoryEntry> entries;
    const int folder = dirfd(directory.get());
    errno = 0;
    while (const dirent* entry = readdir(directory.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool regular = entry->d_type == DT_REG;
        // The listing's type is enough except for links and file systems that give none.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            regular = fstatat(folder, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        entries.push_back({url.appendingPathComponent(name), regular});
        errno = 0;
    }
    if (errno != 0)
        throw Error::fileOperation(FileOperation::read, errno, url.path());
    return entries;
}

void FileManager::copyItem(const URL& source, const URL& destination, std::uintmax_t maxLength) const {
    const std::string& from = source.path();
    const std::string& to = destination.path();
    struct stat info;
    FileDescriptor input(openRegularFile(from, folderOf(destination), maxLength, info));
    FileDescriptor output(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777));
    if (output.fd < 0)
        throw Error::fileOperation(FileOperation::copy, errno, from, folderOf(destination));
    int failure = copyContents(input.fd, output.fd, maxLength);
    if (failure == 0 && close(std::exchange(output.fd, -1)) != 0)
        failure = errno;
    if (failure != 0) {
        unlink(to.c_str());
        if (failure == overLimit)
            throw Error::fileTooLarge(from, folderOf(destination), maxLength);
        throw Error::fileOperation(FileOperation::copy, failure, from, folderOf(destination));
    }
}

void FileManager::moveItem(const URL& source, const URL& destination) const {
    const std::string& from = source.path();
    const std::string& to = destination.path();
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP) {
        // No atomic no-replace rename on this file system: a hard link fails just as
        // atomically when the name is taken.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return;
        }
        failure = errno;
    }
    throw Error::fileOperation(FileOperation::move, failure, from, folderOf(destination));
}

void FileManager::removeItem(const URL& url) const {
    struct stat info;
    if (lstat(url.path().c_str(), &info) != 0)
        throw Error::fileOperation(FileOperation::remove, errno, url.path());
    int result = S_ISDIR(info.st_mode) ? rmdir(url.path().c_str()) : unlink(url.path().c_str());
    if (result != 0)
        throw Error::fileOperation(FileOperation::remove, errno, url.path());
}

} // namespace foundation
