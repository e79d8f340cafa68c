/*
 * Keeps composited group surfaces in a list with the most recently used first. Each pass brackets
 * its finds and stores with beginPass and endPass. find marks a hit with the current pass and
 * moves it to the front. store pushes a new entry at the front and evicts from the back by bytes
 * and count. endPass counts misses only for entries the pass drew over without using.
 */
#include "platform/backend/render/CairoGroupCache.h"

#include "platform/backend/render/DamageRegion.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace backend {
namespace {

bool sameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

bool sameClips(const std::vector<ClipShape>& a, const std::vector<ClipShape>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return sameMatrix(x.matrix, y.matrix) && x.path == y.path;
           });
}

/// Whether a group drawn into `kept` shows all that one drawn into `wanted` would: the same
/// commands clipped to a larger surface give the same pixels where both reach (a region drawn
/// again keeps only pixels its margin already made right).
bool covers(const std::array<double, 4>& kept, const std::array<double, 4>& wanted) {
    // Equal target arrays match even when the surfaces are not image surfaces.
    if (kept == wanted)
        return true;
    if (kept[2] < 0 || wanted[2] < 0)
        return false; // not image surfaces: only the same one will do
    // Kept area (0, 0)–(400, 300) covers wanted (100, 50)–(300, 130).
    const DeviceArea k = deviceAreaOf(kept), w = deviceAreaOf(wanted);
    return k.x0 <= w.x0 && k.y0 <= w.y0 && k.x1 >= w.x1 && k.y1 >= w.y1;
}

} // namespace

bool GroupKey::matches(const std::vector<ui::dl::Command>& list, std::size_t push, std::size_t pop,
                       const cairo_matrix_t& m, const std::vector<ClipShape>& c,
                       const std::array<double, 4>& t) const {
    // The cheap checks come first. The size check also keeps list[push + i] within the commands
    // the key holds.
    if (commands.size() != pop - push + 1 || !covers(target, t) || !sameMatrix(matrix, m) ||
        !sameClips(clips, c))
        return false;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!sameCommand(commands[i], list[push + i]))
            return false;
    return true;
}

void GroupCache::endPass(const DeviceArea& drawn) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Taken before erase, which invalidates `it`.
        const auto next = std::next(it);
        // The miss count only rises for entries unused this pass whose reach overlaps `drawn`.
        // Groups elsewhere on screen keep their count.
        if (it->pass != pass_ && it->key.reach.intersects(drawn) && ++it->missedPasses >= passesMissedToDrop)
            erase(it);
        it = next;
    }
}

cairo_surface_t* GroupCache::find(const std::vector<ui::dl::Command>& list, std::size_t push, std::size_t pop,
                                  const cairo_matrix_t& m, const std::vector<ClipShape>& c,
                                  const std::array<double, 4>& t) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->key.matches(list, push, pop, m, c, t))
            continue;
        it->pass = pass_;
        it->missedPasses = 0;
        // splice relinks the node without invalidating it, so front() is this entry.
        entries_.splice(entries_.begin(), entries_, it);
        ++statistics_.groupHits;
        // The caller owns the returned reference; the cache keeps its own.
        return cairo_surface_reference(entries_.front().surface);
    }
    ++statistics_.groupMisses;
    return nullptr;
}

void GroupCache::store(GroupKey key, cairo_surface_t* surface) {
    const std::size_t bytes = sizeOf(surface);
    // The limit is 12 MiB: a 2000 x 2000 ARGB group (stride 8000 × 2000 rows = 16 MB) is not kept.
    if (bytes > budget / 4)
        return; // a group this large would push out everything else
    // The cache takes its own reference, and the caller keeps theirs.
    entries_.push_front({std::move(key), cairo_surface_reference(surface), bytes, pass_});
    bytes_ += bytes;
    // The back is the least recently used. The new entry is at most budget / 4, so the loop stops
    // before evicting it on bytes.
    while (bytes_ > budget || entries_.size() > maxEntries)
        erase(std::prev(entries_.end()));
}

void GroupCache::clear() {
    while (!entries_.empty())
        erase(entries_.begin());
}

RenderCacheStatistics GroupCache::statistics() const {
    RenderCacheStatistics s = statistics_;
    s.groupBytes = bytes_;
    return s;
}

std::size_t GroupCache::sizeOf(cairo_surface_t* surface) {
    // Stride × height counts the row padding as well.
    return static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
           static_cast<std::size_t>(cairo_image_surface_get_height(surface));
}

void GroupCache::erase(std::list<Entry>::iterator entry) {
    bytes_ -= entry->bytes;
    cairo_surface_destroy(entry->surface);
    entries_.erase(entry);
}

GroupCache& sharedGroupCache() {
    // The cache is per thread. Its destructor clears the entries when the thread ends.
    thread_local GroupCache cache;
    return cache;
}

} // namespace backend
