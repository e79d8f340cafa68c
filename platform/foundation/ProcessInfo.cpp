/*
 * Reports the system version. This is implementedVersion unless a test has stored an override in
 * overriddenVersion, where -1 means none. The override's three parts are packed into one atomic
 * 64-bit word, so a reader always sees a whole triple. The string and comparison helpers all go
 * through operatingSystemVersion.
 */
#include "platform/foundation/ProcessInfo.h"

#include <atomic>
#include <unistd.h>

namespace foundation {

namespace {

// Packed into one word so that a test switching versions never races a reader into half a value.
std::atomic<long long> overriddenVersion{-1};

long long pack(OperatingSystemVersion v) {
    // Each part is clamped to 0 to 0xFFFFF, so it fits its 20-bit field and cannot spill into its
    // neighbour. For example, {14, 2, 1} packs as 14<<40 | 2<<20 | 1. Because the major part is at
    // most 0xFFFFF, the packed value is never negative and cannot collide with -1.
    auto part = [](int x) { return static_cast<long long>(x < 0 ? 0 : x > 0xFFFFF ? 0xFFFFF : x); };
    return (part(v.majorVersion) << 40) | (part(v.minorVersion) << 20) | part(v.patchVersion);
}

OperatingSystemVersion unpack(long long packed) {
    return {static_cast<int>(packed >> 40), static_cast<int>((packed >> 20) & 0xFFFFF),
            static_cast<int>(packed & 0xFFFFF)};
}

} // namespace

ProcessInfo& ProcessInfo::processInfo() {
    // A function-local static is constructed once, even when several threads call this first.
    static ProcessInfo info;
    return info;
}

OperatingSystemVersion ProcessInfo::operatingSystemVersion() const {
    const long long packed = overriddenVersion.load();
    return packed < 0 ? implementedVersion : unpack(packed);
}

std::string ProcessInfo::operatingSystemVersionString() const {
    const OperatingSystemVersion v = operatingSystemVersion();
    // For example, {15, 0, 0} gives "Version 15.0" and {14, 2, 1} gives "Version 14.2.1".
    std::string text = "Version " + std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion);
    if (v.patchVersion != 0)
        text += "." + std::to_string(v.patchVersion);
    return text;
}

bool ProcessInfo::isOperatingSystemAtLeast(OperatingSystemVersion version) const {
    // The defaulted <=> compares major, then minor, then patch, so {14, 9, 9} is below {15, 0, 0}.
    return operatingSystemVersion() >= version;
}

bool ProcessInfo::isOperatingSystemAtLeast(int major, int minor, int patch) const {
    return isOperatingSystemAtLeast(OperatingSystemVersion{major, minor, patch});
}

int ProcessInfo::processIdentifier() const {
    return static_cast<int>(::getpid());
}

void ProcessInfo::setOperatingSystemVersionForTesting(std::optional<OperatingSystemVersion> version) {
    overriddenVersion = version ? pack(*version) : -1;
}

} // namespace foundation
