/*
 * Encodes points, sizes and rectangles as unkeyed containers holding their members in declaration
 * order. A rectangle nests the encodings of its origin and size, using the Point and Size
 * specialisations below. Decoding reads items in the same order encoding wrote them, so the order
 * of the statements is itself the format.
 */
#include "platform/views/core/GeometryCoding.h"

namespace foundation {

void Coding<ui::Point>::encode(Encoder& encoder, const ui::Point& point) {
    UnkeyedEncodingContainer pair = encoder.unkeyedContainer();
    pair.encode(point.x);
    pair.encode(point.y);
}

ui::Point Coding<ui::Point>::decode(const Decoder& decoder) {
    UnkeyedDecodingContainer pair = decoder.unkeyedContainer();
    // Each decode consumes the next item, so x must be read before y to match what encode wrote;
    // separate statements fix that order.
    const ui::CGFloat x = pair.decode<ui::CGFloat>();
    const ui::CGFloat y = pair.decode<ui::CGFloat>();
    return {x, y};
}

void Coding<ui::Size>::encode(Encoder& encoder, const ui::Size& size) {
    UnkeyedEncodingContainer pair = encoder.unkeyedContainer();
    pair.encode(size.width);
    pair.encode(size.height);
}

ui::Size Coding<ui::Size>::decode(const Decoder& decoder) {
    UnkeyedDecodingContainer pair = decoder.unkeyedContainer();
    const ui::CGFloat width = pair.decode<ui::CGFloat>();
    const ui::CGFloat height = pair.decode<ui::CGFloat>();
    return {width, height};
}

void Coding<ui::Rect>::encode(Encoder& encoder, const ui::Rect& rect) {
    UnkeyedEncodingContainer pair = encoder.unkeyedContainer();
    pair.encode(rect.origin);
    pair.encode(rect.size);
}

ui::Rect Coding<ui::Rect>::decode(const Decoder& decoder) {
    UnkeyedDecodingContainer pair = decoder.unkeyedContainer();
    const ui::Point origin = pair.decode<ui::Point>();
    const ui::Size size = pair.decode<ui::Size>();
    return {origin, size};
}

} // namespace foundation
