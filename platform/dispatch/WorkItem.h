#pragma once

#include <functional>
#include <string_view>

namespace dispatch {

/// Runs one unit of work for a queue. An exception escaping the work is reported on standard
/// error with `origin` and swallowed, so one faulty item cannot take its queue down.
void runWorkItem(const std::function<void()>& work, std::string_view origin) noexcept;

} // namespace dispatch
