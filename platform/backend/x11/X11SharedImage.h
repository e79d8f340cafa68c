#pragma once
// A window's pixels in memory the X server reads itself (the MIT-SHM extension). Showing a part
// of them is one small request naming the rectangle: no pixel goes through the connection, and
// nothing waits for the server. The server says when it has read them (a completion event),
// and the pixels are written again only once it has: a write waits only when that word has not
// come back yet.
//
// The memory is a System V segment, removed as soon as the server holds it: it is freed when
// the image is destroyed, or with the process and its connection however they end.
//
// An error the server answers a request of a shared image with stops every shared image of the
// process (`failed`): the caller shows its pixels another way from then on. A display that is
// remote, lacks the extension, or refuses the memory gives no shared image at all.
#include "platform/backend/render/CairoRenderer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct _XDisplay;
struct _XGC;

namespace backend {

class X11SharedImage {
  public:
    /// An image of `width` x `height` pixels for `window` of `display`, whose visual is
    /// `visualID` of `depth` bits. Nothing when the display shares no memory with this process,
    /// or when its pixels are not 32-bit words laid out as Cairo's (0xAARRGGBB, native order).
    /// Waits once for the server, to learn whether it could take the memory.
    static std::unique_ptr<X11SharedImage> create(_XDisplay* display, unsigned long window,
                                                  unsigned long visualID, int depth, int width, int height);
    ~X11SharedImage();
    X11SharedImage(const X11SharedImage&) = delete;
    X11SharedImage& operator=(const X11SharedImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Makes the image `width` x `height` pixels; its memory is kept when large enough, else a
    /// new segment replaces it (what it held is lost either way). False when no segment could
    /// be made: the image is then not to be used again.
    bool resize(int width, int height);

    /// The pixels, to be written: first waits, if it has not happened yet, until the server has
    /// read those of the last `show`.
    RasterImage& pixels();
    /// The pixels as they are, to be read (the server only reads them too).
    const RasterImage& shownPixels() const { return view_; }
    /// Has the server copy `rects` of the pixels into the window: sent, not waited for. False
    /// once shared images have failed.
    bool show(const std::vector<PixelRect>& rects);

    /// Whether the server refused a request of a shared image: this one is not to be used again.
    static bool failed();

  private:
    struct Segment;
    X11SharedImage(_XDisplay* display, unsigned long window, void* visual, int depth);
    /// Puts a new segment of `width` x `height` pixels in place of the current one.
    bool attachSegment(int width, int height);
    /// Describes the segment to Xlib as an image of `width` x `height`; false when its pixels
    /// are not laid out as Cairo's.
    bool describe(Segment& segment, int width, int height);
    /// Takes the segment's pixels as an image of `width` x `height`; false when they do not fit.
    bool viewSegmentAs(int width, int height);
    void detachSegment();
    void waitUntilRead();

    _XDisplay* display_;
    unsigned long window_;
    void* visual_;
    int depth_;
    _XGC* gc_ = nullptr;
    int completionType_ = 0; // the event the server sends once it has read the pixels
    std::unique_ptr<Segment> segment_;
    int width_ = 0, height_ = 0;
    RasterImage view_;
    // The last request of the last `show`, until the server is known to have done it.
    std::optional<unsigned long> awaitedRequest_;
};

} // namespace backend
