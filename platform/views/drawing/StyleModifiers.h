#pragma once
// The environment values of the drawing layer and the modifiers that set them: the font, the
// foreground style (one style or a palette of up to three levels), the tint, the background
// style. Drawing code resolves its styles against them with `resolvePaint`.
#include "platform/views/core/Environment.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/ShapeStyle.h"

#include <optional>
#include <vector>

namespace ui {

namespace env {
inline const EnvironmentKey<Font> font{"font", Font::body()};
/// The levels set with `foregroundStyle`; empty: the label colours.
inline const EnvironmentKey<std::vector<AnyShapeStyle>> foregroundStyle{"foregroundStyle",
                                                                        std::vector<AnyShapeStyle>{}};
/// The colour set with `.tint`; none: the accent colour (system blue).
inline const EnvironmentKey<std::optional<Color>> tint{"tint", std::optional<Color>{}};
inline const EnvironmentKey<std::optional<AnyShapeStyle>> backgroundStyle{"backgroundStyle",
                                                                          std::optional<AnyShapeStyle>{}};
} // namespace env

/// The styles of an environment, as shape styles resolve against them.
StyleEnvironment styleEnvironment(const EnvironmentValues& environment);

/// The paint of `style` over `bounds` in `environment`.
Paint resolvePaint(const AnyShapeStyle& style, const Rect& bounds, const EnvironmentValues& environment);

/// The resolved tint: the `.tint` colour, else the system blue.
RGBA tintColor(const EnvironmentValues& environment);

} // namespace ui
