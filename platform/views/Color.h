#pragma once
// Resolved colour value: sRGB components and opacity in 0...1. The declarative colour type
// with named, semantic and hierarchical colours resolves to this at draw time.
namespace ui {

struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend constexpr bool operator==(const RGBA&, const RGBA&) = default;
    constexpr RGBA withAlpha(double a) const { return {red, green, blue, a}; }
    constexpr RGBA multipliedAlpha(double a) const { return {red, green, blue, alpha * a}; }
};

} // namespace ui
