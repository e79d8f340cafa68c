#pragma once
// Submit actions: what `onSubmit` attaches for the text inputs inside a view. A one-line text
// input runs every action above it when the user presses Return, innermost first.
#include "platform/views/core/Environment.h"

#include <functional>
#include <vector>

namespace ui {

/// The actions in force, innermost first (no equality: a new list is always a change).
struct SubmitActions {
    std::vector<std::function<void()>> actions;
};

namespace env {
inline const EnvironmentKey<SubmitActions> submitActions{"submitActions", SubmitActions{}};
} // namespace env

/// Runs the submit actions of an environment.
void runSubmitActions(const EnvironmentValues& environment);

} // namespace ui
