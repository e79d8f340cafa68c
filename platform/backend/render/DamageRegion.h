#pragma once
// Where two drawings of a window differ: the union of the bounds of the commands that changed
// between the previous and the new display list, so that a presenter rasterises and shows only
// that part of the window. Also the geometry of commands the renderer shares (what a command
// covers, how far a layer's effects reach).
#include "platform/views/drawing/DisplayList.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace backend {

/// The rectangle a drawing command covers in its own coordinates; nothing for the commands
/// that only open or close a scope. Generous where ink may overhang (texts, glyphs, strokes).
std::optional<ui::Rect> commandBounds(const ui::dl::Command& command);

/// How far a layer's blur and shadow reach beyond its content, in the layer's points.
double effectReach(const ui::dl::PushLayer& layer);

/// How far the colour of one point may depend on what is drawn around it (blurs, shadows,
/// the backdrop of translucent materials), in window points: a region drawn on its own with
/// this margin around it has the same pixels as when the whole window is drawn.
double effectMargin(const ui::DisplayList& list);

/// Whether two commands draw the same thing. Masks compare by the content of their lists
/// (each drawing makes new ones), images by their pixels, the other commands as `==` does.
bool sameCommand(const ui::dl::Command& a, const ui::dl::Command& b);
bool sameCommands(const std::vector<ui::dl::Command>& a, const std::vector<ui::dl::Command>& b);

/// For each command, the index of the Pop that closes it (push commands), else the list's size.
std::vector<std::size_t> matchingPops(const std::vector<ui::dl::Command>& commands);

/// The rectangles (window points, not overlapping one another much) outside which `before`
/// and `after` draw the same pixels. Empty when the lists draw the same.
std::vector<ui::Rect> damagedRegion(const ui::DisplayList& before, const ui::DisplayList& after);

} // namespace backend
