#include "platform/backend/sdl/FirstFrameReport.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace backend {
namespace {

double secondsOf(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// A launcher's start moment: a plain number of seconds since the epoch. Anything that is not
/// one (such as "1") is no moment.
std::optional<double> launcherStart(const std::string& setting) {
    const char* begin = setting.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Earlier than 2001 is no launch time but a switch.
    if (end == begin || *end != '\0' || !std::isfinite(value) || value < 1e9)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> processStartEpoch() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces: fields are counted after its last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // After the name come the state (field 3) ... and the start time, field 22, in clock ticks
    // since boot.
    for (int index = 3; index <= 22; ++index)
        if (!(fields >> field))
            return std::nullopt;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (ticksPerSecond <= 0)
        return std::nullopt;
    const double sinceBoot = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticksPerSecond);
    const double bootEpoch = secondsOf(CLOCK_REALTIME) - secondsOf(CLOCK_BOOTTIME);
    return bootEpoch + sinceBoot;
}

std::optional<double> millisecondsSinceStart(const std::string& setting, double nowEpoch) {
    std::optional<double> start = launcherStart(setting);
    if (!start)
        start = processStartEpoch();
    if (!start)
        return std::nullopt;
    return (nowEpoch - *start) * 1000;
}

void noteFramePresented() {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const char* setting = std::getenv("TARNU_FIRST_FRAME");
    if (!setting || !*setting)
        return;
    if (const auto milliseconds = millisecondsSinceStart(setting, secondsOf(CLOCK_REALTIME))) {
        std::printf("first frame: %.1f ms\n", *milliseconds);
        std::fflush(stdout);
    }
}

} // namespace backend
