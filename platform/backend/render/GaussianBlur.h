#pragma once
// A gaussian blur of premultiplied ARGB32 pixels (Cairo's image format), made of three box
// blurs each way. Shadows of layers and the backdrops of materials are blurred with it.
#include <array>
#include <cstdint>

namespace backend {

/// Radii of three successive box blurs that together approximate a gaussian of `sigma` pixels.
std::array<int, 3> boxRadiiForGaussian(double sigma);

/// Blurs `width` x `height` pixels, rows `stride` bytes apart, in place; what lies outside them
/// counts as transparent. A `sigma` below a quarter pixel changes nothing.
void gaussianBlur(uint8_t* pixels, int width, int height, int stride, double sigma);

} // namespace backend
