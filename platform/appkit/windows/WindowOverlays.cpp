/*
 * Connects the engine's tooltip and drag-image hooks to the windows that host the views.
 * presentTooltip and presentDragImage find the window of the view host, turn the host's location
 * into the window's top-left coordinates and hand the overlay to that window. Two static weak
 * pointers remember which window shows each overlay, so that window is cleared when the overlay
 * moves elsewhere or is withdrawn. The window only stores the tooltip text or drag display list
 * and asks for a redraw. drawOverlays then appends both after the content's drawing, with the drag
 * image first and the tooltip over it.
 */
#include "platform/appkit/windows/WindowOverlays.h"

#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"
#include "platform/views/input/Drop.h"
#include "platform/views/input/Gestures.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace appkit {

namespace {

constexpr CGFloat tooltipFontSize = 11;
constexpr CGFloat tooltipPadding = 4;
constexpr CGFloat tooltipBelowPointer = 18; // clear of the pointer's arrow
constexpr CGFloat tooltipMaxWidth = 420;
constexpr double dragImageOpacity = 0.75;

/// The window showing the views of `host`, and where the host's top-left origin sits in that
/// window's top-left coordinates.
Window* windowOf(const ui::ViewHost* host, Point& hostOrigin) {
    HostingView* view = HostingView::forHost(host);
    Window* window = view ? view->window() : nullptr;
    if (!window)
        return nullptr;
    // Flips y against the window height: in a 600-tall window, a base at y 550 puts the host
    // origin at y 50.
    const Point base = view->convertPointToView({0, 0}, nullptr); // flipped: its top-left corner
    hostOrigin = {base.x, window->frame().height() - base.y};
    return window;
}

// The window that shows the current tooltip or drag image, to take it away from there.
std::weak_ptr<Window>& tooltipWindow() {
    // Weak pointers, so remembering a window never keeps it alive after it closes.
    static std::weak_ptr<Window> window;
    return window;
}

std::weak_ptr<Window>& dragImageWindow() {
    static std::weak_ptr<Window> window;
    return window;
}

void presentTooltip(const std::optional<ui::Tooltip>& tooltip) {
    if (auto previous = tooltipWindow().lock())
        previous->hideTooltip();
    // Cleared even when the new tooltip finds no window, so a withdrawn tooltip is never hidden
    // twice.
    tooltipWindow().reset();
    if (!tooltip)
        return;
    Point origin;
    Window* window = windowOf(tooltip->host, origin);
    if (!window)
        return;
    window->showTooltip(tooltip->text, {origin.x + tooltip->location.x, origin.y + tooltip->location.y});
    tooltipWindow() = window->sharedWindow();
}

void presentDragImage(const std::optional<ui::DragImage>& image) {
    auto previous = dragImageWindow().lock();
    // A missing or empty image withdraws the drag image from the window that showed it.
    if (!image || !image->image) {
        if (previous)
            previous->hideDragImage();
        dragImageWindow().reset();
        return;
    }
    Point origin;
    Window* window = windowOf(image->host, origin);
    // The same window is not hidden first: showDragImage replaces its image in place.
    if (previous && previous.get() != window)
        previous->hideDragImage();
    if (!window)
        return;
    ui::DisplayList placed;
    // The image's commands are wrapped in a translation to the host origin, and the closing Pop
    // balances the push.
    placed.add(ui::dl::PushTransform{ui::AffineTransform::translation(origin.x, origin.y)});
    placed.commands.insert(placed.commands.end(), image->image->commands.begin(),
                           image->image->commands.end());
    placed.add(ui::dl::Pop{});
    window->showDragImage(std::move(placed), {image->offset.width, image->offset.height});
    dragImageWindow() = window->sharedWindow();
}

} // namespace

void installWindowOverlays() {
    ui::setTooltipPresenter(presentTooltip);
    ui::setDragImagePresenter(presentDragImage);
}

// MARK: Window overlays

void Window::showTooltip(std::string text, Point pointer) {
    // The text is not stored, so nothing appears later unless the tooltip is presented again.
    if (attachedSheet_)
        return; // the content waits for its sheet: its help shows once the sheet has ended
    tooltipText_ = std::move(text);
    tooltipPointer_ = pointer;
    viewsNeedDisplay();
}

void Window::hideTooltip() {
    if (!tooltipText_)
        return;
    tooltipText_.reset();
    viewsNeedDisplay();
}

void Window::showDragImage(ui::DisplayList image, Point offset) {
    dragImage_ = DragImage{std::move(image), offset};
    viewsNeedDisplay();
}

void Window::hideDragImage() {
    if (!dragImage_)
        return;
    dragImage_.reset();
    viewsNeedDisplay();
}

ui::DisplayList Window::drawingWithOverlays() const {
    ui::DisplayList list = drawing();
    drawOverlays(list);
    return list;
}

void Window::drawOverlays(ui::DisplayList& list) const {
    if (dragImage_) {
        // Layer then translation, so two Pops close them.
        list.add(ui::dl::PushLayer{.opacity = dragImageOpacity});
        list.add(ui::dl::PushTransform{
            ui::AffineTransform::translation(dragImage_->offset.x, dragImage_->offset.y)});
        list.commands.insert(list.commands.end(), dragImage_->image.commands.begin(),
                             dragImage_->image.commands.end());
        list.add(ui::dl::Pop{});
        list.add(ui::dl::Pop{});
    }
    if (!tooltipText_)
        return;
    // Without a text engine or a layout, only the tooltip is skipped; the drag image above is
    // already drawn.
    ui::TextEngine* engine = ui::textEngine();
    if (!engine)
        return;
    ui::TextRequest request;
    request.text = *tooltipText_;
    request.font.pointSize = tooltipFontSize;
    request.maxWidth = tooltipMaxWidth;
    const ui::TextLayoutRef layout = engine->layout(request);
    if (!layout)
        return;
    // A 100.3 × 13.2 layout gives a box of 101 + 8 = 109 by 14 + 8 = 22.
    const Size box{std::ceil(layout->size.width) + 2 * tooltipPadding,
                   std::ceil(layout->size.height) + 2 * tooltipPadding};
    // Below the pointer, moved in to stay inside the window; above it when there is no room below.
    const CGFloat width = frame_.width(), height = frame_.height();
    // In a window 300 wide with a 109-wide box, a pointer at x 250 gives x 191; a box wider than
    // the window gives x 0.
    CGFloat x = std::clamp(tooltipPointer_.x, 0.0, std::max<CGFloat>(0, width - box.width));
    CGFloat y = tooltipPointer_.y + tooltipBelowPointer;
    // In a window 400 tall with a 22-high box and the pointer at y 390, below gives 408 + 22 >
    // 400, so y becomes 390 − 4 − 22 = 364.
    if (y + box.height > height)
        y = std::max<CGFloat>(0, tooltipPointer_.y - 4 - box.height);
    const Rect frame{std::round(x), std::round(y), box.width, box.height};
    // The shadow layer wraps only the fill, so the stroke and text cast no shadow.
    list.add(
        ui::dl::PushLayer{.shadowColor = ui::RGBA{0, 0, 0, 0.25}, .shadowRadius = 3, .shadowOffset = {0, 1}});
    list.add(ui::dl::FillPath{ui::Path::roundedRect(frame, 3), ui::RGBA{0.97, 0.97, 0.97, 1}});
    list.add(ui::dl::Pop{});
    // Inset by half a point, so the 1-point stroke stays inside the box.
    list.add(ui::dl::StrokePath{ui::Path::roundedRect(frame.insetBy(0.5, 0.5), 3), ui::RGBA{0, 0, 0, 0.2},
                                ui::StrokeStyle{.lineWidth = 1}});
    list.add(ui::dl::DrawText{
        layout, {frame.minX() + tooltipPadding, frame.minY() + tooltipPadding}, ui::RGBA{0, 0, 0, 0.85}});
}

} // namespace appkit
