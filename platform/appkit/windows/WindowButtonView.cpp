// The traffic-light buttons a titled window draws over its content.
#include "platform/appkit/windows/Window.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/events/GestureRecognizer.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/appkit/windows/Toolbar.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"

#include <algorithm>
#include <cmath>

namespace appkit {

// MARK: Traffic-light buttons

WindowButtonView::WindowButtonView(Window& window, WindowButton type) : owner_(&window), type_(type) {}

// Each button is enabled by one style flag: close by closable, miniaturize by miniaturizable, and
// zoom by resizable. A type outside these three falls through to false.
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

namespace {

/// The mark a button shows while the pointer is over the group: ×, − or +, in a 12-point circle.
ui::Path buttonMark(WindowButton type, Rect circle) {
    // The marks scale with the circle, where r is a quarter of its width. In a 12-point circle r
    // is 3, so the × arms run from the centre ±3 on both axes, and the − and + bars span ±3.6.
    const CGFloat cx = circle.midX(), cy = circle.midY(), r = circle.width() * 0.25;
    ui::Path path;
    switch (type) {
    case WindowButton::closeButton:
        path.move({cx - r, cy - r});
        path.addLine({cx + r, cy + r});
        path.move({cx + r, cy - r});
        path.addLine({cx - r, cy + r});
        break;
    case WindowButton::miniaturizeButton:
        path.move({cx - r * 1.2, cy});
        path.addLine({cx + r * 1.2, cy});
        break;
    case WindowButton::zoomButton:
        path.move({cx - r * 1.2, cy});
        path.addLine({cx + r * 1.2, cy});
        path.move({cx, cy - r * 1.2});
        path.addLine({cx, cy + r * 1.2});
        break;
    }
    return path;
}

} // namespace

void WindowButtonView::draw(ui::DisplayList& list) const {
    // Dimmed grey when disabled or when the window is not the active one; the pointer over the
    // group shows the marks in any case, so the buttons can be found.
    const bool hovered = owner_->isPointerOverTitlebarButtons();
    // Grey is the default. It stays when the button is disabled, or when the window is inactive
    // and the pointer is off the group.
    ui::RGBA fill{0.8, 0.8, 0.8, 1};
    if (isEnabled() && (owner_->appearsActive() || hovered)) {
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
    // The circle fills the view's own bounds, so the button's frame alone sets its size.
    const Rect circle{0, 0, frame().width(), frame().height()};
    list.add(ui::dl::FillPath{ui::Path::ellipse(circle), fill});
    // The rim is inset by a quarter point, so the 0.5-wide stroke falls inside the frame and is
    // not clipped.
    list.add(ui::dl::StrokePath{ui::Path::ellipse(circle.insetBy(0.25, 0.25)), ui::RGBA{0, 0, 0, 0.12},
                                ui::StrokeStyle{.lineWidth = 0.5}});
    // The marks need both hover and an enabled button, so a disabled button never shows a mark it
    // cannot act on.
    if (hovered && isEnabled())
        list.add(ui::dl::StrokePath{buttonMark(type_, circle), ui::RGBA{0, 0, 0, 0.6},
                                    ui::StrokeStyle{.lineWidth = 1.2}});
}

void WindowButtonView::mouseDown(const Event&) {
    // The action fires on the press itself, not on release, and a disabled button ignores the
    // press.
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
        owner_->zoom();
        break;
    }
}

} // namespace appkit
