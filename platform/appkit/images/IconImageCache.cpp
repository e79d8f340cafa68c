#include "platform/appkit/images/IconImageCache.h"

#include "platform/appkit/images/IcnsImage.h"
#include "platform/appkit/images/Image.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <malloc.h>
#include <vector>

namespace appkit {
namespace {

/// For each target index along one axis, the source indices it covers and their weights (the
/// share of each source pixel inside the target pixel's span), for an area-averaging resize.
struct Coverage {
    std::vector<std::size_t> first; // per target: index into `sources`
    std::vector<std::size_t> sources;
    std::vector<float> weights;
};

Coverage coverage(int from, int to) {
    Coverage c;
    const double step = static_cast<double>(from) / to;
    for (int t = 0; t < to; ++t) {
        c.first.push_back(c.sources.size());
        const double begin = t * step, end = (t + 1) * step;
        for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
            const double overlap = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            if (overlap > 0) {
                c.sources.push_back(static_cast<std::size_t>(s));
                c.weights.push_back(static_cast<float>(overlap / step));
            }
        }
    }
    c.first.push_back(c.sources.size());
    return c;
}

/// `bitmap` scaled down by area averaging to fit within `side` pixels a side, keeping its
/// proportions; the bitmap itself when it already fits. Premultiplied pixels average correctly.
ui::BitmapRef fittedWithin(const ui::BitmapRef& bitmap, int side) {
    if (bitmap->width <= side && bitmap->height <= side)
        return bitmap;
    const double scale = static_cast<double>(side) / std::max(bitmap->width, bitmap->height);
    const int width = std::max(1, static_cast<int>(std::lround(bitmap->width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(bitmap->height * scale)));
    const Coverage across = coverage(bitmap->width, width), down = coverage(bitmap->height, height);
    auto out = std::make_shared<ui::Bitmap>();
    out->width = width;
    out->height = height;
    out->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto sourceWidth = static_cast<std::size_t>(bitmap->width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::array<float, 4> sum{};
            for (std::size_t j = down.first[y]; j < down.first[y + 1]; ++j)
                for (std::size_t i = across.first[x]; i < across.first[x + 1]; ++i) {
                    const uint32_t p = bitmap->pixels[down.sources[j] * sourceWidth + across.sources[i]];
                    const float w = down.weights[j] * across.weights[i];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += static_cast<float>((p >> (24 - 8 * c)) & 0xFF) * w;
                }
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= static_cast<uint32_t>(std::clamp(std::lround(sum[c]), 0L, 255L)) << (24 - 8 * c);
            out->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = pixel;
        }
    return out;
}

std::size_t bytesOf(const ui::Bitmap& bitmap) {
    return sizeof(ui::Bitmap) + bitmap.pixels.size() * sizeof(uint32_t);
}

} // namespace

IconImageCache::Decoded IconImageCache::decodeFile(const std::filesystem::path& path, int pixelSize) {
    // Only the representation for this size is decoded; the reason names the first that fails.
    const ImageLoad load = Image::loadFile(path, pixelSize);
    if (!load.image)
        return {nullptr, describe(*load.failure)};
    const ui::BitmapRef best = load.image->bitmap(pixelSize);
    if (!best || best->isEmpty())
        return {nullptr, describe(ImageDecodeFailure::noImageEntry)};
    return {fittedWithin(best, pixelSize), {}};
}

std::shared_ptr<IconImageCache> IconImageCache::create(std::size_t byteLimit) {
    return std::shared_ptr<IconImageCache>(new IconImageCache(byteLimit));
}

namespace {

/// Decoding an icon makes buffers of a few megabytes that live for a moment. glibc raises its
/// mapping threshold when the first such buffer is freed and from then on serves them from the
/// decoding threads' heaps, where the memory stays resident after a long scroll; a fixed
/// threshold has each one mapped and given back.
void returnLargeBuffersToTheSystem() {
    constexpr int largeBuffer = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBuffer);
}

} // namespace

IconImageCache& IconImageCache::shared() {
    static const std::shared_ptr<IconImageCache> instance = [] {
        returnLargeBuffersToTheSystem();
        return create();
    }();
    return *instance;
}

std::size_t IconImageCache::KeyHash::operator()(const Key& key) const noexcept {
    return std::hash<std::string>{}(key.path) ^ (std::hash<int>{}(key.pixelSize) * 31);
}

IconImageCache::FileStamp IconImageCache::stampOf(const std::filesystem::path& path) {
    std::error_code error;
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    const auto modified = std::filesystem::last_write_time(path, error);
    if (!error)
        stamp.modified =
            std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    return stamp;
}

std::shared_ptr<IconImageCache::Icon> IconImageCache::image(const std::filesystem::path& path,
                                                            int pixelSize) {
    Key key{path.string(), pixelSize};
    const FileStamp stamp = stampOf(path);
    auto [found, created] = entries_.try_emplace(key);
    Entry& entry = found->second;
    if (created) {
        entry.stamp = stamp;
    } else if (!(entry.stamp == stamp)) {
        // Another content: whatever was decoded, or is being decoded, is of the old one.
        forget(entry);
        entry.stamp = stamp;
        ++entry.generation;
        announce(entry);
    }
    auto icon = entry.icon.lock();
    if (!icon) {
        icon = std::shared_ptr<Icon>(new Icon(weak_from_this(), key));
        entry.icon = icon;
    }
    return icon;
}

IconImageCache::Phase IconImageCache::phaseOf(const Key& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? Phase::unloaded : found->second.phase;
}

ui::BitmapRef IconImageCache::bitmapForDrawing(const Key& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return nullptr;
    Entry& entry = found->second;
    switch (entry.phase) {
    case Phase::ready:
        recency_.splice(recency_.begin(), recency_, entry.recency);
        return entry.bitmap;
    case Phase::unloaded:
        startDecode(key, entry);
        return nullptr;
    case Phase::loading:
    case Phase::failed:
        return nullptr;
    }
    return nullptr;
}

void IconImageCache::startDecode(const Key& key, Entry& entry) {
    entry.phase = Phase::loading;
    ++decodeCount_;
    std::weak_ptr<IconImageCache> weak = weak_from_this();
    const std::uint64_t generation = entry.generation;
    dispatch::DispatchQueue::global(dispatch::QoS::userInitiated).async([weak, key, generation] {
        Decoded decoded = decodeFile(key.path, key.pixelSize);
        dispatch::DispatchQueue::main().async(
            [weak, key, generation, decoded = std::move(decoded)]() mutable {
                if (auto cache = weak.lock())
                    cache->finishDecode(key, generation, std::move(decoded));
            });
    });
}

void IconImageCache::finishDecode(const Key& key, std::uint64_t generation, Decoded decoded) {
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.generation != generation ||
        found->second.phase != Phase::loading)
        return; // the file changed meanwhile; its new content has a decode of its own
    Entry& entry = found->second;
    if (decoded.bitmap) {
        entry.phase = Phase::ready;
        entry.bitmap = std::move(decoded.bitmap);
        entry.bytes = bytesOf(*entry.bitmap);
        decodedBytes_ += entry.bytes;
        recency_.push_front(key);
        entry.recency = recency_.begin();
        evictOverLimit(key);
    } else {
        entry.phase = Phase::failed;
        logFailureOnce(key, entry.stamp, decoded.failureReason);
    }
    announce(entry);
}

void IconImageCache::forget(Entry& entry) {
    if (entry.phase == Phase::ready) {
        decodedBytes_ -= entry.bytes;
        recency_.erase(entry.recency);
    }
    entry.bitmap = nullptr;
    entry.bytes = 0;
    entry.phase = Phase::unloaded;
}

void IconImageCache::evictOverLimit(const Key& newest) {
    // The newest bitmap stays even when it alone is over the limit: it is about to be drawn.
    while (decodedBytes_ > byteLimit_ && recency_.size() > 1 && !(recency_.back() == newest)) {
        const auto found = entries_.find(recency_.back());
        Entry& entry = found->second;
        forget(entry);
        if (entry.icon.expired())
            entries_.erase(found); // nobody shows it; only a failed file's entry is worth keeping
        else
            announce(entry);
    }
}

void IconImageCache::logFailureOnce(const Key& key, const FileStamp& stamp, const std::string& reason) {
    const std::string file =
        key.path + '\n' + std::to_string(stamp.size) + '\n' + std::to_string(stamp.modified);
    if (loggedFailures_.insert(file).second)
        foundation::NSLog("Cannot show the icon " + key.path + ": " + reason);
}

void IconImageCache::announce(const Entry& entry) {
    if (auto icon = entry.icon.lock())
        icon->objectWillChange().send();
}

IconImageCache::Phase IconImageCache::Icon::phase() const {
    const auto cache = cache_.lock();
    return cache ? cache->phaseOf(key_) : Phase::unloaded;
}

ui::BitmapRef IconImageCache::Icon::bitmapToDraw() const {
    const auto cache = cache_.lock();
    return cache ? cache->bitmapForDrawing(key_) : nullptr;
}

} // namespace appkit
