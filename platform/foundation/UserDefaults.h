#pragma once

#include "platform/foundation/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {

// A named user-defaults suite, kept as one binary property list inside the container of the
// application group of the same name: <container>/Library/Preferences/<suite>.plist.
//
// Every read loads the file afresh, so values written by another process (the companion
// extension) are seen at once. Every write re-reads the file under an exclusive lock on
// "<suite>.plist.lock", changes one key, writes a temporary file beside it and renames it
// over the old one: a reader never sees half a file and two writers never lose each other's
// keys. The new file is flushed to the disk before the rename and the folder after it, so a
// power loss leaves the old file or the new one. A writer also removes temporary files that
// killed writers left behind.
//
// A file that cannot be read or parsed reads as empty, and reads never touch it. A file that
// cannot be read (a permission error, say) is logged by the first read that meets it, as
// "could not read <path>: <reason>" (once, until it is read again), and is never replaced:
// writes are refused and logged as "could not save “<key>” in <path>: <reason>". So is a write
// to a file holding a string that the property-list library reads cut short at a NUL character
// (another program's value would lose its end). A file that was read but is not a property list
// with a dictionary at its root is corrupt: the first write that replaces it first keeps it
// beside the new one as "<suite>.plist.corrupt" (or "… 2", "… 3" and so on).
//
// A suite file that is a symbolic link stays one: writes go through it to the file it leads to,
// with the temporary file in that file's folder.
class UserDefaults {
  public:
    // The settings held in the bytes of a suite file, parsed as every read of a suite parses
    // them (and every write parses the file it replaces).
    class Contents {
      public:
        // Absent when the bytes are corrupt: empty, not a property list (binary or XML), a
        // binary list whose trailer points outside it, or a list without a dictionary at its root.
        static std::optional<Contents> parse(const std::string& bytes);

        bool boolForKey(const std::string& key) const;
        std::optional<std::string> stringForKey(const std::string& key) const;
        std::optional<std::vector<std::string>> stringArray(const std::string& key) const;
        bool hasValue(const std::string& key) const;

      private:
        explicit Contents(std::shared_ptr<void> dictionary) : dictionary_(std::move(dictionary)) {}
        std::shared_ptr<void> dictionary_; // the property list's root dictionary
    };

    // Opens a suite; absent when its container cannot be had or the name is unusable.
    static std::optional<UserDefaults> suite(const std::string& suiteName);

    const URL& fileURL() const { return fileURL_; }

    // True for a stored boolean true, a non-zero number or the texts "YES", "true", "1".
    bool boolForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Absent unless the value is an array whose elements are all strings.
    std::optional<std::vector<std::string>> stringArray(const std::string& key) const;
    bool hasValue(const std::string& key) const;

    // Writes are applied at once; a failure to write is logged and leaves the file as it was.
    void set(bool value, const std::string& key) const;
    void set(const std::string& value, const std::string& key) const;
    void set(const char* value, const std::string& key) const { set(std::string(value), key); }
    void set(const std::vector<std::string>& value, const std::string& key) const;
    void removeObject(const std::string& key) const;

  private:
    // What the file holds now; absent when it is missing, unreadable or corrupt.
    std::optional<Contents> contents() const;

    explicit UserDefaults(URL fileURL) : fileURL_(std::move(fileURL)) {}

    URL fileURL_;
};

} // namespace foundation
