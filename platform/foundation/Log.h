#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Writes one line to the system log, which here is standard error, in the platform's style:
// "2026-12-12 13:45:01.123 tarnu[1234:5678] message" (local time, process name, process id,
// thread id). Safe to call from any thread; each line is written whole.
void NSLog(std::string_view message);

// Writes one line to standard output and flushes it, so the line is visible at once even
// when the output is a pipe or a file.
void print(std::string_view line);

// The prefix NSLog puts before the message, for the current moment, process and thread.
std::string logLinePrefix();

} // namespace foundation
