/*
 * Codes a sheet presentation as three keyed fields. From a presentation it works out the screen
 * origin of a sheet window, looking up the main window or main screen each time it is called.
 */
#include "trellis/foundation/TrellisSheetPresentation.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/core/GeometryCoding.h"

void TrellisSheetPresentation::encode(foundation::Encoder& encoder) const {
    auto container = encoder.container();
    container.encode("target", target);
    container.encode("alignment", alignment);
    container.encode("offset", offset);
}

TrellisSheetPresentation TrellisSheetPresentation::decode(const foundation::Decoder& decoder) {
    const auto container = decoder.container();
    return {container.decode<TrellisSheetPresentationTarget>("target"),
            container.decode<TrellisSheetPresentationAlignment>("alignment"),
            container.decode<ui::Point>("offset")};
}

namespace {

// Places a frame of this size centred on target, then shifts it by offset; e.g. target midX 500,
// width 200, offset.x 10 gives x 410.
ui::Point centred(ui::Rect target, ui::Rect frame, ui::Point offset) {
    return {target.midX() - frame.width() / 2 + offset.x, target.midY() - frame.height() / 2 + offset.y};
}

} // namespace

ui::Point sheetOrigin(const TrellisSheetPresentation& presentation, ui::Rect frame) {
    if (presentation.target == TrellisSheetPresentationTarget::window) {
        appkit::Window* mainWindow = appkit::Application::shared().mainWindow();
        if (!mainWindow)
            return sheetOrigin(TrellisSheetPresentation::screenCentered(), frame);
        if (presentation.alignment == TrellisSheetPresentationAlignment::centered)
            return centred(mainWindow->frame(), frame, presentation.offset);
        // Origin alignment ignores the sheet's size: window origin (200, 300) with offset (10,
        // -20) gives (210, 280).
        return mainWindow->frame().origin + presentation.offset;
    }
    const std::optional<appkit::Screen> screen = appkit::Screen::main();
    if (!screen)
        return {0, 0};
    if (presentation.alignment == TrellisSheetPresentationAlignment::centered)
        return centred(screen->frame, frame, presentation.offset);
    // Keeps the sheet where it currently is, moved by the offset.
    return frame.origin + presentation.offset;
}
