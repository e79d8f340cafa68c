#pragma once
// JPEG 2000 streams, which icon containers may hold in place of PNG from 256 pixels up.
#include "platform/views/drawing/DisplayList.h"

#include <cstdint>
#include <optional>
#include <span>

namespace appkit {

/// Whether the bytes begin like a JP2 file or a bare JPEG 2000 codestream.
bool looksLikeJPEG2000(std::span<const uint8_t> bytes);

/// What a JPEG 2000 stream declares in its SIZ marker, the first of its codestream.
struct JPEG2000Layout {
    uint32_t width = 0, height = 0; // of the image area, without its offset
    uint64_t tileCount = 0;
    uint32_t componentCount = 0;
    uint32_t maxPrecision = 0; // bits of the deepest component
    bool subsampled = false;   // some component has fewer samples than the image has pixels
};

/// The layout declared by a bare codestream, or by the codestream box of a JP2 file; nullopt
/// when there is no well-formed SIZ marker where the format puts it.
std::optional<JPEG2000Layout> readJPEG2000Layout(std::span<const uint8_t> bytes);

/// Decodes a JPEG 2000 stream, a JP2 file or a bare codestream, of one to four components (grey,
/// grey and alpha, RGB, RGBA; YCC is converted) into a premultiplied bitmap; nullopt for anything
/// OpenJPEG rejects, subsampled components, or an image larger than `maxDimension` on a side.
/// The declared layout is checked before OpenJPEG sees the stream, since OpenJPEG sets up every
/// tile while reading the header: a stream of more than 1,024 tiles, of components deeper than
/// 16 bits, or of more samples than `maxDimension` squared (one grey picture of the largest size)
/// is refused without allocating.
std::optional<ui::Bitmap> decodeJPEG2000(std::span<const uint8_t> bytes, int maxDimension = 4096);

} // namespace appkit
