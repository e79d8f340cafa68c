#include "platform/backend/x11/X11SharedImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <array>
#include <bit>

namespace backend {

struct X11SharedImage::Segment {
    XShmSegmentInfo info{}; // Xlib's image points at it: it stays where it is
    std::size_t bytes = 0;
    XImage* image = nullptr;
};

namespace {

// MARK: - Errors

/// Requests a shared image made on one connection, by their serial numbers.
struct RequestSpan {
    Display* display = nullptr;
    unsigned long first = 0, last = 0;
};

// Errors arrive when Xlib reads them, long after the request: the spans of the last requests of
// shared images tell theirs from the others'. A span is looked for only until the server has
// done its requests, which each image waits for before it makes new ones.
std::array<RequestSpan, 32> recentSpans;
std::size_t nextSpan = 0;
bool sharingFailed = false;
XErrorHandler otherErrors = nullptr;

int noteSharingErrors(Display* display, XErrorEvent* error) {
    for (const RequestSpan& span : recentSpans)
        if (span.display == display && error->serial >= span.first && error->serial <= span.last) {
            sharingFailed = true;
            return 0;
        }
    return otherErrors ? otherErrors(display, error) : 0;
}

/// Sees the errors of shared images before the handler that was in place (SDL's, or Xlib's,
/// which ends the process), and passes it every other.
void catchSharingErrors() {
    const XErrorHandler previous = XSetErrorHandler(noteSharingErrors);
    if (previous != noteSharingErrors)
        otherErrors = previous;
}

/// Marks the requests from `first` to the last one made as a shared image's.
void claimRequests(Display* display, unsigned long first) {
    recentSpans[nextSpan] = {display, first, NextRequest(display) - 1};
    nextSpan = (nextSpan + 1) % recentSpans.size();
}

// MARK: - Layout

Visual* visualWithID(Display* display, unsigned long visualID) {
    XVisualInfo wanted{};
    wanted.visualid = visualID;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    Visual* visual = found && count > 0 ? found[0].visual : nullptr;
    if (found)
        XFree(found);
    return visual;
}

/// Whether Xlib's image holds its pixels as Cairo's ARGB32 does: 32-bit words in this machine's
/// byte order, 0xAARRGGBB (the alpha byte unused at depth 24), rows without padding.
bool laidOutAsCairo(const XImage& image) {
    constexpr int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image.bits_per_pixel == 32 && image.byte_order == nativeOrder && image.red_mask == 0xff0000 &&
           image.green_mask == 0xff00 && image.blue_mask == 0xff && image.bytes_per_line == image.width * 4;
}

void destroyDescription(XImage* image) {
    if (!image)
        return;
    // The pixels are the segment's, and the segment's record ours: Xlib is to free neither.
    image->data = nullptr;
    image->obdata = nullptr;
    XDestroyImage(image);
}

} // namespace

// MARK: - Shared image

X11SharedImage::X11SharedImage(Display* display, unsigned long window, void* visual, int depth)
    : display_(display), window_(window), visual_(visual), depth_(depth) {}

std::unique_ptr<X11SharedImage> X11SharedImage::create(Display* display, unsigned long window,
                                                       unsigned long visualID, int depth, int width,
                                                       int height) {
    if (!display || sharingFailed || width <= 0 || height <= 0 || (depth != 24 && depth != 32))
        return nullptr;
    if (!XShmQueryExtension(display))
        return nullptr;
    Visual* visual = visualWithID(display, visualID);
    if (!visual)
        return nullptr;
    std::unique_ptr<X11SharedImage> image(new X11SharedImage(display, window, visual, depth));
    image->completionType_ = XShmGetEventBase(display) + ShmCompletion;
    XGCValues values{};
    values.graphics_exposures = False;
    image->gc_ = XCreateGC(display, window, GCGraphicsExposures, &values);
    if (!image->gc_ || !image->attachSegment(width, height))
        return nullptr;
    return image;
}

X11SharedImage::~X11SharedImage() {
    detachSegment();
    if (gc_)
        XFreeGC(display_, gc_);
    XFlush(display_);
}

bool X11SharedImage::describe(Segment& segment, int width, int height) {
    XImage* image = XShmCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_),
                                    ZPixmap, segment.info.shmaddr, &segment.info,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image || !laidOutAsCairo(*image) ||
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height) > segment.bytes) {
        destroyDescription(image);
        return false;
    }
    destroyDescription(segment.image);
    segment.image = image;
    return true;
}

bool X11SharedImage::attachSegment(int width, int height) {
    auto segment = std::make_unique<Segment>();
    segment->bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    segment->info.shmid = shmget(IPC_PRIVATE, segment->bytes, IPC_CREAT | 0600);
    if (segment->info.shmid < 0)
        return false;
    void* address = shmat(segment->info.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment->info.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment->info.shmaddr = static_cast<char*>(address);
    segment->info.readOnly = True; // the server only reads it
    if (!describe(*segment, width, height)) {
        shmdt(address);
        shmctl(segment->info.shmid, IPC_RMID, nullptr);
        return false;
    }
    catchSharingErrors();
    const unsigned long first = NextRequest(display_);
    const Bool sent = XShmAttach(display_, &segment->info);
    claimRequests(display_, first);
    // The one wait: a remote server, or one that may not read this process's memory, refuses it.
    XSync(display_, False);
    // Removed now, the segment goes once neither side holds it, however the process ends.
    shmctl(segment->info.shmid, IPC_RMID, nullptr);
    if (!sent || sharingFailed) {
        destroyDescription(segment->image);
        shmdt(address);
        return false;
    }
    detachSegment();
    segment_ = std::move(segment);
    awaitedRequest_.reset(); // the wait above saw every earlier request done
    return viewSegmentAs(width, height);
}

bool X11SharedImage::viewSegmentAs(int width, int height) {
    width_ = width;
    height_ = height;
    view_ = RasterImage::over(reinterpret_cast<uint8_t*>(segment_->info.shmaddr), width, height, width * 4);
    return !view_.isEmpty();
}

void X11SharedImage::detachSegment() {
    if (!segment_)
        return;
    // The server holds its own mapping until it has done the requests before the detach, so
    // ours can go at once.
    const unsigned long first = NextRequest(display_);
    XShmDetach(display_, &segment_->info);
    claimRequests(display_, first);
    destroyDescription(segment_->image);
    shmdt(segment_->info.shmaddr);
    segment_.reset();
    view_ = {};
}

bool X11SharedImage::resize(int width, int height) {
    if (width == width_ && height == height_)
        return segment_ != nullptr;
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (!segment_ || bytes > segment_->bytes)
        return attachSegment(width, height);
    if (!describe(*segment_, width, height))
        return false;
    return viewSegmentAs(width, height);
}

void X11SharedImage::waitUntilRead() {
    if (!awaitedRequest_)
        return;
    const auto done = [&] { return LastKnownRequestProcessed(display_) >= *awaitedRequest_; };
    // The completion event, once Xlib has read it (here, or in the event loop), marks the request
    // done. Looking for it reads what has arrived without waiting (which `XEventsQueued` does not
    // while other events are queued), and takes it and those before it out of the event queue.
    XEvent completion;
    while (!done() && XCheckTypedWindowEvent(display_, window_, completionType_, &completion)) {
    }
    if (!done())
        XSync(display_, False);
    awaitedRequest_.reset();
}

RasterImage& X11SharedImage::pixels() {
    waitUntilRead();
    return view_;
}

bool X11SharedImage::show(const std::vector<PixelRect>& rects) {
    if (sharingFailed || !segment_)
        return false;
    const PixelRect whole{0, 0, width_, height_};
    std::vector<PixelRect> inside;
    inside.reserve(rects.size());
    for (const PixelRect& rect : rects)
        if (const auto part = rect.intersection(whole))
            inside.push_back(*part);
    if (inside.empty())
        return true;
    const unsigned long first = NextRequest(display_);
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const PixelRect& r = inside[i];
        // Only the last put asks for word of its completion: the server does them in order.
        XShmPutImage(display_, window_, gc_, segment_->image, r.x, r.y, r.x, r.y,
                     static_cast<unsigned>(r.width), static_cast<unsigned>(r.height),
                     i + 1 == inside.size() ? True : False);
    }
    claimRequests(display_, first);
    awaitedRequest_ = NextRequest(display_) - 1;
    XFlush(display_);
    return true;
}

bool X11SharedImage::failed() {
    return sharingFailed;
}

} // namespace backend
