/*
 * Runs one queue's work item and turns any escaping exception into a line on standard error.
 */
#include "platform/dispatch/WorkItem.h"

#include <cstdio>
#include <exception>
#include <string>

namespace dispatch {

namespace {

void reportEscapedException(std::string_view origin, const char* what) noexcept {
    // `%.*s` prints exactly `origin.size()` bytes, because a string_view need not be
    // null-terminated.
    std::fprintf(stderr, "dispatch: an exception escaped a work item on %.*s: %s\n",
                 static_cast<int>(origin.size()), origin.data(), what);
}

} // namespace

void runWorkItem(const std::function<void()>& work, std::string_view origin) noexcept {
    if (!work)
        return;
    try {
        work();
    } catch (const std::exception& error) {
        reportEscapedException(origin, error.what());
    } catch (...) {
        // Exceptions not derived from `std::exception` carry no message, so a fixed text stands
        // in.
        reportEscapedException(origin, "unknown exception");
    }
}

} // namespace dispatch
