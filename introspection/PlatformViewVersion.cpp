/*
 * Works out, once per process, where each macOS version row stands against the running system, and
 * builds the warning shown when a descriptor is declared unavailable. conditionOnRunningSystem
 * asks foundation::ProcessInfo at most twice, and each row accessor keeps its answer in a
 * function-local static. So the first read fixes a row's condition for the rest of the run.
 */
#include "introspection/PlatformViewVersion.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace introspection {

namespace {

using foundation::OperatingSystemVersion;

// Where the module's faults are reported.
constexpr std::string_view issueTrackerNewIssue = "https://git.tarnu.app/tarnu/view-introspection/issues/new";

// A row N (11 to 15): past from N+1, current from N, else future.
macOSVersion row(int major) {
    // For row(13) on a 13.6 system: not at least 14.0.0, but at least 13.0.0, so current; on 12.7
    // it is future and on 14.0 past.
    return {macOSVersion::conditionOnRunningSystem({major + 1, 0, 0}, OperatingSystemVersion{major, 0, 0})};
}

} // namespace

PlatformVersionCondition
macOSVersion::conditionOnRunningSystem(OperatingSystemVersion pastFrom,
                                       std::optional<OperatingSystemVersion> currentFrom) {
    const auto& process = foundation::ProcessInfo::processInfo();
    // Checked first, since any system at or above pastFrom also passes the currentFrom test.
    if (process.isOperatingSystemAtLeast(pastFrom))
        return PlatformVersionCondition::past;
    // An absent currentFrom makes every system below pastFrom current, so the 10.15 row is never
    // future.
    if (!currentFrom || process.isOperatingSystemAtLeast(*currentFrom))
        return PlatformVersionCondition::current;
    return PlatformVersionCondition::future;
}

// Each row is computed on its first read (a thread-safe one-time initialisation) and kept.
const macOSVersion& macOSVersion::macOS10_15() {
    static const macOSVersion value{conditionOnRunningSystem({11, 0, 0}, std::nullopt)};
    return value;
}
const macOSVersion& macOSVersion::macOS10_15_4() {
    // Future below 10.15.4, current from there up to 11.0.0, past from 11.0.0 on.
    static const macOSVersion value{conditionOnRunningSystem({11, 0, 0}, OperatingSystemVersion{10, 15, 4})};
    return value;
}
const macOSVersion& macOSVersion::macOS11() {
    static const macOSVersion value = row(11);
    return value;
}
const macOSVersion& macOSVersion::macOS12() {
    static const macOSVersion value = row(12);
    return value;
}
const macOSVersion& macOSVersion::macOS13() {
    static const macOSVersion value = row(13);
    return value;
}
const macOSVersion& macOSVersion::macOS14() {
    static const macOSVersion value = row(14);
    return value;
}
const macOSVersion& macOSVersion::macOS15() {
    static const macOSVersion value = row(15);
    return value;
}

std::string unavailableDescriptorWarning(std::string_view file, int line) {
    const std::string place = std::filesystem::path(file).filename().string() + ":" + std::to_string(line);
    std::string text =
        "If you're seeing this, someone forgot to mark " + place +
        " as unavailable.\n\nThis won't have any effect, but it should be disallowed "
        "altogether.\n\nPlease report it upstream so we can properly fix it by using the following "
        "link:\n\n";
    text += issueTrackerNewIssue;
    text += "?title=`" + place + "`+should+be+marked+unavailable";
    return text;
}

void printUnavailableDescriptorWarning(std::string_view file, int line) {
    // Flushed so the warning shows at once rather than when the buffer next empties.
    std::cout << unavailableDescriptorWarning(file, line) << '\n' << std::flush;
}

} // namespace introspection
