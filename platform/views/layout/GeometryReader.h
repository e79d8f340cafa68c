#pragma once
// GeometryReader: takes the whole proposal and builds its content from its own size and
// position, during layout. The content is placed at its top leading corner.
//
//     ui::GeometryReader([](const ui::GeometryProxy& proxy) {
//         return ui::Text::verbatim(std::to_string(proxy.size.width));
//     })
#include "platform/views/core/View.h"

#include <functional>

namespace ui {

enum class CoordinateSpace { global, local };

struct GeometryProxy {
    Size size;
    EdgeInsets safeAreaInsets;
    Rect globalFrame; // in window coordinates

    Rect frame(CoordinateSpace space) const {
        return space == CoordinateSpace::global ? globalFrame : Rect{Point{0, 0}, size};
    }
    friend bool operator==(const GeometryProxy&, const GeometryProxy&) = default;
};

View GeometryReader(std::function<View(const GeometryProxy&)> content);

} // namespace ui
