#pragma once
// The platform's coding of geometry values: a point is the unkeyed pair [x, y], a size
// [width, height], and a rectangle [[x, y], [width, height]]. A length (CGFloat) codes as
// its plain number.
#include "platform/foundation/Coder.h"
#include "platform/views/core/Geometry.h"

template <> struct foundation::Coding<ui::Point> {
    static void encode(Encoder& encoder, const ui::Point& point);
    static ui::Point decode(const Decoder& decoder);
};

template <> struct foundation::Coding<ui::Size> {
    static void encode(Encoder& encoder, const ui::Size& size);
    static ui::Size decode(const Decoder& decoder);
};

template <> struct foundation::Coding<ui::Rect> {
    static void encode(Encoder& encoder, const ui::Rect& rect);
    static ui::Rect decode(const Decoder& decoder);
};
