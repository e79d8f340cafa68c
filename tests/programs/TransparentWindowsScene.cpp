// A coloured window with a popover, the kit's popup and a pop-up menu open over it, for looking at
// how windows with clear backgrounds and shadows show on a real X server. Writes a picture of the
// screen around the window to the PNG named by its argument, then quits.
// Usage: transparent_windows_scene <out.png> [--as-composited]   (under an X server, e.g. xvfb-run)
// With --as-composited the program is a compositing manager for the picture's sake: it takes the
// selection by which one makes itself known (so the windows are made as they are under one, with
// alpha channels and shadow margins), redirects the windows off the screen, and paints the picture
// from their own pixels with their alpha.
#include "platform/appkit/application/Application.h"
#include "platform/appkit/panels/Menu.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#include "platform/backend/x11/X11Transparency.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Popover.h"
#include "trellis/foundation/ViewExtensions.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <cairo.h>

using namespace std::chrono_literals;

namespace {

ui::View scene() {
    const auto shown = ui::Binding<bool>::constant(true);
    auto popoverAnchor = ui::View(ui::Text::verbatim("Popover anchor"))
                             .popover(shown, ui::PopoverAttachmentAnchor::rect(), ui::Edge::bottom,
                                      ui::View(ui::Text::verbatim("A popover over blue")).padding(16));
    auto popupAnchor =
        ui::View(ui::Text::verbatim("Popup anchor"))
            .modifier(trellisPopup(shown, ui::Alignment::bottom(), VisualEffectView::Material::menu, [] {
                return ui::View(ui::Text::verbatim("The kit's popup")).padding(16);
            }));
    return ui::ZStack({ui::Rectangle().fill(ui::Color(0.15, 0.35, 0.85)),
                       ui::HStack({.spacing = 160}, {popoverAnchor, popupAnchor, ui::Spacer()})
                           .padding(60)
                           .frame({.maxWidth = ui::infinity,
                                   .maxHeight = ui::infinity,
                                   .alignment = ui::Alignment::topLeading()})});
}

std::shared_ptr<appkit::Menu> openMenu(appkit::HostingView& host) {
    ui::MenuRequest request;
    for (const char* title : {"Small", "Medium", "Large"})
        request.items.push_back({ui::View(ui::Text::verbatim(title))});
    request.checkedIndex = 1;
    request.anchor = {560, 300, 120, 22};
    return appkit::Menu::popUp(host, std::move(request));
}

/// The pixels of one mapped window as the server keeps them: premultiplied with their alpha for
/// a window of depth 32, opaque otherwise.
backend::RasterImage windowPixels(Display* display, ::Window window, const XWindowAttributes& attributes) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    backend::RasterImage pixels(attributes.width, attributes.height);
    const uint32_t opaque = attributes.depth == 32 ? 0 : 0xff000000u;
    for (int y = 0; y < attributes.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels.mutableData() +
                                                static_cast<std::ptrdiff_t>(y) * pixels.stride());
        for (int x = 0; x < attributes.width; ++x)
            row[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) | opaque;
    }
    XDestroyImage(image);
    pixels.markDirty();
    return pixels;
}

/// What a compositing manager shows in the rectangle: every mapped top-level window painted from
/// its own (redirected) pixels, back to front, each over the ones behind with its alpha, on black.
backend::RasterImage composited(Display* display, int left, int top, int width, int height) {
    backend::RasterImage picture(width, height);
    cairo_t* cr = cairo_create(picture.cairoSurface());
    cairo_paint(cr);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.width <= 1)
            continue;
        const backend::RasterImage pixels = windowPixels(display, children[i], attributes);
        if (pixels.isEmpty())
            continue;
        cairo_set_source_surface(cr, pixels.cairoSurface(), attributes.x - left, attributes.y - top);
        cairo_paint(cr);
    }
    if (children)
        XFree(children);
    cairo_destroy(cr);
    picture.markDirty();
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    const bool asComposited = argc == 3 && std::string(argv[2]) == "--as-composited";
    if (argc != 2 && !asComposited) {
        std::fprintf(stderr, "usage: %s <out.png> [--as-composited]\n", argv[0]);
        return 2;
    }
    Display* display = asComposited ? XOpenDisplay(nullptr) : nullptr;
    if (display) {
        const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
        const ::Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, XInternAtom(display, selection.c_str(), False), owner, CurrentTime);
        XCompositeRedirectSubwindows(display, DefaultRootWindow(display), CompositeRedirectManual);
        XSync(display, False);
    }
    if (!backend::installSdlBackend())
        return 1;
    const appkit::Rect frame{100, 200, 900, 600};
    auto window = std::make_shared<appkit::Window>(frame, appkit::WindowStyleMask::titled());
    window->setTitle("Transparent windows");
    auto host = std::make_shared<appkit::HostingView>(scene());
    window->setContentView(host);
    window->makeKeyAndOrderFront();
    dispatch::RunLoop::main().runFor(800ms);
    const auto menu = openMenu(*host); // open while it is kept
    dispatch::RunLoop::main().runFor(1200ms);

    const double scale = backend::displayScale();
    const ui::Rect native = backend::SdlWindowBackend::toNative(window->frame());
    const int margin = 40;
    const int left = static_cast<int>(native.minX() * scale) - margin;
    const int top = static_cast<int>(native.minY() * scale) - margin;
    const int width = static_cast<int>(native.width() * scale) + 2 * margin;
    const int height = static_cast<int>(native.height() * scale) + 2 * margin;
    const backend::RasterImage picture = display ? composited(display, left, top, width, height)
                                                 : backend::screenPixels(left, top, width, height);
    if (picture.isEmpty() || !picture.writePNG(argv[1])) {
        std::fprintf(stderr, "could not read the screen into %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    appkit::Application::shared().closeAllWindows();
    return 0;
}
