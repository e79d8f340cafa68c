#pragma once
// Composited groups kept between the drawings of a target (see RenderCache), and what decides
// their pixels.
#include "platform/backend/render/CairoGeometry.h"

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace backend {

/// A clip in force while a group is drawn: its shape and the transform it was set under.
struct ClipShape {
    ui::Path path;
    cairo_matrix_t matrix;
};

/// What decides the pixels of a composited group (a layer with effects or opacity, a masked
/// group): its commands, the transform, the clips around it, and where it lands in the target.
struct GroupKey {
    std::vector<ui::dl::Command> commands; // from the push through its Pop
    cairo_matrix_t matrix;
    std::vector<ClipShape> clips;
    std::array<double, 4> target; // device offset and size of the surface drawn into
    DeviceArea reach;             // the device pixels the composited group covers

    bool matches(const std::vector<ui::dl::Command>& list, std::size_t push, std::size_t pop,
                 const cairo_matrix_t& m, const std::vector<ClipShape>& c,
                 const std::array<double, 4>& t) const;
};

/// Groups as they were composited, shadows and blurs done, kept while they are drawn again
/// unchanged (a window redrawn after a hover keeps all its other groups). Only what is still on
/// screen is kept: a pass that draws over a kept group's pixels without using it shows that the
/// group is gone or changed there. After a few such passes in a row it is dropped; until then a
/// group that comes back (the look of a control hovered again) is still found. Bounded by bytes
/// as well, least recently used out first.
class GroupCache {
  public:
    ~GroupCache() { clear(); }

    /// A pass draws into `drawn` (device space); groups used or made in it are marked.
    void beginPass() { ++pass_; }
    /// Counts a miss for each group under `drawn` that the pass just ended did not use, and
    /// drops those that missed too many passes in a row.
    void endPass(const DeviceArea& drawn);

    /// A new reference to the group's composited surface, or nullptr.
    cairo_surface_t* find(const std::vector<ui::dl::Command>& list, std::size_t push, std::size_t pop,
                          const cairo_matrix_t& m, const std::vector<ClipShape>& c,
                          const std::array<double, 4>& t);

    void store(GroupKey key, cairo_surface_t* surface);

    void clear();

    RenderCacheStatistics statistics() const;

  private:
    static constexpr std::size_t budget = 48 * 1024 * 1024;
    static constexpr std::size_t maxEntries = 256;
    struct Entry {
        GroupKey key;
        cairo_surface_t* surface;
        std::size_t bytes;
        std::uint64_t pass;   // the last pass that used it
        int missedPasses = 0; // passes in a row that drew over it without it
    };
    static constexpr int passesMissedToDrop = 3;

    static std::size_t sizeOf(cairo_surface_t* surface);
    void erase(std::list<Entry>::iterator entry);

    std::list<Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t pass_ = 0;
    RenderCacheStatistics statistics_;
};

/// The cache of drawings that have none of their own, one per thread so that a renderer on any
/// thread needs no lock.
GroupCache& sharedGroupCache();

} // namespace backend
