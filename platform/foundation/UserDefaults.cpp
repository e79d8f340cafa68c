#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/BinaryPlistTrailer.h"
#include "platform/foundation/EmbeddedNulStrings.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StaleTemporaryFiles.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <plist/plist.h>
#include <set>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace foundation {

namespace {

struct PlistDeleter {
    void operator()(void* node) const {
        if (node)
            plist_free(static_cast<plist_t>(node));
    }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

// A suite file that could not be read (a permission error, say) is not a corrupt one: it may
// hold the user's settings, so nothing may replace it. Only a file that was read and is not a
// property list with a dictionary at its root is corrupt.
enum class FileState { missing, valid, corrupt, unreadable };

struct LoadedSuite {
    FileState state = FileState::missing;
    Plist dictionary;
    int readError = 0; // errno, when unreadable
    // A valid file with a string the library read short: writing back what it read would lose
    // the rest of another program's value.
    bool holdsCutString = false;
};

// A killed writer can leave its temporary file behind; the next writer removes it. No write of
// a settings file takes anywhere near this long, so an older temporary file is left over.
constexpr std::chrono::seconds temporaryFileLifetime{60};

struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int value) : fd(value) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0)
            close(fd);
    }
};

bool readWholeFile(int fd, std::string& contents) {
    char buffer[1 << 14];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
}

bool looksBinary(const std::string& contents) {
    return contents.compare(0, 6, "bplist") == 0;
}

// The root dictionary of a suite file's contents: a property list in either form with a
// dictionary at its root; null when the contents are corrupt.
Plist parsedDictionary(const std::string& contents) {
    if (contents.empty() || contents.size() > UINT32_MAX)
        return nullptr;
    if (looksBinary(contents) && !hasSoundBinaryPlistTrailer(contents))
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(contents.data(), static_cast<uint32_t>(contents.size()), &root);
    Plist owned(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return nullptr;
    return owned;
}

enum class ReadOutcome { missing, read, unreadable };

struct SuiteFile {
    ReadOutcome outcome = ReadOutcome::missing;
    std::string contents;
    int readError = 0; // errno, when unreadable
};

SuiteFile readSuiteFile(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0)
        return {errno == ENOENT ? ReadOutcome::missing : ReadOutcome::unreadable, {}, errno};
    SuiteFile read{ReadOutcome::read, {}, 0};
    if (!readWholeFile(file.fd, read.contents))
        return {ReadOutcome::unreadable, {}, errno};
    return read;
}

// Reads and parses the suite's file for a write.
LoadedSuite load(const std::string& path) {
    SuiteFile file = readSuiteFile(path);
    if (file.outcome == ReadOutcome::missing)
        return {FileState::missing, nullptr};
    if (file.outcome == ReadOutcome::unreadable)
        return {FileState::unreadable, nullptr, file.readError};
    Plist dictionary = parsedDictionary(file.contents);
    if (!dictionary)
        return {FileState::corrupt, nullptr};
    return {FileState::valid, std::move(dictionary), 0, holdsStringCutAtNul(file.contents)};
}

plist_t valueFor(const std::shared_ptr<void>& dictionary, const std::string& key) {
    return plist_dict_get_item(static_cast<plist_t>(dictionary.get()), key.c_str());
}

std::optional<std::string> stringValue(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return std::string(text ? text : "", text ? length : 0);
}

bool isSinglePathComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

int makeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            return 0;
    }
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Flushes a file (or a folder's entries) to the disk, so that after a power loss the suite is
// the old file or the new one, never an empty or partial one.
bool flushToDisk(int fd) {
    while (fsync(fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

void flushFolder(const std::string& folder) {
    FileDescriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.fd >= 0)
        flushToDisk(directory.fd);
}

// Keeps a corrupt suite file beside the new one before a write replaces it. A hard link
// keeps the old file in place for readers until the rename; where links are refused the
// file is renamed aside instead.
bool keepCorruptCopy(const std::string& path) {
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string copy = path + ".corrupt";
        if (attempt > 1)
            copy.append(" ").append(std::to_string(attempt));
        if (link(path.c_str(), copy.c_str()) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        return errno == ENOENT; // nothing left to keep
    }
    return false;
}

std::string describe(int code) {
    return std::strerror(code);
}

// Each read of an unreadable suite file would say the same; it is said once, until the file
// has been read again.
class UnreadableFiles {
  public:
    static UnreadableFiles& shared() {
        static UnreadableFiles files;
        return files;
    }
    void noteFailure(const std::string& path, int code) {
        std::lock_guard lock(mutex_);
        if (logged_.insert(path).second)
            NSLog("could not read " + path + ": " + describe(code));
    }
    void noteSuccess(const std::string& path) {
        std::lock_guard lock(mutex_);
        logged_.erase(path);
    }

  private:
    std::mutex mutex_;
    std::set<std::string> logged_;
};

// Where a write of `path` lands: the file at the end of its chain of symbolic links, so that a
// suite file kept elsewhere through a link stays a link and its target gets the new contents. A
// link to a missing file leads to that file's name. Returns an empty path with errno set when
// the chain cannot be followed.
std::string followLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return {};
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : path.substr(0, path.rfind('/') + 1) + target;
    }
    errno = ELOOP;
    return {};
}

class SuiteWriter {
  public:
    explicit SuiteWriter(const std::string& path) : path_(path) {}

    // Applies `change` to a fresh copy of the suite's dictionary and saves it, all under the
    // suite's lock. Returns an empty string or the reason it failed.
    std::string write(const std::function<void(plist_t)>& change) const {
        std::string folder = path_.substr(0, path_.rfind('/'));
        if (int failure = makeDirectories(folder); failure != 0)
            return "cannot create " + folder + ": " + describe(failure);
        FileDescriptor lock(open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lock.fd < 0)
            return "cannot open the lock file: " + describe(errno);
        while (flock(lock.fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return "cannot lock the suite: " + describe(errno);
        const std::string target = followLinks(path_);
        if (target.empty())
            return "cannot follow the link: " + describe(errno);
        return replace(target, change);
    }

  private:
    // Replaces the file at `target` (the suite file, or the file its links lead to) by a
    // changed copy written in the same folder, so the rename is atomic.
    std::string replace(const std::string& target, const std::function<void(plist_t)>& change) const {
        const std::string folder = target.substr(0, target.rfind('/'));
        const std::string prefix = temporaryPrefix(target);
        removeStaleTemporaryFiles(folder, prefix, temporaryFileLifetime);
        LoadedSuite current = load(target);
        if (current.state == FileState::unreadable)
            return describe(current.readError); // leave the file as it is
        if (current.holdsCutString)
            return "it holds a string with a NUL character inside, which would be cut short";
        Plist dictionary =
            current.state == FileState::valid ? std::move(current.dictionary) : Plist(plist_new_dict());
        change(static_cast<plist_t>(dictionary.get()));
        std::string temporary = saveToTemporaryFile(static_cast<plist_t>(dictionary.get()), folder, prefix);
        if (temporary.empty())
            return "cannot write a temporary file in " + folder + ": " + describe(errno);
        if (current.state == FileState::corrupt && !keepCorruptCopy(target)) {
            int failure = errno;
            unlink(temporary.c_str());
            return "cannot keep a copy of the corrupt file: " + describe(failure);
        }
        if (rename(temporary.c_str(), target.c_str()) != 0) {
            int failure = errno;
            unlink(temporary.c_str());
            return "cannot replace the file: " + describe(failure);
        }
        flushFolder(folder);
        return {};
    }

    // ".<file name>." ; a writer's temporary file continues with its process id.
    static std::string temporaryPrefix(const std::string& file) {
        return "." + file.substr(file.rfind('/') + 1) + ".";
    }

    static std::string saveToTemporaryFile(plist_t dictionary, const std::string& folder,
                                           const std::string& prefix) {
        char* data = nullptr;
        uint32_t length = 0;
        plist_to_bin(dictionary, &data, &length);
        std::unique_ptr<char, void (*)(char*)> owned(data, plist_to_bin_free);
        std::string pattern = folder + "/" + temporaryNamePrefix(prefix) + "XXXXXX";
        FileDescriptor file(mkostemp(pattern.data(), O_CLOEXEC));
        if (file.fd < 0 || !data)
            return {};
        if (!writeAll(file.fd, data, length) || !flushToDisk(file.fd) ||
            close(std::exchange(file.fd, -1)) != 0) {
            int failure = errno;
            unlink(pattern.c_str());
            errno = failure;
            return {};
        }
        return pattern;
    }

    const std::string& path_;
};

void save(const URL& fileURL, const std::string& key, const std::function<void(plist_t)>& change) {
    std::string failure = SuiteWriter(fileURL.path()).write(change);
    if (!failure.empty())
        NSLog("could not save \u201C" + key + "\u201D in " + fileURL.path() + ": " + failure);
}

} // namespace

std::optional<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
    if (!isSinglePathComponent(suiteName))
        return std::nullopt;
    auto container = FileManager::defaultManager().containerURL(suiteName);
    if (!container)
        return std::nullopt;
    return UserDefaults(container->appendingPathComponent("Library")
                            .appendingPathComponent("Preferences")
                            .appendingPathComponent(suiteName + ".plist"));
}

std::optional<UserDefaults::Contents> UserDefaults::Contents::parse(const std::string& bytes) {
    Plist dictionary = parsedDictionary(bytes);
    if (!dictionary)
        return std::nullopt;
    return Contents(std::shared_ptr<void>(dictionary.release(), PlistDeleter{}));
}

bool UserDefaults::Contents::boolForKey(const std::string& key) const {
    plist_t node = valueFor(dictionary_, key);
    if (!node)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return value != 0;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value != 0;
    }
    case PLIST_STRING: {
        std::string text = stringValue(node).value_or("");
        return strcasecmp(text.c_str(), "yes") == 0 || strcasecmp(text.c_str(), "true") == 0 ||
               std::atoll(text.c_str()) != 0;
    }
    default:
        return false;
    }
}

std::optional<std::string> UserDefaults::Contents::stringForKey(const std::string& key) const {
    return stringValue(valueFor(dictionary_, key));
}

std::optional<std::vector<std::string>> UserDefaults::Contents::stringArray(const std::string& key) const {
    plist_t node = valueFor(dictionary_, key);
    if (!node || plist_get_node_type(node) != PLIST_ARRAY)
        return std::nullopt;
    std::vector<std::string> strings;
    strings.reserve(plist_array_get_size(node));
    // Walk the array with an iterator: fetching elements by index costs a scan each.
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    std::unique_ptr<void, void (*)(void*)> ownedIterator(iterator, std::free);
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, iterator, &item);
        if (!item)
            return strings;
        auto element = stringValue(item);
        if (!element)
            return std::nullopt;
        strings.push_back(std::move(*element));
    }
}

bool UserDefaults::Contents::hasValue(const std::string& key) const {
    return valueFor(dictionary_, key) != nullptr;
}

std::optional<UserDefaults::Contents> UserDefaults::contents() const {
    SuiteFile file = readSuiteFile(fileURL_.path());
    if (file.outcome == ReadOutcome::unreadable)
        UnreadableFiles::shared().noteFailure(fileURL_.path(), file.readError);
    if (file.outcome != ReadOutcome::read)
        return std::nullopt;
    UnreadableFiles::shared().noteSuccess(fileURL_.path());
    return Contents::parse(file.contents);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto current = contents();
    return current && current->boolForKey(key);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto current = contents();
    return current ? current->stringForKey(key) : std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArray(const std::string& key) const {
    auto current = contents();
    return current ? current->stringArray(key) : std::nullopt;
}

bool UserDefaults::hasValue(const std::string& key) const {
    auto current = contents();
    return current && current->hasValue(key);
}

void UserDefaults::set(bool value, const std::string& key) const {
    save(fileURL_, key,
         [&](plist_t dictionary) { plist_dict_set_item(dictionary, key.c_str(), plist_new_bool(value)); });
}

void UserDefaults::set(const std::string& value, const std::string& key) const {
    save(fileURL_, key, [&](plist_t dictionary) {
        plist_dict_set_item(dictionary, key.c_str(), plist_new_string(value.c_str()));
    });
}

void UserDefaults::set(const std::vector<std::string>& value, const std::string& key) const {
    save(fileURL_, key, [&](plist_t dictionary) {
        plist_t array = plist_new_array();
        for (const auto& element : value)
            plist_array_append_item(array, plist_new_string(element.c_str()));
        plist_dict_set_item(dictionary, key.c_str(), array);
    });
}

void UserDefaults::removeObject(const std::string& key) const {
    save(fileURL_, key, [&](plist_t dictionary) {
        if (plist_dict_get_item(dictionary, key.c_str()))
            plist_dict_remove_item(dictionary, key.c_str());
    });
}

} // namespace foundation
