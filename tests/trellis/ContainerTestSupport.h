#pragma once
// Views and display-list readers shared by the tests of the kit's containers.
#include "platform/views/core/TestHost.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/DisplayList.h"
#include "platform/views/layout/Spacer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace containertest {

/// A block of `color`, `width` by `height` points (either may be left to the proposal), found
/// by `name`.
inline ui::View block(const std::string& name, std::optional<ui::CGFloat> width,
                      std::optional<ui::CGFloat> height, ui::RGBA color = {0.2, 0.4, 0.6, 1}) {
    return ui::View(ui::Color(color)).frame(width, height).accessibilityIdentifier(name);
}

/// A row as wide as offered and `height` high.
inline ui::View row(const std::string& name, ui::CGFloat height = 30, ui::RGBA color = {0.2, 0.4, 0.6, 1}) {
    return block(name, std::nullopt, height, color);
}

/// The frames of the platform dividers in the tree, in view order.
inline std::vector<ui::Rect> dividerFrames(const ui::TestHost& t) {
    std::vector<ui::Rect> frames;
    for (const ui::Element* divider : t.findAllOfType(typeid(ui::DividerNode)))
        frames.push_back(divider->frame());
    return frames;
}

/// One drawn fill with the product of the layer opacities around it.
struct Fill {
    ui::Paint paint;
    ui::Path path;
    double opacity;
};

inline std::vector<Fill> fills(const ui::DisplayList& list) {
    std::vector<Fill> out;
    std::vector<double> opacities{1};
    for (const auto& command : list.commands) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
            opacities.push_back(opacities.back() * layer->opacity);
        else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                 std::holds_alternative<ui::dl::PushMask>(command) ||
                 std::holds_alternative<ui::dl::PushTransform>(command))
            opacities.push_back(opacities.back());
        else if (std::holds_alternative<ui::dl::Pop>(command) && opacities.size() > 1)
            opacities.pop_back();
        else if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
            out.push_back({fill->paint, fill->path, opacities.back()});
    }
    return out;
}

/// The opacities at which `color` is filled, in drawing order.
inline std::vector<double> opacitiesOf(const ui::DisplayList& list, ui::RGBA color) {
    std::vector<double> out;
    for (const Fill& fill : fills(list))
        if (const auto* rgba = std::get_if<ui::RGBA>(&fill.paint); rgba && *rgba == color)
            out.push_back(fill.opacity);
    return out;
}

} // namespace containertest
