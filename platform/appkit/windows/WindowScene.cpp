/*
 * A window scene is configured with chained setters and builds its window lazily. prepare makes
 * the window and its hosting view once, and open places the window the first time, either where
 * the frame store kept it or centred. open then starts keeping its frame, and every call brings
 * the window to the front as key.
 */
#include "platform/appkit/windows/WindowScene.h"

#include "platform/views/drawing/TextEngine.h"

namespace appkit {

WindowScene::WindowScene(ui::LocalizedStringKey title, std::string identifier,
                         std::function<ui::View()> content)
    : title_(title.resolve()), identifier_(std::move(identifier)), content_(std::move(content)) {}

WindowScene& WindowScene::windowStyle(WindowStyle style) {
    style_ = style;
    return *this;
}

WindowScene& WindowScene::windowResizability(WindowResizability resizability) {
    resizability_ = resizability;
    return *this;
}

WindowScene& WindowScene::defaultSize(Size size) {
    defaultSize_ = size;
    return *this;
}

WindowScene& WindowScene::restoresFrame(WindowFrameStore store) {
    frameStore_ = std::move(store);
    return *this;
}

std::shared_ptr<Window> WindowScene::makeWindow() {
    // automatic and titleBar get the full set; hiddenTitleBar adds a full-size content view; plain
    // replaces everything with borderless and resizable.
    WindowStyleMask mask = WindowStyleMask::titled() | WindowStyleMask::closable() |
                           WindowStyleMask::miniaturizable() | WindowStyleMask::resizable();
    if (style_ == WindowStyle::hiddenTitleBar)
        mask = mask | WindowStyleMask::fullSizeContentView();
    if (style_ == WindowStyle::plain)
        mask = WindowStyleMask::borderless() | WindowStyleMask::resizable();
    // With no default size the window starts at 0 × 0 and takes its size from the content's
    // minimum and intrinsic size.
    const Size initial = defaultSize_.value_or(Size{0, 0});
    auto window = std::make_shared<Window>(Rect{0, 0, initial.width, initial.height}, mask);
    window->setIdentifier(identifier_);
    window->setTitle(title_);
    // Kept after closing, so open() can show the same window again.
    window->setReleasedWhenClosed(false);
    if (style_ == WindowStyle::hiddenTitleBar) {
        window->setTitlebarAppearsTransparent(true);
        window->setTitleVisibility(WindowTitleVisibility::hidden);
    }
    hostingView_ = std::make_shared<HostingView>(content_ ? content_() : ui::View());
    HostingSizingOptions options =
        HostingSizingOptions::minSize() | HostingSizingOptions::intrinsicContentSize();
    if (resizability_ == WindowResizability::contentSize)
        options = options | HostingSizingOptions::maxSize();
    hostingView_->setSizingOptions(options);
    window->setContentView(hostingView_);
    // Lay the content out now, so that the window has its size before it is placed.
    window->displayIfNeeded();
    sizedInGeneration_ = ui::textMeasurementGeneration();
    return window;
}

void WindowScene::sizeAgainIfMeasuredWrong() {
    window_->layoutContentForDrawing();
    if (sizedInGeneration_ == ui::textMeasurementGeneration())
        return;
    sizedInGeneration_ = ui::textMeasurementGeneration();
    // Resets to the default size at the same origin, so the content's limits apply afresh.
    window_->setFrame(Rect{window_->frame().origin, defaultSize_.value_or(Size{0, 0})}, false);
    hostingView_->sizeWindowAnew();
    hostingView_->setNeedsLayout(true);
    window_->displayIfNeeded();
}

std::shared_ptr<Window> WindowScene::prepare() {
    if (!window_)
        window_ = makeWindow();
    return window_;
}

std::shared_ptr<Window> WindowScene::open() {
    prepare();
    if (!placed_) {
        sizeAgainIfMeasuredWrong();
        if (!frameStore_ || !frameStore_->restore(*window_, identifier_))
            window_->center();
        // Keeping starts after placing, so placing the window is not itself saved; the token lives
        // as long as the scene.
        if (frameStore_)
            frameKeeping_ = frameStore_->keep(*window_, identifier_);
        // Later calls to open() only bring the window forward.
        placed_ = true;
    }
    window_->makeKeyAndOrderFront();
    return window_;
}

} // namespace appkit
