/*
 * Builds the modal content on each rebuild: the builder's view tinted with the environment's kit
 * tint, then passed through the content wrapper when one is set. It then takes one of two paths by
 * the environment's modal style. The popover path hands that content and the binding straight to
 * the platform popover. The sheet path gathers a SheetPresenter from a view state holding the
 * window controller, the binding and the sheet settings read from the environment. Copies of the
 * presenter go into the change and disappear handlers, which open and close the window, and a
 * window already shown receives the freshly built content on each rebuild.
 */
#include "trellis/windows/TrellisModalModifier.h"

#include "platform/appkit/application/Application.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/core/Context.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/windows/TrellisModalWindow.h"

namespace {

using PanelController = std::shared_ptr<appkit::WindowController>;

/// What opening and closing the sheet need, read from the environment when the body was built.
struct SheetPresenter {
    // Kept in view state, so the controller stored by a handler captured in one rebuild is seen by
    // handlers captured in later ones; it is null until the first opening and again after each
    // closeModal.
    ui::State<PanelController> panelController;
    ui::Binding<bool> isPresented;
    TrellisModalWindow::Configuration configuration;
    ui::View modalContent;

    // A window that closed itself (Command-W, dismiss, defocus) leaves a non-null controller that
    // reads as not shown here, so the next presentModal makes a fresh window instead of returning
    // early.
    static bool isShown(const PanelController& controller) {
        return controller && controller->window() && !controller->window()->isClosed();
    }

    void presentModal() const {
        // A repeated request while a window is up makes no second window.
        if (isShown(panelController.get()))
            return;
        TrellisModalWindow::Configuration settings = configuration;
        // The window gets the modifier's own binding, so its own close writes false back into it.
        settings.isPresented = isPresented;
        auto window = TrellisModalWindow::make(std::move(settings), modalContent);
        // Showing waits a main-queue turn; make has already queued the window's positioning, which
        // therefore runs first and places it before it is ordered front.
        dispatch::DispatchQueue::main().async([window] {
            window->orderFrontRegardless();
            window->makeKeyWindow();
        });
        panelController.set(std::make_shared<appkit::WindowController>(window));
    }

    void closeModal() const {
        if (const PanelController& controller = panelController.get())
            controller->close();
        // Cleared even when no controller was stored, so the slot is always empty after a close.
        panelController.set(nullptr);
    }
};

} // namespace

ui::View TrellisModalModifier::body(ui::Context& cx, ui::View view) const {
    const ui::Color tintColor = cx.environment(Key_trellisTintColor);
    const TrellisModalContentWrapperFunction contentWrapper = cx.environment(Key_trellisModalContentWrapper);
    const ui::View modalContent = [&] {
        const ui::View tinted = callViewBuilderClosure(content).modifier(trellisTintColor(tintColor));
        return contentWrapper ? contentWrapper(tinted) : tinted;
    }();

    const TrellisModalStyle style = cx.environment(Key_trellisModalStyle);
    if (const TrellisModalStyle::Popover* popover = style.asPopover())
        // The platform popover is bound to the flag itself: it opens and closes with it, and its
        // own closing (a click outside, Escape) writes false. No sheet window is made.
        return view.popover(isPresented, popover->attachmentAnchor, popover->arrowEdge, modalContent);

    // The state is looked up by the same key on every rebuild, so every presenter built for this
    // view shares one controller slot.
    SheetPresenter presenter{
        .panelController = cx.state<PanelController>("panelController", nullptr),
        .isPresented = isPresented,
        .configuration = {.isMovableByWindowBackground =
                              cx.environment(Key_trellisSheetIsMovableByWindowBackground),
                          .closesOnDefocus = cx.environment(Key_trellisSheetClosesOnDefocus),
                          .presentation = cx.environment(Key_trellisSheetPresentation),
                          .cornerRadii = cx.environment(Key_trellisSheetCornerRadii)},
        .modalContent = modalContent,
    };

    // A shown sheet follows the presenting view's rebuilds, as bindings read inside it would.
    if (SheetPresenter::isShown(presenter.panelController.get()))
        if (auto window =
                std::dynamic_pointer_cast<TrellisModalWindow>(presenter.panelController.get()->window()))
            window->updateContent(modalContent);

    return view
        .onChange<bool>(isPresented.get(),
                        [presenter](const bool&, const bool& shown) {
                            // Only a change of the flag acts, and the old value is ignored: a
                            // value already true when the view first appears opens nothing.
                            shown ? presenter.presentModal() : presenter.closeModal();
                        })
        .onDisappear([presenter] {
            // Writes false before closing, so the binding reads false once the view has left the
            // tree.
            presenter.isPresented.set(false);
            presenter.closeModal();
        });
}
