// A window's child windows and the sheets attached to it. An attached sheet keeps its own
// window object (it is key, it has a content view and a frame), but on screen it is a layer of
// its parent's drawing: the parent draws it with an edge and a shadow, and input that reaches
// the parent is routed to it by the application.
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
#include <utility>

namespace appkit {

// MARK: Child windows and sheets

void Window::addChildWindow(std::shared_ptr<Window> child, WindowOrderingMode place) {
    if (!child || child.get() == this)
        return;
    if (child->parent_ && child->parent_ != this)
        child->parent_->removeChildWindow(*child);
    if (child->parent_ != this) {
        child->parent_ = this;
        children_.push_back(child);
    }
    if (visible_)
        child->orderWindow(
            place == WindowOrderingMode::below ? WindowOrderingMode::below : WindowOrderingMode::above, this);
}

void Window::removeChildWindow(Window& child) {
    std::erase_if(children_, [&](const auto& weak) {
        auto c = weak.lock();
        return !c || c.get() == &child;
    });
    if (child.parent_ == this)
        child.parent_ = nullptr;
}

std::vector<std::shared_ptr<Window>> Window::childWindows() const {
    std::vector<std::shared_ptr<Window>> result;
    for (const auto& weak : children_)
        if (auto child = weak.lock())
            result.push_back(std::move(child));
    return result;
}

void Window::beginSheet(std::shared_ptr<Window> sheet, std::function<void(ModalResponse)> completion) {
    if (!sheet || sheet.get() == this || sheet.get() == attachedSheet_.get())
        return;
    if (attachedSheet_) {
        pendingSheets_.push_back({std::move(sheet), std::move(completion)});
        return;
    }
    attachedSheet_ = sheet;
    attachedSheetCompletion_ = std::move(completion);
    hideTooltip(); // the sheet covers what it told of
    frameBeforeSheet_ = frame_;
    frameForSheet_.reset();
    sheet->sheetParent_ = this;
    sheet->applyFrame(sheet->frame_, false); // attach below the title bar
    addChildWindow(sheet, WindowOrderingMode::above);
    sheet->makeKeyAndOrderFront();
    // Keys go to the sheet's content from the start (its buttons' shortcuts, its fields), not
    // to the window object behind it.
    if (sheet->firstResponder_ == sheet.get() && sheet->contentView_)
        sheet->makeFirstResponder(sheet->contentView_.get());
}

void Window::endSheet(Window& sheet, ModalResponse response) {
    if (attachedSheet_.get() == &sheet) {
        auto keep = std::move(attachedSheet_);
        attachedSheet_.reset();
        auto completion = std::move(attachedSheetCompletion_);
        attachedSheetCompletion_ = nullptr;
        sheet.sheetParent_ = nullptr;
        removeChildWindow(sheet);
        const bool sheetWasKey = sheet.isKeyWindow();
        sheet.orderOut();
        restoreFrameAfterSheet();
        viewsNeedDisplay();
        if (sheetWasKey && visible_)
            makeKeyWindow();
        if (completion)
            completion(response);
        presentNextSheet();
        // The pointer, held by the sheet meanwhile, may rest on other views of this window now.
        setNeedsHoverUpdate();
        layoutContentAndHover();
        return;
    }
    auto pending = std::find_if(pendingSheets_.begin(), pendingSheets_.end(),
                                [&](const auto& p) { return p.sheet.get() == &sheet; });
    if (pending == pendingSheets_.end())
        return;
    auto completion = std::move(pending->completion);
    pendingSheets_.erase(pending);
    if (completion)
        completion(response);
}

void Window::presentNextSheet() {
    if (attachedSheet_ || pendingSheets_.empty())
        return;
    auto next = std::move(pendingSheets_.front());
    pendingSheets_.pop_front();
    beginSheet(std::move(next.sheet), std::move(next.completion));
}

// MARK: The sheet as a layer of its parent

namespace {

const ui::RGBA sheetShadowColor{0, 0, 0, 0.45};
constexpr CGFloat sheetShadowRadius = 16;
constexpr CGFloat sheetShadowDrop = 6;
const ui::RGBA sheetEdgeColor{0, 0, 0, 0.28};

} // namespace

Window::SheetLayer Window::sheetLayerFor(Size sheetSize) const {
    const CGFloat width = frame_.width(), height = frame_.height();
    CGFloat scale = 1;
    if (sheetSize.width > width && sheetSize.width > 0)
        scale = std::min(scale, width / sheetSize.width);
    if (sheetSize.height > height && sheetSize.height > 0)
        scale = std::min(scale, height / sheetSize.height);
    const Size shown{sheetSize.width * scale, sheetSize.height * scale};
    // Just below the title bar; closer to the top edge when that is what lets it fit.
    const CGFloat gap = std::clamp<CGFloat>(height - shown.height, 0, titlebarHeight());
    const CGFloat x = std::round((width - shown.width) / 2);
    return {{x, height - gap - shown.height, shown.width, shown.height}, scale};
}

std::optional<Window::SheetLayer> Window::attachedSheetLayer() const {
    if (!attachedSheet_)
        return std::nullopt;
    return sheetLayerFor(attachedSheet_->frame_.size);
}

Point Window::convertPointToAttachedSheet(Point point) const {
    const auto layer = attachedSheetLayer();
    if (!layer || layer->scale <= 0)
        return point;
    return {(point.x - layer->rect.minX()) / layer->scale, (point.y - layer->rect.minY()) / layer->scale};
}

Rect Window::attachedSheetFrame(Size size) {
    growToHoldSheet(size);
    const SheetLayer layer = sheetLayerFor(size);
    // The sheet's own frame keeps its size; only its drawing is scaled when it must be.
    return {frame_.minX() + layer.rect.minX(), frame_.minY() + layer.rect.maxY() - size.height, size.width,
            size.height};
}

void Window::growToHoldSheet(Size size) {
    if (growingForSheet_)
        return;
    const Size needed{std::min(std::max(frame_.width(), size.width), maxSize_.width),
                      std::min(std::max(frame_.height(), size.height + titlebarHeight()), maxSize_.height)};
    if (needed.width <= frame_.width() && needed.height <= frame_.height())
        return;
    // Grow down and to both sides from the top edge, then stay on the screen.
    Rect grown{std::round(frame_.midX() - needed.width / 2), frame_.maxY() - needed.height, needed.width,
               needed.height};
    std::optional<Screen> onScreen = screen();
    if (!onScreen)
        onScreen = Screen::main();
    if (onScreen) {
        const Rect visible = onScreen->visibleFrame;
        grown.size.width = std::min(grown.width(), visible.width());
        grown.size.height = std::min(grown.height(), visible.height());
        grown.origin.x = std::clamp(grown.minX(), visible.minX(), visible.maxX() - grown.width());
        grown.origin.y = std::clamp(grown.minY(), visible.minY(), visible.maxY() - grown.height());
    }
    if (grown == frame_)
        return;
    growingForSheet_ = true;
    setFrame(grown, true);
    growingForSheet_ = false;
    frameForSheet_ = frame_;
}

void Window::restoreFrameAfterSheet() {
    const auto before = std::exchange(frameBeforeSheet_, std::nullopt);
    const auto grown = std::exchange(frameForSheet_, std::nullopt);
    // Only a window that grew for the sheet, and was not resized since, goes back to its size,
    // with its top edge where it is now (the user may have moved it meanwhile).
    if (!before || !grown || grown->size != frame_.size || !visible_)
        return;
    setFrame({frame_.minX() + before->minX() - grown->minX(), frame_.maxY() - before->height(),
              before->width(), before->height()},
             true);
}

void Window::drawAttachedSheet(ui::DisplayList& list) const {
    const auto layer = attachedSheetLayer();
    if (!layer || !attachedSheet_->visible_)
        return;
    // In this drawing's top-left coordinates.
    const Rect shown{layer->rect.minX(), frame_.height() - layer->rect.maxY(), layer->rect.width(),
                     layer->rect.height()};
    const ui::Path outline = ui::Path::roundedRect(shown, sheetCornerRadius);
    ui::RGBA background = attachedSheet_->backgroundColor_;
    background.alpha = 1; // the layer is opaque: nothing of the parent shows through
    // A drop shadow and an edge, drawn here so that they show without a compositor.
    list.add(ui::dl::PushLayer{.shadowColor = sheetShadowColor,
                               .shadowRadius = sheetShadowRadius,
                               .shadowOffset = {0, sheetShadowDrop}});
    list.add(ui::dl::FillPath{outline, background});
    list.add(ui::dl::Pop{});
    list.add(ui::dl::PushClip{outline});
    list.add(ui::dl::PushTransform{ui::AffineTransform::translation(shown.minX(), shown.minY())
                                       .concat(ui::AffineTransform::scale(layer->scale, layer->scale))});
    ui::DisplayList sheet = attachedSheet_->drawing();
    list.commands.insert(list.commands.end(), std::make_move_iterator(sheet.commands.begin()),
                         std::make_move_iterator(sheet.commands.end()));
    list.add(ui::dl::Pop{});
    list.add(ui::dl::Pop{});
    list.add(ui::dl::StrokePath{outline, sheetEdgeColor, ui::StrokeStyle{.lineWidth = 1}});
}

} // namespace appkit
