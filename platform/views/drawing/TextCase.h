#pragma once
// The letter case a text can be shown in (the platform's `Text.Case`).

namespace ui {

enum class TextCase { uppercase, lowercase };

} // namespace ui
