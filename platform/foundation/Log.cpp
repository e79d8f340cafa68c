/*
 * Formats and writes log lines. NSLog writes to standard error behind a prefix of local time with
 * milliseconds, the short program name, the process id and the thread id. print writes the bare
 * line to standard output. Both build the whole line in writeLine before writing it.
 */
#include "platform/foundation/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <errno.h>
#include <unistd.h>

namespace foundation {

namespace {

void writeLine(std::FILE* stream, std::string_view prefix, std::string_view text, bool newlineAlways) {
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text);
    // NSLog passes false, so a message that already ends in a newline gets no second one. print
    // passes true and always adds one. An empty line always gets one.
    if (newlineAlways || line.empty() || line.back() != '\n')
        line.push_back('\n');
    // One locked write per line keeps lines from different threads apart.
    flockfile(stream);
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
    funlockfile(stream);
}

} // namespace

std::string logLinePrefix() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    // Only the millisecond part of the current second is kept: 5123 ms since the epoch gives 123,
    // printed as "123". 7 ms gives "007".
    auto milliseconds = duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char prefix[256];
    // snprintf cuts the prefix at 255 characters, so a very long program name is truncated rather
    // than overflowing the buffer.
    std::snprintf(prefix, sizeof prefix, "%s.%03d %s[%d:%d] ", stamp, static_cast<int>(milliseconds),
                  program_invocation_short_name, static_cast<int>(getpid()), static_cast<int>(gettid()));
    return prefix;
}

void NSLog(std::string_view message) {
    writeLine(stderr, logLinePrefix(), message, false);
}

void print(std::string_view line) {
    writeLine(stdout, {}, line, true);
}

} // namespace foundation
