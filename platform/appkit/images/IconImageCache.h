#pragma once
// Decoded images of icon files for views that show many of them (the icon library's grid),
// kept within a budget of bytes.
//
//     auto icon = cx.observe(appkit::IconImageCache::shared().image(path, 112));
//     if (icon->phase() == appkit::IconImageCache::Phase::failed) ... // show the "no image" sign
//     else ui::Image(icon, {56, 56})                                  // draws once decoded
//
// - A file is decoded once per content (its path, size and modification time) and pixel size,
//   and only that size is kept: the best representation of the file, scaled down to fit.
// - Decoding starts when the image is first drawn, runs on a global queue and ends on the main
//   queue, where the icon announces its new phase so the view that shows it is built again.
// - The decoded bitmaps together stay within the byte limit: the least recently drawn goes
//   first (its icon is back to `unloaded` and decodes again when it is drawn again).
// - A file that does not decode is logged once, with the reason, when its failure arrives.
//
// Everything but the decoding itself happens on the main thread.
#include "platform/views/core/ObservableObject.h"
#include "platform/views/drawing/DisplayList.h"
#include "platform/views/drawing/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace appkit {

class IconImageCache : public std::enable_shared_from_this<IconImageCache> {
  public:
    /// About 170 icons at 56 points on a double-density screen (49 KB each): several pages of a
    /// grid, so scrolling back a little finds them still decoded.
    static constexpr std::size_t defaultByteLimit = std::size_t{8} << 20;

    enum class Phase {
        unloaded, // not decoded yet, or let go to stay within the limit
        loading,  // a decode is running
        ready,    // the bitmap is kept
        failed,   // the file holds no image that decodes
    };

    /// What a decode gives: the bitmap, or the reason there is none.
    struct Decoded {
        ui::BitmapRef bitmap;
        std::string failureReason;
    };
    /// Reads and decodes the image file at `path` to fit within `pixelSize` pixels a side: the
    /// best representation for that size, scaled down when larger. Safe on any thread.
    static Decoded decodeFile(const std::filesystem::path& path, int pixelSize);

    /// One file's image at one pixel size, as a view shows it: the source its `ui::Image` draws
    /// from, and an object it observes to be built again when the phase changes.
    class Icon final : public ui::ObservableObject, public ui::BitmapSource {
      public:
        Phase phase() const;
        /// The bitmap when ready (and it then counts as the most recently drawn); otherwise
        /// null, and a decode starts unless one runs or the file failed.
        ui::BitmapRef bitmapToDraw() const override;

      private:
        friend class IconImageCache;
        struct Key {
            std::string path;
            int pixelSize = 0;
            bool operator==(const Key&) const = default;
        };
        Icon(std::weak_ptr<IconImageCache> cache, Key key) : cache_(std::move(cache)), key_(std::move(key)) {}
        std::weak_ptr<IconImageCache> cache_;
        Key key_;
    };

    static std::shared_ptr<IconImageCache> create(std::size_t byteLimit = defaultByteLimit);
    /// The process's cache, for the views of the main thread.
    static IconImageCache& shared();

    /// The image of the file at `path` at `pixelSize` pixels a side; one object per file and
    /// size while anyone holds it. Looks at the file's size and modification time: when they
    /// changed since the last decode, the old bitmap goes and the file is decoded again.
    std::shared_ptr<Icon> image(const std::filesystem::path& path, int pixelSize);

    std::size_t byteLimit() const { return byteLimit_; }
    /// The bytes of the bitmaps kept now.
    std::size_t decodedBytes() const { return decodedBytes_; }
    /// How many decodes were started so far.
    std::uint64_t decodeCount() const { return decodeCount_; }

    IconImageCache(const IconImageCache&) = delete;
    IconImageCache& operator=(const IconImageCache&) = delete;

  private:
    using Key = Icon::Key;
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    struct FileStamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0; // nanoseconds of the file clock
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        FileStamp stamp;
        Phase phase = Phase::unloaded;
        ui::BitmapRef bitmap;
        std::size_t bytes = 0;
        std::uint64_t generation = 0; // changes with the content, so a late decode of old content is dropped
        std::list<Key>::iterator recency; // valid while ready
        std::weak_ptr<Icon> icon;
    };

    explicit IconImageCache(std::size_t byteLimit) : byteLimit_(byteLimit) {}
    static FileStamp stampOf(const std::filesystem::path& path);

    Phase phaseOf(const Key& key) const;
    ui::BitmapRef bitmapForDrawing(const Key& key);
    void startDecode(const Key& key, Entry& entry);
    void finishDecode(const Key& key, std::uint64_t generation, Decoded decoded);
    void forget(Entry& entry);
    void evictOverLimit(const Key& newest);
    void logFailureOnce(const Key& key, const FileStamp& stamp, const std::string& reason);
    static void announce(const Entry& entry);

    std::size_t byteLimit_;
    std::size_t decodedBytes_ = 0;
    std::uint64_t decodeCount_ = 0;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::list<Key> recency_;                         // the ready entries, most recently drawn first
    std::unordered_set<std::string> loggedFailures_; // by path and stamp
};

} // namespace appkit
