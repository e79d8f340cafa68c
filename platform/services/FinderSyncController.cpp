/*
 * Answers whether an extension is enabled by running the plug-in tool and scanning its listing,
 * unless a probe replaces the tool. The identifier, tool path and probe live in one process-wide
 * record behind a mutex. Each setter writes that record, and `isExtensionEnabled` copies all three
 * under the lock before asking, so the slow query runs unlocked.
 */
#include "platform/services/FinderSyncController.h"

#include <cstdio>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace services {

namespace {

struct Settings {
    std::mutex mutex;
    std::string identifier;
    std::string toolPath = "/usr/bin/pluginkit";
    FinderSyncController::StatusProbe probe;
};

Settings& settings() {
    static Settings shared;
    return shared;
}

// Wraps text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen): a'b becomes 'a'\''b'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool askPluginTool(const std::string& toolPath, const std::string& identifier) {
    // An empty identifier, or a tool that is missing or not executable, answers false without
    // starting a shell.
    if (identifier.empty() || access(toolPath.c_str(), X_OK) != 0)
        return false; // no extension host on this system
    // Standard error is discarded, so only the listing reaches the pipe.
    const std::string command = shellQuoted(toolPath) + " -m -i " + shellQuoted(identifier) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string listing;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        listing.append(buffer, n);
    // The tool's exit status is ignored; only its output decides.
    pclose(pipe);
    return FinderSyncController::listingSaysEnabled(listing, identifier);
}

} // namespace

bool FinderSyncController::isExtensionEnabled() {
    StatusProbe probe;
    std::string toolPath, identifier;
    {
        std::lock_guard lock(settings().mutex);
        probe = settings().probe;
        toolPath = settings().toolPath;
        identifier = settings().identifier;
    }
    // A set probe wins over the tool.
    return probe ? probe() : askPluginTool(toolPath, identifier);
}

void FinderSyncController::setExtensionIdentifier(std::string identifier) {
    std::lock_guard lock(settings().mutex);
    settings().identifier = std::move(identifier);
}

std::string FinderSyncController::extensionIdentifier() {
    std::lock_guard lock(settings().mutex);
    return settings().identifier;
}

void FinderSyncController::setToolPath(std::string path) {
    std::lock_guard lock(settings().mutex);
    settings().toolPath = std::move(path);
}

void FinderSyncController::setStatusProbe(StatusProbe probe) {
    std::lock_guard lock(settings().mutex);
    settings().probe = std::move(probe);
}

bool FinderSyncController::listingSaysEnabled(const std::string& listing, const std::string& identifier) {
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // Leading spaces and tabs are skipped, so "  + id" counts; a line whose first other
        // character is not '+' is ignored.
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] != '+')
            continue;
        // A plain substring search from the '+', so an identifier that is part of a longer listed
        // one also matches.
        if (line.find(identifier, start) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace services
