/*
 * Finds where two display lists draw different pixels. An edit script between the old and new
 * command lists marks commands removed and added, each changed push widens the mark to its whole
 * scope, and a changed Pop marks everything from the first change onward. Each marked command's
 * bounds, placed in window points under the transforms, clips and layer reach around it, go into a
 * region whose overlapping rectangles are merged. Materials whose blurred backdrop was touched by
 * damage drawn before them are then added too. The geometry helpers `commandBounds`,
 * `effectReach`, `sameCommand` and `matchingPops` are shared with the renderer.
 */
#include "platform/backend/render/DamageRegion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

namespace backend {
namespace {

using namespace ui::dl;

bool isFinite(const ui::Rect& r) {
    return std::isfinite(r.minX()) && std::isfinite(r.minY()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// A negative `by` shrinks the rectangle; by 2 turns (0, 0, 10, 10) into (-2, -2, 14, 14).
ui::Rect outset(const ui::Rect& r, double by) {
    return {r.minX() - by, r.minY() - by, r.width() + 2 * by, r.height() + 2 * by};
}

ui::Rect transformedBounds(const ui::Rect& r, const ui::AffineTransform& t) {
    return t.apply(r);
}

// The commands a Pop closes; `matchingPops` and `widenToScopes` pair them on this test.
bool isPush(const Command& c) {
    return std::holds_alternative<PushClip>(c) || std::holds_alternative<PushTransform>(c) ||
           std::holds_alternative<PushLayer>(c) || std::holds_alternative<PushMask>(c);
}

/// How far the backdrop blur of a translucent material reaches, in its points.
double materialReach(const Command& c) {
    // Only a FillPath with a MaterialPaint of positive, finite blur radius reaches past its
    // bounds, and by three radii: radius 10 reaches 30 points.
    const auto* fill = std::get_if<FillPath>(&c);
    const auto* material = fill ? std::get_if<ui::MaterialPaint>(&fill->paint) : nullptr;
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
    // The base scope is never popped, so stray Pops can never empty the stack.
    std::vector<Scope> scopes{{}};
    Placed placed;
    placed.rects.resize(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        // A copy, not a reference: `push_back` may reallocate `scopes` and leave a reference
        // dangling.
        const Scope current = scopes.back();
        if (const auto* t = std::get_if<PushTransform>(&command)) {
            scopes.push_back({current.transform.concat(t->transform), current.reach, current.clip});
        } else if (const auto* layer = std::get_if<PushLayer>(&command)) {
            // Reach adds up through nested layers: a layer of reach 6 inside one of reach 9
            // spreads its content by 15.
            scopes.push_back({current.transform, current.reach + effectReach(*layer), current.clip});
            placed.largestReach = std::max(placed.largestReach, scopes.back().reach);
        } else if (const auto* clip = std::get_if<PushClip>(&command)) {
            // Inside a layer with effects, what the clip keeps still spreads by their reach.
            Scope inner = current;
            // The clip's bounds are grown by the reach in force before being taken to window
            // points.
            const ui::Rect kept =
                transformedBounds(outset(clip->path.boundingRect(), current.reach), current.transform);
            // A non-finite clip keeps the outer clip. Clips that do not overlap leave an empty
            // rectangle, so nothing inside them is placed.
            if (isFinite(kept))
                inner.clip = current.clip ? current.clip->intersection(kept).value_or(ui::Rect{}) : kept;
            scopes.push_back(inner);
        } else if (std::holds_alternative<PushMask>(command)) {
            // A mask changes no scope but still takes a stack entry, so its Pop pops the right
            // one.
            scopes.push_back(current);
        } else if (std::holds_alternative<Pop>(command)) {
            if (scopes.size() > 1)
                scopes.pop_back();
        } else if (auto local = commandBounds(command); local && isFinite(*local)) {
            ui::Rect drawn = transformedBounds(outset(*local, current.reach), current.transform);
            if (!isFinite(drawn))
                continue;
            if (current.clip) {
                const auto kept = drawn.intersection(*current.clip);
                // Clipped away entirely: the command keeps no rectangle and adds no damage.
                if (!kept)
                    continue;
                drawn = *kept;
            }
            placed.rects[i] = drawn;
        }
    }
    return placed;
}

/// Which commands of `a` and of `b` the shortest edit script from `a` to `b` removes and adds
/// (Myers' algorithm); nothing when it takes more than `limit` edits.
std::optional<std::pair<std::vector<bool>, std::vector<bool>>>
edits(const std::vector<Command>& a, const std::vector<Command>& b, int limit) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    // Removing all of `a` and adding all of `b` takes n + m edits, so when `limit` is at least
    // that the search always ends in a script.
    const int most = std::min(n + m, limit);
    const int offset = most + 1;
    // `furthest[k]` is the furthest x reached on diagonal k = x - y. `offset` shifts k, from
    // -most-1 to most+1, to a non-negative index.
    std::vector<int> furthest(static_cast<std::size_t>(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    auto at = [&](std::vector<int>& v, int k) -> int& { return v[static_cast<std::size_t>(k + offset)]; };
    for (int d = 0; d <= most; ++d) {
        // The state before round d, that is, after d-1 edits, which the walk back reads to recover
        // each edit.
        trace.push_back(furthest);
        for (int k = -d; k <= d; k += 2) {
            // Step down (add `b[y]`) on the lowest diagonal or when the upper neighbour reached
            // further, else step right (remove `a[x]`).
            int x = (k == -d || (k != d && at(furthest, k - 1) < at(furthest, k + 1)))
                        ? at(furthest, k + 1)
                        : at(furthest, k - 1) + 1;
            int y = x - k;
            // Matching commands cost no edit: follow the diagonal as far as they match.
            while (x < n && y < m && sameCommand(a[std::size_t(x)], b[std::size_t(y)]))
                ++x, ++y;
            at(furthest, k) = x;
            // Only a path that has reached the end of both lists is done.
            if (x < n || y < m)
                continue;
            // Walk back through the edits that led here.
            std::vector<bool> removed(a.size(), false), added(b.size(), false);
            for (int e = d; e > 0; --e) {
                std::vector<int>& before = trace[std::size_t(e)];
                // The snake after each edit needs no record: jumping back to the point before the
                // edit skips it. For a = [P, Q] and b = [P, R], the walk back from (2, 2) finds
                // `added[1]` at e = 2 and `removed[1]` at e = 1.
                const int kk = x - y;
                const bool down = kk == -e || (kk != e && at(before, kk - 1) < at(before, kk + 1));
                const int previousK = down ? kk + 1 : kk - 1;
                const int previousX = at(before, previousK), previousY = previousX - previousK;
                if (down)
                    added[std::size_t(previousY)] = true;
                else
                    removed[std::size_t(previousX)] = true;
                x = previousX, y = previousY;
            }
            return std::pair{std::move(removed), std::move(added)};
        }
    }
    return std::nullopt;
}

/// Widens the changed commands to the whole scope of each changed push command.
void widenToScopes(const std::vector<Command>& commands, std::vector<bool>& changed) {
    const auto pops = matchingPops(commands);
    // `through` is an exclusive end. A push with no Pop has `pops[i]` equal to the size and so
    // marks the rest of the list.
    std::size_t through = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (changed[i] && isPush(commands[i]))
            through = std::max(through, std::min(commands.size(), pops[i] + 1));
        if (i < through)
            changed[i] = true;
    }
}

bool changesAPop(const std::vector<Command>& commands, const std::vector<bool>& changed) {
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (changed[i] && std::holds_alternative<Pop>(commands[i]))
            return true;
    return false;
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
    // Commands without a placement (scope commands, and those clipped away) add nothing.
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i] && placed.rects[i])
            addRect(region, *placed.rects[i]);
}

/// A translucent material shows a blur of what lies beneath it: where that changed near it,
/// it changes too. Only what is drawn before it lies beneath it; what is drawn after (the
/// controls on a sidebar or a pane) covers it and leaves its blur as it was.
void addMaterialsOverDamage(std::vector<ui::Rect>& region, const std::vector<Command>& commands,
                            const Placed& placed, const std::vector<bool>& changed) {
    std::vector<bool> damaged = changed;
    // Repeats until nothing grows: a material newly damaged is itself damage beneath later
    // materials. Each pass only marks more, so the loop ends.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const double reach = materialReach(commands[i]);
            if (reach <= 0 || !placed.rects[i] || damaged[i])
                continue;
            const ui::Rect material = *placed.rects[i];
            // Each damaged rectangle drawn earlier is grown by this material's reach, both in
            // window points.
            for (std::size_t j = 0; j < i; ++j)
                if (damaged[j] && placed.rects[j] &&
                    outset(*placed.rects[j], reach).intersection(material).has_value()) {
                    damaged[i] = true;
                    addRect(region, material);
                    grew = true;
                    break;
                }
        }
    }
}

} // namespace

std::optional<ui::Rect> commandBounds(const Command& command) {
    if (const auto* fill = std::get_if<FillPath>(&command))
        return fill->path.boundingRect();
    if (const auto* stroke = std::get_if<StrokePath>(&command)) {
        // A stroke reaches half its width times the join's spread, plus a point: width 2 with a
        // round join gives 2.5, and with a miter limit of 4 it gives 5.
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
    // Blur 2 with shadow radius 4 at offset (3, -5) reaches 6 + 12 + 5 = 23. A non-finite sum
    // counts as 0.
    double reach = 3 * std::max(0.0, layer.blurRadius);
    if (layer.shadowColor)
        reach += 3 * std::max(0.0, layer.shadowRadius) +
                 std::max(std::abs(layer.shadowOffset.x), std::abs(layer.shadowOffset.y));
    return std::isfinite(reach) ? reach : 0;
}

double effectMargin(const ui::DisplayList& list) {
    const Placed placed = placeCommands(list.commands);
    double materials = 0;
    for (const auto& command : list.commands)
        materials = std::max(materials, materialReach(command));
    // One point more for the rounding of layer bounds to whole pixels.
    return placed.largestReach + materials + 1;
}

bool sameCommand(const Command& a, const Command& b) {
    // Different alternatives never match. The checks below cover the kinds whose `==` would
    // compare pointers.
    if (a.index() != b.index())
        return false;
    if (const auto* mask = std::get_if<PushMask>(&a)) {
        const auto& other = std::get<PushMask>(b).mask;
        // Two missing masks match, one missing never does, and present ones match by pointer or
        // else command by command, recursively.
        if (!mask->mask || !other)
            return mask->mask == other;
        return mask->mask == other || sameCommands(mask->mask->commands, other->commands);
    }
    if (const auto* image = std::get_if<DrawImage>(&a)) {
        // A picture decoded again is the same picture.
        const auto& other = std::get<DrawImage>(b);
        const bool sameBitmap =
            image->bitmap == other.bitmap ||
            (image->bitmap && other.bitmap && image->bitmap->width == other.bitmap->width &&
             image->bitmap->height == other.bitmap->height && image->bitmap->pixels == other.bitmap->pixels);
        return sameBitmap && image->rect == other.rect && image->opacity == other.opacity &&
               image->interpolate == other.interpolate;
    }
    return a == b;
}

bool sameCommands(const std::vector<Command>& a, const std::vector<Command>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameCommand);
}

std::vector<std::size_t> matchingPops(const std::vector<Command>& commands) {
    // Pops with no open push are skipped, and unclosed pushes keep the list's size.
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
    constexpr int editLimit = 400;
    const auto& a = before.commands;
    const auto& b = after.commands;
    // All true by default: when the script needs more than `editLimit` edits, every command of
    // both lists counts as changed.
    std::vector<bool> removed(a.size(), true), added(b.size(), true);
    if (auto found = edits(a, b, editLimit))
        std::tie(removed, added) = std::move(*found);
    // No edits at all: the lists draw the same and there is no damage.
    if (std::find(removed.begin(), removed.end(), true) == removed.end() &&
        std::find(added.begin(), added.end(), true) == added.end())
        return {};
    if (changesAPop(a, removed) || changesAPop(b, added)) {
        // Scopes open or close elsewhere: what follows is drawn in other scopes than before.
        const auto firstRemoved = std::find(removed.begin(), removed.end(), true) - removed.begin();
        const auto firstAdded = std::find(added.begin(), added.end(), true) - added.begin();
        const auto first = std::min(firstRemoved, firstAdded);
        std::fill(removed.begin() + std::min<std::ptrdiff_t>(first, std::ssize(removed)), removed.end(),
                  true);
        std::fill(added.begin() + std::min<std::ptrdiff_t>(first, std::ssize(added)), added.end(), true);
    }
    widenToScopes(a, removed);
    widenToScopes(b, added);

    const Placed placedA = placeCommands(a), placedB = placeCommands(b);
    std::vector<ui::Rect> region;
    addChanged(region, placedA, removed);
    addChanged(region, placedB, added);
    // Materials in the new list react to added commands, and those in the old list to removed
    // ones.
    addMaterialsOverDamage(region, b, placedB, added);
    addMaterialsOverDamage(region, a, placedA, removed);
    return region;
}

} // namespace backend
