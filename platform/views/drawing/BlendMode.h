#pragma once
// How a layer combines with what is drawn beneath it. The separable modes mix each colour
// channel; `hue` ... `luminosity` mix in the hue, saturation and luminosity space; the
// Porter-Duff modes (`sourceAtop`, `destinationOver`, `destinationOut`) use the layer's alpha
// only; `plusLighter` adds the colours.
namespace ui {

enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    sourceAtop,
    destinationOver,
    destinationOut,
    plusLighter,
};

} // namespace ui
