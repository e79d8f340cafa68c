// The traffic-light buttons a titled window draws over its content.
#include "platform/appkit/Window.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Backend.h"
#include "platform/appkit/GestureRecognizer.h"
#include "platform/appkit/NotificationCenter.h"
#include "platform/appkit/Toolbar.h"
#include "platform/appkit/ViewController.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace appkit {

// MARK: Traffic-light buttons

WindowButtonView::WindowButtonView(Window& window, WindowButton type) : owner_(&window), type_(type) {}

// Each button kind is enabled by one style-mask flag: close by closable, miniaturize by
// miniaturizable, zoom by resizable. The final false covers a value outside these three cases.
bool WindowButtonView::isEnabled() const {
    const WindowStyleMask style = owner_->styleMask();
    switch (type_) {
    case WindowButton::closeButton:
        return style.contains(WindowStyleMask::closable());
    case WindowButton::miniaturizeButton:
        return style.contains(WindowStyleMask::miniaturizable());
    case WindowButton::zoomButton:
        return style.contains(WindowStyleMask::resizable());
    }
    return false;
}

// The fill is grey unless the button is enabled and its window is key or main, so a disabled
// button looks the same in every window state. Redrawing depends on the owner calling this again
// when key or main state changes.
void WindowButtonView::draw(ui::DisplayList& list) const {
    ui::RGBA fill{0.8, 0.8, 0.8, 1}; // disabled, or the window is not in front
    const bool active = owner_->isKeyWindow() || owner_->isMainWindow();
    if (isEnabled() && active) {
        switch (type_) {
        case WindowButton::closeButton:
            fill = {1.0, 0.373, 0.341, 1};
            break;
        case WindowButton::miniaturizeButton:
            fill = {0.996, 0.737, 0.180, 1};
            break;
        case WindowButton::zoomButton:
            fill = {0.157, 0.784, 0.251, 1};
            break;
        }
    }
    // The circle fills the view's frame in local coordinates starting at the origin, so a
    // non-square frame draws an ellipse.
    const Rect circle{0, 0, frame().width(), frame().height()};
    list.add(ui::dl::FillPath{ui::Path::ellipse(circle), fill});
    // The inset of 0.25 is half the 0.5 stroke width, which keeps the outer edge of the stroke on
    // the filled circle's edge.
    list.add(ui::dl::StrokePath{ui::Path::ellipse(circle.insetBy(0.25, 0.25)), ui::RGBA{0, 0, 0, 0.12},
                                ui::StrokeStyle{.lineWidth = 0.5}});
}

// The button acts on the press itself, not on release, and does nothing when disabled. An enabled
// zoom button also does nothing.
void WindowButtonView::mouseDown(const Event&) {
    if (!isEnabled())
        return;
    switch (type_) {
    case WindowButton::closeButton:
        owner_->performClose();
        break;
    case WindowButton::miniaturizeButton:
        owner_->miniaturize();
        break;
    case WindowButton::zoomButton:
        break; // zooming has no meaning for our fixed-layout windows
    }
}

} // namespace appkit
