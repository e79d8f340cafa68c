/*
 * Registers the running program to start at login by writing a desktop autostart entry, named
 * after its executable, under the user's config folder. mainApp finds the executable through
 * /proc/self/exe and the display name through the bundle. status reads the entry back, and an
 * entry switched off by Hidden=true or X-GNOME-Autostart-enabled=false counts as not registered.
 * registerService writes the entry through a temporary file and a rename, and unregisterService
 * deletes it.
 */
#include "platform/services/AppService.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace services {

namespace fs = std::filesystem;

namespace {

std::string configHome() {
    // XDG_CONFIG_HOME counts only when set and non-empty; otherwise $HOME/.config, which becomes
    // "/.config" when HOME is unset too.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

std::string readWhole(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so status then reports it as enabled.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool switchedOff(const std::string& entry) {
    std::istringstream lines(entry);
    // Lines must match exactly, so spaces around "=" or a trailing carriage return are not
    // recognised.
    for (std::string line; std::getline(lines, line);)
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return true;
    return false;
}

// A string value of a desktop entry: one line, with its escapes for what cannot stand as it is.
std::string entryString(const std::string& text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

// The Exec= value of a desktop entry holding one path, unambiguously: the path in double quotes
// with \ " ` $ escaped by a backslash (the quoting of Exec), every % doubled (% starts a field
// code), and then the escapes of every string value: each backslash doubled, and newline, tab
// and carriage return written as \n, \t and \r. So a $ in the path is written \\$.
std::string execQuoted(const std::string& path) {
    // Three passes in order: Exec quoting, doubling of %, then string escapes. For example, /a$b%c
    // becomes "/a\$b%c", then "/a\$b%%c", then "/a\\$b%%c".
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"' || c == '`' || c == '$')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string fieldCodesDoubled;
    for (char c : quoted) {
        if (c == '%')
            fieldCodesDoubled += '%';
        fieldCodesDoubled += c;
    }
    return entryString(fieldCodesDoubled);
}

} // namespace

AppService AppService::mainApp() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // Without the executable path the service is named "application" and has no executable, so
    // status reports notFound and registerService throws.
    if (error || executable.empty())
        return AppService("application", std::nullopt);
    const foundation::Bundle& bundle = foundation::Bundle::main();
    auto displayName = bundle.objectForInfoDictionaryKey("CFBundleDisplayName");
    // An empty or absent display name falls back to CFBundleName, and an empty result is dropped,
    // so the entry's Name falls back to the executable's file name.
    if (!displayName || displayName->empty())
        displayName = bundle.objectForInfoDictionaryKey("CFBundleName");
    if (displayName && displayName->empty())
        displayName.reset();
    return AppService(executable.filename().string(), executable.string(), std::move(displayName));
}

AppService::AppService(std::string name, std::optional<std::string> executable,
                       std::optional<std::string> displayName)
    : name_(std::move(name)), executable_(std::move(executable)), displayName_(std::move(displayName)) {}

std::string AppService::entryPath() const {
    return configHome() + "/autostart/" + name_ + ".desktop";
}

std::string AppService::entryContents() const {
    return "[Desktop Entry]\nType=Application\nName=" + entryString(displayName_.value_or(name_)) +
           "\nExec=" + execQuoted(executable_.value_or("")) + "\nX-GNOME-Autostart-enabled=true\n";
}

AppService::Status AppService::status() const {
    if (!executable_)
        return Status::notFound;
    const std::string path = entryPath();
    // Only existence is checked here; registering again overwrites an entry the user switched off
    // with an enabled one.
    if (access(path.c_str(), F_OK) != 0)
        return Status::notRegistered;
    return switchedOff(readWhole(path)) ? Status::notRegistered : Status::enabled;
}

void AppService::registerService() const {
    const std::string path = entryPath();
    if (!executable_)
        throw foundation::Error(ENOENT, "The application\u2019s executable could not be found.");
    const std::string folder = fs::path(path).parent_path().string();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw foundation::Error::fileOperation(foundation::FileOperation::createDirectory, error.value(),
                                               folder, fs::path(folder).parent_path().string());
    // The entry is written beside its final place and renamed over it, so it is never seen half
    // written; every failure removes the temporary file.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << entryContents();
        file.flush();
        if (!file) {
            // A failed stream need not set errno, so EIO stands in for zero.
            const int code = errno ? errno : EIO;
            std::remove(temporary.c_str());
            throw foundation::Error::fileOperation(foundation::FileOperation::write, code, path, folder);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int code = errno;
        std::remove(temporary.c_str());
        throw foundation::Error::fileOperation(foundation::FileOperation::write, code, path, folder);
    }
}

void AppService::unregisterService() const {
    const std::string path = entryPath();
    // A missing entry, or a missing folder on its path, counts as already unregistered.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR)
        throw foundation::Error::fileOperation(foundation::FileOperation::remove, errno, path);
}

} // namespace services
