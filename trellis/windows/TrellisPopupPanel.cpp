/*
 * Sets up the popup panel's look once at construction and adds two behaviours: closing when it
 * loses key status if asked to, and resizing to each reported content size, either at once or
 * animated.
 */
#include "trellis/windows/TrellisPopupPanel.h"

#include "platform/appkit/application/AnimationContext.h"

// The panel starts with an empty frame; the content's first resizeToContent call gives it a size.
TrellisPopupPanel::TrellisPopupPanel(bool closesOnDefocus)
    : appkit::Panel(appkit::Rect{}, appkit::WindowStyleMask::fullSizeContentView(),
                    appkit::BackingStoreType::buffered, false),
      closesOnDefocus_(closesOnDefocus), initializedDate_(dispatch::ContinuousClock::now()) {
    setCollectionBehavior(collectionBehavior() | appkit::WindowCollectionBehavior::fullScreenAuxiliary());
    setLevel(appkit::WindowLevel::floating());
    setBackgroundColor(ui::RGBA{0, 0, 0, 0});
    if (auto content = contentView())
        content->setWantsLayer(true);
    setIgnoresMouseEvents(false);
    setOpaque(false);
    setHasShadow(true);
    setTitlebarAppearsTransparent(true);
    setTitleVisibility(appkit::WindowTitleVisibility::hidden);
    setAnimationBehavior(appkit::WindowAnimationBehavior::utilityWindow);
}

void TrellisPopupPanel::resignKeyWindow() {
    if (!closesOnDefocus_)
        return;
    // Alpha goes to zero first, so the panel disappears at once, whatever close shows afterwards.
    setAlphaValue(0);
    close();
}

void TrellisPopupPanel::resizeToContent(appkit::Size size) {
    const appkit::Rect old = frame();
    // The top edge stays in place. With minY 300 and height 100 the top is at 400; a new height of
    // 150 gives minY 250, so the top is still at 400.
    const appkit::Rect target{old.minX(), old.minY() - (size.height - old.height()), size.width, size.height};
    const bool settling = dispatch::ContinuousClock::now() - initializedDate_ < dispatch::seconds(1.0);
    const bool growsOrKeeps = size.width >= old.width() && size.height >= old.height();
    // After the first second, a shrink in either direction animates; every other change happens at
    // once.
    if (settling || growsOrKeeps) {
        setFrame(target, false);
        return;
    }
    std::weak_ptr<appkit::Window> weakSelf = sharedWindow();
    appkit::AnimationContext::runAnimationGroup(
        [this, target](appkit::AnimationContext& context) {
            context.setDuration(0.2);
            animator().setFrame(target, false);
        },
        [weakSelf] {
            // The window is held weakly, so a panel released during the animation gets no
            // callback.
            auto self = std::dynamic_pointer_cast<TrellisPopupPanel>(weakSelf.lock());
            if (self && self->didFinishAnimatedResize)
                self->didFinishAnimatedResize();
        });
}
