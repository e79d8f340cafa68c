#include "platform/appkit/views/VisualEffectView.h"

#include "platform/appkit/windows/Window.h"
#include "platform/views/drawing/Path.h"

namespace appkit {

void VisualEffectView::setMaterial(Material material) {
    material_ = material;
    setNeedsDisplay(true);
}

void VisualEffectView::setBlendingMode(BlendingMode mode) {
    blendingMode_ = mode;
    setNeedsDisplay(true);
}

void VisualEffectView::setState(State state) {
    state_ = state;
    setNeedsDisplay(true);
}

void VisualEffectView::setEmphasized(bool emphasized) {
    emphasized_ = emphasized;
    setNeedsDisplay(true);
}

bool VisualEffectView::appearsActive() const {
    switch (state_) {
    case State::active:
        return true;
    case State::inactive:
        return false;
    case State::followsWindowActiveState:
        return window() && window()->appearsActive();
    }
    return true;
}

ui::RGBA VisualEffectView::tint(Material material, bool active) {
    ui::RGBA color{0.93, 0.93, 0.93, 0.8};
    switch (material) {
    case Material::titlebar:
        color = {0.92, 0.92, 0.92, 0.8};
        break;
    case Material::selection:
        color = {0.0, 0.478, 1.0, 0.85};
        break;
    case Material::menu:
        color = {0.96, 0.96, 0.96, 0.82};
        break;
    case Material::popover:
        color = {0.97, 0.97, 0.97, 0.85};
        break;
    case Material::sidebar:
        color = {0.92, 0.92, 0.92, 0.78};
        break;
    case Material::headerView:
        color = {0.96, 0.96, 0.96, 0.9};
        break;
    case Material::sheet:
        color = {0.94, 0.94, 0.94, 0.9};
        break;
    case Material::windowBackground:
        color = {0.925, 0.925, 0.925, 1};
        break;
    case Material::hudWindow:
    case Material::dark:
    case Material::ultraDark:
        color = {0.12, 0.12, 0.12, 0.75};
        break;
    case Material::fullScreenUI:
        color = {0.94, 0.94, 0.94, 0.8};
        break;
    case Material::toolTip:
        color = {0.97, 0.97, 0.97, 0.95};
        break;
    case Material::contentBackground:
        color = {1, 1, 1, 1};
        break;
    case Material::underWindowBackground:
        color = {0.9, 0.9, 0.9, 0.8};
        break;
    case Material::underPageBackground:
        color = {0.85, 0.85, 0.85, 1};
        break;
    case Material::appearanceBased:
    case Material::light:
    case Material::mediumLight:
        break;
    }
    // An inactive material stops letting the background through.
    if (!active)
        color.alpha = std::max(color.alpha, 0.96);
    return color;
}

void VisualEffectView::draw(ui::DisplayList& list) const {
    // An active material blurs what the window drew beneath it. Behind the window, other
    // windows and the desktop are the compositing manager's to show: a behind-window material
    // blurs what its own window holds there (the parent's pixels under an attached sheet), and
    // is tinted over the rest.
    const bool active = appearsActive();
    ui::MaterialPaint paint{tint(material_, active), active ? backdropBlurRadius : 0.0};
    list.add(ui::dl::FillPath{ui::Path::rect({0, 0, frame().width(), frame().height()}), paint});
}

} // namespace appkit
