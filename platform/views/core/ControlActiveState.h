#pragma once
// How active the controls of a window look: `key` in the key window, `active` in a window that
// is main but not key (while a panel of the application is key, say), `inactive` otherwise. A
// hosting view puts its window's state into the environment of its content; views outside a
// window read the default, `key`.
#include "platform/views/core/Environment.h"

namespace ui {

enum class ControlActiveState { key, active, inactive };

namespace env {
inline const EnvironmentKey<ControlActiveState> controlActiveState{"controlActiveState",
                                                                   ControlActiveState::key};
} // namespace env

} // namespace ui
