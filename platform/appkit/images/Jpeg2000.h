#pragma once
// JPEG 2000 streams, which icon containers may hold in place of PNG from 256 pixels up.
#include "platform/views/drawing/DisplayList.h"

#include <cstdint>
#include <optional>
#include <span>

namespace appkit {

/// Whether the bytes begin like a JP2 file or a bare JPEG 2000 codestream.
bool looksLikeJPEG2000(std::span<const uint8_t> bytes);

/// Decodes a JPEG 2000 stream, a JP2 file or a bare codestream, of one to four components (grey,
/// grey and alpha, RGB, RGBA; YCC is converted) into a premultiplied bitmap; nullopt for anything
/// OpenJPEG rejects, subsampled components, or an image larger than `maxDimension` on a side.
std::optional<ui::Bitmap> decodeJPEG2000(std::span<const uint8_t> bytes, int maxDimension = 4096);

} // namespace appkit
