// A coloured window with a popover, the kit's popup and a pop-up menu open over it, for looking at
// how windows with clear backgrounds and shadows show on a real X server. Writes a picture of the
// screen around the window to the PNG named by its argument, then quits.
// Usage: transparent_windows_scene <out.png>   (under an X server, e.g. xvfb-run)
#include "platform/appkit/Application.h"
#include "platform/appkit/HostingView.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/Window.h"
#include "platform/backend/SdlWindowBackend.h"
#include "platform/backend/X11Transparency.h"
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
        return 2;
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
    const backend::RasterImage picture = backend::screenPixels(
        static_cast<int>(native.minX() * scale) - margin, static_cast<int>(native.minY() * scale) - margin,
        static_cast<int>(native.width() * scale) + 2 * margin,
        static_cast<int>(native.height() * scale) + 2 * margin);
    if (picture.isEmpty() || !picture.writePNG(argv[1])) {
        std::fprintf(stderr, "could not read the screen into %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", argv[1]);
    appkit::Application::shared().closeAllWindows();
    return 0;
}
