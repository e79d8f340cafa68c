/*
 * Works out which parts of a window must be redrawn when one display list replaces another.
 * damagedRegion trims the commands both lists share at the start and end, and widens the differing
 * span to whole scopes. It places every command of both lists in window points with placeCommands,
 * which keeps transforms, clips and the reach of layer effects on a stack of scopes. The
 * rectangles of changed commands are merged by addRect so that no two overlap, and translucent
 * materials near that damage are added until none is missed.
 */
#include "platform/backend/DamageRegion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace backend {
namespace {

using namespace ui::dl;

bool isFinite(const ui::Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

ui::Rect outset(const ui::Rect& r, double by) {
    return {r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by};
}

// The axis-aligned box of the four transformed corners; under a rotation it is larger than the
// rectangle, which only widens the damage.
ui::Rect transformedBounds(const ui::Rect& r, const ui::AffineTransform& t) {
    const std::array<ui::Point, 4> corners{t.apply(r.origin), t.apply({r.maxX(), r.minY()}),
                                           t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const auto& p : corners) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isPush(const Command& c) {
    return std::holds_alternative<PushClip>(c) || std::holds_alternative<PushTransform>(c) ||
           std::holds_alternative<PushLayer>(c) || std::holds_alternative<PushMask>(c);
}

/// How far the backdrop blur of a translucent material reaches, in its points.
double materialReach(const Command& c) {
    const auto* fill = std::get_if<FillPath>(&c);
    const auto* material = fill ? std::get_if<ui::MaterialPaint>(&fill->paint) : nullptr;
    // Three times a positive, finite blur radius; any other radius gives no reach.
    return material && material->blurRadius > 0 && std::isfinite(material->blurRadius)
               ? 3 * material->blurRadius
               : 0;
}

/// What each command covers in window points, in the scope it is drawn in (transforms, clips,
/// and the reach of the effects of the layers around it); nothing for scope commands and for
/// commands that draw nothing.
struct Placed {
    std::vector<std::optional<ui::Rect>> rects;
    double largestReach = 0; // of layer effects around any command
};

Placed placeCommands(const std::vector<Command>& commands) {
    struct Scope {
        ui::AffineTransform transform;
        double reach = 0;
        std::optional<ui::Rect> clip; // window points
    };
    // The stack starts with one default scope that is never popped, so a stray Pop leaves later
    // commands in the outermost scope.
    std::vector<Scope> scopes{{}};
    Placed placed;
    placed.rects.resize(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        const Scope current = scopes.back();
        if (const auto* t = std::get_if<PushTransform>(&command)) {
            scopes.push_back({current.transform.concat(t->transform), current.reach, current.clip});
        } else if (const auto* layer = std::get_if<PushLayer>(&command)) {
            // Reaches add up through nested layers: a layer of reach 10 inside one of reach 54
            // spreads its content by 64.
            scopes.push_back({current.transform, current.reach + effectReach(*layer), current.clip});
            placed.largestReach = std::max(placed.largestReach, scopes.back().reach);
        } else if (const auto* clip = std::get_if<PushClip>(&command)) {
            // Inside a layer with effects, what the clip keeps still spreads by their reach.
            Scope inner = current;
            const ui::Rect kept =
                transformedBounds(outset(clip->path.boundingRect(), current.reach), current.transform);
            if (isFinite(kept))
                inner.clip = current.clip ? current.clip->intersection(kept).value_or(ui::Rect{}) : kept;
            scopes.push_back(inner);
        } else if (std::holds_alternative<PushMask>(command)) {
            // A mask keeps the scope unchanged, so what it hides still counts as drawn.
            scopes.push_back(current);
        } else if (std::holds_alternative<Pop>(command)) {
            if (scopes.size() > 1)
                scopes.pop_back();
        } else if (auto local = commandBounds(command); local && isFinite(*local)) {
            // The command's own bounds are spread by the surrounding reach, then taken into window
            // points; the command keeps no rect when that is not finite or lies wholly outside the
            // clip.
            ui::Rect drawn = transformedBounds(outset(*local, current.reach), current.transform);
            if (!isFinite(drawn))
                continue;
            if (current.clip) {
                const auto kept = drawn.intersection(*current.clip);
                if (!kept)
                    continue;
                drawn = *kept;
            }
            placed.rects[i] = drawn;
        }
    }
    return placed;
}

/// The commands of `commands[begin, end)` that changed, widened to the whole scope of each
/// changed push command.
std::vector<bool> changedCommands(const std::vector<Command>& commands, std::size_t begin, std::size_t end) {
    // Example: in Fill, PushClip, Fill, Pop, Fill with the range [1, 2), the PushClip matches the
    // Pop at 3, so commands 1 to 3 are marked, as a changed clip changes all it encloses.
    std::vector<bool> changed(commands.size(), false);
    const auto pops = matchingPops(commands);
    std::size_t through = end;
    for (std::size_t i = begin; i < end; ++i)
        if (isPush(commands[i]))
            through = std::max(through, std::min(commands.size(), pops[i] + 1));
    std::fill(changed.begin() + static_cast<std::ptrdiff_t>(begin),
              changed.begin() + static_cast<std::ptrdiff_t>(through), true);
    return changed;
}

/// Whether `commands[begin, end)` closes a scope opened before it: then everything after it is
/// drawn in another scope than before.
bool leavesItsScope(const std::vector<Command>& commands, std::size_t begin, std::size_t end) {
    int depth = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (isPush(commands[i]))
            ++depth;
        else if (std::holds_alternative<Pop>(commands[i]) && --depth < 0)
            return true;
    }
    return depth != 0;
}

void addRect(std::vector<ui::Rect>& region, ui::Rect rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Overlapping rectangles become their union, so each point is drawn once.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = region.begin(); it != region.end(); ++it) {
            if (it->intersection(rect)) {
                rect = rect.unionWith(*it);
                region.erase(it);
                merged = true;
                break;
            }
        }
    }
    region.push_back(rect);
}

void addChanged(std::vector<ui::Rect>& region, const Placed& placed, const std::vector<bool>& changed) {
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i] && placed.rects[i])
            addRect(region, *placed.rects[i]);
}

/// A translucent material shows a blur of what lies beneath it: where that changed near it,
/// it changes too.
void addMaterialsOverDamage(std::vector<ui::Rect>& region, const std::vector<Command>& commands,
                            const Placed& placed) {
    // Passes repeat until one adds nothing, since an added material may bring another within
    // reach. Once added, a material lies inside one region rectangle (addRect only unions), so it
    // is never added twice.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const double reach = materialReach(commands[i]);
            if (reach <= 0 || !placed.rects[i])
                continue;
            const ui::Rect material = *placed.rects[i];
            const bool near = std::any_of(region.begin(), region.end(), [&](const ui::Rect& r) {
                // Damage within the blur's reach of the material changes it, even without touching
                // it.
                return outset(r, reach).intersection(material).has_value();
            });
            const bool covered = std::any_of(region.begin(), region.end(), [&](const ui::Rect& r) {
                return r.intersection(material) == material;
            });
            if (near && !covered) {
                addRect(region, material);
                grew = true;
            }
        }
    }
}

} // namespace

std::optional<ui::Rect> commandBounds(const Command& command) {
    if (const auto* fill = std::get_if<FillPath>(&command))
        return fill->path.boundingRect();
    if (const auto* stroke = std::get_if<StrokePath>(&command)) {
        // Half the width times how far a join can jut out, plus one point: a 2-point line with
        // miter limit 10 spreads by 2 × 10 / 2 + 1 = 11; other joins use 1.5, giving 2.5.
        const double width = std::max(0.0, stroke->style.lineWidth);
        const double joinReach =
            stroke->style.lineJoin == ui::LineJoin::miter ? std::max(1.0, stroke->style.miterLimit) : 1.5;
        return outset(stroke->path.boundingRect(), width * joinReach / 2 + 1);
    }
    if (const auto* text = std::get_if<DrawText>(&command)) {
        if (!text->layout)
            return std::nullopt;
        // Ink may overhang the logical box (italics, accents): allow half the font size.
        return outset({text->origin, text->layout->size}, text->layout->request.font.pointSize / 2);
    }
    if (const auto* image = std::get_if<DrawImage>(&command))
        return image->rect;
    if (const auto* symbol = std::get_if<DrawSymbol>(&command))
        return outset(symbol->rect, symbol->pointSize);
    return std::nullopt;
}

double effectReach(const PushLayer& layer) {
    // Example: with no blur, a shadow of radius 16 offset by (0, 6) reaches 3 × 16 + 6 = 54
    // points; the larger offset component counts, not the offset's length. A non-finite total
    // gives 0.
    double reach = 3 * std::max(0.0, layer.blurRadius);
    if (layer.shadowColor)
        reach += 3 * std::max(0.0, layer.shadowRadius) +
                 std::max(std::abs(layer.shadowOffset.x), std::abs(layer.shadowOffset.y));
    return std::isfinite(reach) ? reach : 0;
}

double effectMargin(const ui::DisplayList& list) {
    const Placed placed = placeCommands(list.commands);
    // The largest nested layer reach and the largest material reach are added even when they
    // belong to different commands.
    double materials = 0;
    for (const auto& command : list.commands)
        materials = std::max(materials, materialReach(command));
    // One point more for the rounding of layer bounds to whole pixels.
    return placed.largestReach + materials + 1;
}

bool sameCommand(const Command& a, const Command& b) {
    if (a.index() != b.index())
        return false;
    if (const auto* mask = std::get_if<PushMask>(&a)) {
        const auto& other = std::get<PushMask>(b).mask;
        if (!mask->mask || !other)
            return mask->mask == other;
        // Masks compare by pointer and then by content, so a rebuilt but identical mask is no
        // change; a null mask equals only a null one.
        return mask->mask == other || sameCommands(mask->mask->commands, other->commands);
    }
    return a == b;
}

bool sameCommands(const std::vector<Command>& a, const std::vector<Command>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameCommand);
}

std::vector<std::size_t> matchingPops(const std::vector<Command>& commands) {
    // Each push maps to the index of the Pop that closes it; unclosed pushes and all other
    // commands keep commands.size(), and pops with nothing open are skipped.
    std::vector<std::size_t> match(commands.size(), commands.size());
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (std::holds_alternative<Pop>(commands[i])) {
            if (!open.empty()) {
                match[open.back()] = i;
                open.pop_back();
            }
        } else if (isPush(commands[i])) {
            open.push_back(i);
        }
    }
    return match;
}

std::vector<ui::Rect> damagedRegion(const ui::DisplayList& before, const ui::DisplayList& after) {
    const auto& a = before.commands;
    const auto& b = after.commands;
    // The commands both lists begin with and end with are drawn alike; what lies between changed.
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && sameCommand(a[prefix], b[prefix]))
        ++prefix;
    if (prefix == a.size() && prefix == b.size())
        return {};
    std::size_t suffix = 0;
    // The suffix never runs into the prefix: for a = A B and b = A X B, prefix is 1 and the suffix
    // stops at min(2, 3) - 1 = 1, leaving only X in b and nothing in a.
    while (suffix < std::min(a.size(), b.size()) - prefix &&
           sameCommand(a[a.size() - 1 - suffix], b[b.size() - 1 - suffix]))
        ++suffix;
    std::size_t endA = a.size() - suffix, endB = b.size() - suffix;
    if (leavesItsScope(a, prefix, endA) || leavesItsScope(b, prefix, endB))
        endA = a.size(), endB = b.size(); // the common end is drawn in other scopes now

    const Placed placedA = placeCommands(a), placedB = placeCommands(b);
    std::vector<ui::Rect> region;
    // The old list's rects cover what vanished or moved away, and the new list's cover what
    // appeared.
    addChanged(region, placedA, changedCommands(a, prefix, endA));
    addChanged(region, placedB, changedCommands(b, prefix, endB));
    addMaterialsOverDamage(region, b, placedB);
    addMaterialsOverDamage(region, a, placedA);
    return region;
}

} // namespace backend
