// A window's life, style, content and drawing; its frame, ordering, sheets and event dispatch
// have sources of their own (WindowFrame.cpp, WindowOrdering.cpp, WindowSheets.cpp,
// WindowEvents.cpp), and its traffic-light buttons are in WindowButtonView.cpp.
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

// MARK: Animator

void WindowAnimator::setFrame(Rect frame, bool) {
    // The display flag is ignored. The frame animates with the duration and timing of whatever
    // animation context is current at the time of the call.
    const AnimationContext& context = AnimationContext::current();
    window_.animateFrame(frame, context.duration(), context.timingFunction());
}

void WindowAnimator::setAlphaValue(double alpha) {
    const AnimationContext& context = AnimationContext::current();
    // When no shared pointer owns the window, the alpha is applied at once instead of animated.
    std::weak_ptr<Window> weak = window_.sharedWindow();
    if (weak.expired()) {
        window_.setAlphaValue(alpha);
        return;
    }
    // The closure captures the start alpha and a weak pointer, so a window destroyed mid-animation
    // is skipped. With from 0.2 and target 1, t 0.5 gives 0.6.
    const double from = window_.alphaValue();
    AnimationContext::animate(context.duration(), context.timingFunction(), [weak, from, alpha](double t) {
        if (auto window = weak.lock())
            window->setAlphaValue(from + (alpha - from) * t);
    });
}

// MARK: Life

Window::Window(Rect contentRect, WindowStyleMask style, BackingStoreType, bool) : styleMask_(style) {
    // Both conversions run after styleMask_ is set in the initialiser list. The content view's
    // frame is derived back from the window frame with a zero origin, so the two rectangles agree.
    frame_ = frameRectForContentRect(contentRect);
    contentView_ =
        std::make_shared<PlatformView>(contentRectForFrameRect({0, 0, frame_.width(), frame_.height()}));
    contentView_->setAutoresizingMask(AutoresizingMask::width() | AutoresizingMask::height());
    contentView_->moveToWindow(this);
    // The title bar view covers the whole frame. Its three buttons are added in the enum's order,
    // which standardWindowButton relies on to find a button by index.
    titlebarView_ = std::make_shared<PlatformView>(Rect{0, 0, frame_.width(), frame_.height()});
    titlebarView_->moveToWindow(this);
    for (WindowButton type :
         {WindowButton::closeButton, WindowButton::miniaturizeButton, WindowButton::zoomButton})
        titlebarView_->addSubview(std::make_shared<WindowButtonView>(*this, type));
    layoutTitlebar();
    // The window is its own first responder until a view takes over. It registers with the
    // application only after its views are attached.
    firstResponder_ = this;
    Application::shared().registerWindow(this);
}

Window::~Window() {
    // A running frame animation is cancelled first, so it cannot apply frames to a window being
    // destroyed.
    if (frameAnimation_)
        frameAnimation_->cancel();
    Application::shared().unregisterWindow(this);
    // Views, child windows and the attached sheet drop their back pointers to this window, since
    // they may outlive it.
    if (contentView_)
        contentView_->moveToWindow(nullptr);
    if (titlebarView_)
        titlebarView_->moveToWindow(nullptr);
    for (auto& weak : children_)
        if (auto child = weak.lock())
            child->parent_ = nullptr;
    if (attachedSheet_)
        attachedSheet_->sheetParent_ = nullptr;
    // Sheets still queued are answered with abort, so their completions run even though those
    // sheets never showed.
    for (auto& pending : pendingSheets_)
        if (pending.completion)
            pending.completion(ModalResponse::abort());
}

// MARK: Style

void Window::setStyleMask(WindowStyleMask mask) {
    // An unchanged mask returns early. Otherwise the content and title bar are laid out again for
    // the new mask before the backend is told and a redraw is scheduled.
    if (mask == styleMask_)
        return;
    styleMask_ = mask;
    layoutContentView();
    layoutTitlebar();
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setTitle(std::string title) {
    title_ = std::move(title);
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setTitleVisibility(WindowTitleVisibility visibility) {
    titleVisibility_ = visibility;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setTitlebarAppearsTransparent(bool transparent) {
    titlebarTransparent_ = transparent;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setToolbar(std::shared_ptr<Toolbar> toolbar) {
    toolbar_ = std::move(toolbar);
    layoutContentView();
    layoutTitlebar();
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setToolbarStyle(WindowToolbarStyle style) {
    toolbarStyle_ = style;
    layoutContentView();
    layoutTitlebar();
    viewsNeedDisplay();
}

std::shared_ptr<WindowButtonView> Window::standardWindowButton(WindowButton button) {
    // Untitled windows have no buttons. The enum value indexes the title bar's subviews, which
    // holds while the three buttons stay its first subviews in constructor order.
    if (!styleMask_.contains(WindowStyleMask::titled()))
        return nullptr;
    const auto& buttons = titlebarView_->subviews();
    const auto index = static_cast<std::size_t>(button);
    return index < buttons.size() ? std::static_pointer_cast<WindowButtonView>(buttons[index]) : nullptr;
}

void Window::setLevel(WindowLevel level) {
    if (level == level_)
        return;
    level_ = level;
    // A visible window is ordered again so the new level takes effect at once. A hidden one only
    // stores it.
    if (visible_)
        Application::shared().orderWindow(*this, WindowOrderingMode::above, nullptr);
    notify(WindowChange::level);
}

void Window::setAlphaValue(double alpha) {
    // NaN or infinite values become 1, and other values clamp into 0 to 1: 1.5 gives 1 and -0.2
    // gives 0. An unchanged result skips the notification.
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    notify(WindowChange::alpha);
}

void Window::setHasShadow(bool hasShadow) {
    hasShadow_ = hasShadow;
    notify(WindowChange::shadow);
}

void Window::invalidateShadow() {
    ++invalidateShadowCount_;
    notify(WindowChange::shadow);
}

void Window::setOpaque(bool opaque) {
    opaque_ = opaque;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setBackgroundColor(ui::RGBA color) {
    backgroundColor_ = color;
    notify(WindowChange::style);
    viewsNeedDisplay();
}

void Window::setMovableByWindowBackground(bool movable) {
    movableByBackground_ = movable;
    notify(WindowChange::style);
}

// MARK: Content

void Window::setContentView(std::shared_ptr<PlatformView> view) {
    // The old view is detached from contentView_ before moveToWindow(nullptr), so while it leaves
    // the window it is no longer reachable as the content view.
    if (view == contentView_)
        return;
    if (contentView_) {
        auto old = std::move(contentView_);
        contentView_.reset();
        old->moveToWindow(nullptr);
    }
    contentView_ = std::move(view);
    if (contentView_) {
        // The new view is taken out of any superview and sized to the current frame's content
        // area. It becomes first responder only if it accepts; otherwise the current one stays.
        contentView_->removeFromSuperview();
        contentView_->setFrame(contentRectForFrameRect({0, 0, frame_.width(), frame_.height()}));
        contentView_->moveToWindow(this);
        if (contentView_->acceptsFirstResponder())
            makeFirstResponder(contentView_.get());
    }
    viewsNeedDisplay();
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    contentViewController_ = controller;
    if (!controller) {
        setContentView(nullptr);
        return;
    }
    // The size is read before setContentView resets the view's frame to the current content area.
    // A positive size then resizes the window, so a 400 by 300 view gives a 400 by 300 content
    // area.
    auto view = controller->view();
    const Size size = view->frame().size;
    setContentView(view);
    if (size.width > 0 && size.height > 0)
        setContentSize(size);
}

bool Window::makeFirstResponder(Responder* responder) {
    // A null responder means the window itself. If the current responder refuses to resign,
    // nothing changes. If the new one refuses, the window takes over, because the old one has
    // already resigned.
    if (!responder)
        responder = this;
    if (responder == firstResponder_)
        return true;
    if (firstResponder_ && !firstResponder_->resignFirstResponder())
        return false;
    if (responder != this && (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder())) {
        firstResponder_ = this;
        return false;
    }
    firstResponder_ = responder;
    return true;
}

void Window::forgetView(const PlatformView* view) {
    // Drops each reference the window keeps to a departing view, so focus, press tracking and
    // hover no longer point at it.
    if (firstResponder_ == view)
        firstResponder_ = this;
    if (mouseDownView_.lock().get() == view)
        mouseDownView_.reset();
    if (hoveredView_.lock().get() == view)
        hoveredView_.reset();
}

// MARK: Drawing

void Window::viewsNeedDisplay(bool needs) {
    // Clearing the flag schedules nothing. Setting it schedules a display pass only while the
    // window is visible, so a hidden window just keeps the flag.
    needsDisplay_ = needs;
    if (needs && visible_)
        Application::shared().scheduleDisplay();
}

void Window::displayIfNeeded() {
    // The shared pointer keeps the window alive for the whole call, even if something run by
    // layout or hover drops the last other reference.
    auto keep = sharedWindow();
    layoutContentAndHover();
    if (needsDisplay_ && visible_)
        display();
}

namespace {

void markSubtreeNeedsLayout(PlatformView& view) {
    view.setNeedsLayout(true);
    for (const auto& child : view.subviews())
        markSubtreeNeedsLayout(*child);
}

} // namespace

void Window::layoutContentForDrawing() {
    // Whatever any window laid out from the measurements found wrong is laid out again.
    if (ui::settleTextMeasurements()) {
        // Every application window's content is marked, and this window's as well in case it is
        // not in that list, so sizes from stale measurements are replaced everywhere.
        for (const std::shared_ptr<Window>& window : Application::shared().windows())
            if (window->contentView_)
                markSubtreeNeedsLayout(*window->contentView_);
        if (contentView_)
            markSubtreeNeedsLayout(*contentView_);
    }
    layoutContentAndHover();
}

void Window::display() {
    layoutContentForDrawing();
    if (visible_ && sheetParent_) {
        sheetParent_->viewsNeedDisplay(); // a sheet shows in its parent's drawing
    } else if (visible_) {
        // The attached sheet's content is laid out first because drawAttachedSheet draws it into
        // this window's list.
        if (attachedSheet_ && attachedSheet_->contentView_)
            attachedSheet_->contentView_->layoutSubtreeIfNeeded();
        ensurePresenter();
        presenter_->present(*this, drawingWithOverlays());
    }
    // The flag and the subtree's displayed state are cleared even when nothing was presented, as
    // for a hidden window.
    needsDisplay_ = false;
    if (contentView_)
        contentView_->markSubtreeDisplayed();
}

ui::DisplayList Window::drawing() const {
    ui::DisplayList list = drawWindow();
    drawAttachedSheet(list);
    return list;
}

ui::DisplayList Window::drawWindow() const {
    ui::DisplayList list;
    // The list is top-left based while view frames are y-up, so content is drawn from height minus
    // its maxY. In a 500-high window, content reaching y 472 starts at 28.
    const CGFloat width = frame_.width(), height = frame_.height();
    if (backgroundColor_.alpha > 0)
        list.add(ui::dl::FillPath{ui::Path::rect({0, 0, width, height}), backgroundColor_});
    if (contentView_) {
        const Rect f = contentView_->frame();
        contentView_->drawHierarchy(list, {f.minX(), height - f.maxY()});
    }
    // Untitled windows stop after the content, with no bar, title or buttons drawn.
    if (!styleMask_.contains(WindowStyleMask::titled()))
        return list;
    const CGFloat barHeight = titlebarHeight();
    // An opaque bar is a grey fill plus a one-point translucent line along its bottom edge. A
    // transparent bar skips both but keeps the title and buttons.
    if (!titlebarTransparent_) {
        list.add(ui::dl::FillPath{ui::Path::rect({0, 0, width, barHeight}), ui::RGBA{0.91, 0.91, 0.91, 1}});
        list.add(ui::dl::FillPath{ui::Path::rect({0, barHeight - 1, width, 1}), ui::RGBA{0, 0, 0, 0.1}});
    }
    if (titleVisibility_ == WindowTitleVisibility::visible && !title_.empty()) {
        if (ui::TextEngine* engine = ui::textEngine()) {
            ui::TextRequest request;
            request.text = title_;
            request.font.weight = 600;
            // 80 points stay free on each side. An 800-wide window lets the title take 640, and
            // anything under 160 wide gives 0.
            request.maxWidth = std::max<CGFloat>(0, width - 2 * 80);
            request.lineLimit = 1;
            if (ui::TextLayoutRef layout = engine->layout(request)) {
                // The title is centred in the standard 28-point bar even when a toolbar makes the
                // bar taller. Both offsets are rounded to whole points.
                const Point origin{std::round((width - layout->size.width) / 2),
                                   std::round((standardTitlebarHeight - layout->size.height) / 2)};
                list.add(ui::dl::DrawText{layout, origin, ui::RGBA{0, 0, 0, 0.85}});
            }
        }
    }
    // The title bar view and its buttons are drawn last, on top of the content and title.
    titlebarView_->drawHierarchy(list, {0, 0});
    return list;
}

void Window::ensurePresenter() {
    // The current backend creates the presenter on first use.
    if (!presenter_)
        presenter_ = currentBackend().makePresenter(*this);
}

void Window::resetPresenter() {
    // A visible window gets a new presenter at once and a full redraw. A hidden one gets its
    // presenter on its next display.
    presenter_.reset();
    if (visible_) {
        ensurePresenter();
        needsDisplay_ = true;
        Application::shared().scheduleDisplay();
    }
}

void Window::notify(WindowChange change) {
    // Changes made while no presenter exists are not recorded anywhere.
    if (presenter_)
        presenter_->windowDidChange(*this, change);
}

} // namespace appkit
