#pragma once
// The edges on which a control inside a kit row asks the row to drop its padding, so the control
// reaches the row's edge. None (the default) asks nothing. Among siblings the first value that is
// set wins: a collected value stays, only a none is replaced by the next one.
#include "platform/views/core/Geometry.h"
#include "platform/views/core/Preference.h"

#include <optional>

extern const ui::PreferenceKey<std::optional<ui::EdgeSet>> TrellisComposeIgnoreSafeAreaEdgesKey;
