#pragma once
// A presenter of the kit's modal on the headless window layer, and readers of the sheet windows
// it opens, for the modal, sheet and modal-window tests.
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/HeadlessBackend.h"
#include "platform/views/core/Context.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/windows/TrellisModalModifier.h"
#include "trellis/windows/TrellisModalWindow.h"

#include <functional>
#include <memory>
#include <vector>

namespace modaltest {

/// What the test drives and reads of a presenter: its flag, and whether it is in the tree.
struct Probe {
    ui::Binding<bool> isPresented;
    ui::Binding<bool> isShowingPresenter;
    int rebuilds = 0;
};

/// Presents the modal built by `attach` (given the presented flag) on a white 300 by 200 view,
/// which leaves the tree when `isShowingPresenter` becomes false.
class Presenter final : public ui::Component<Presenter> {
  public:
    using Attach = std::function<ui::AnyModifier(ui::Binding<bool>)>;
    Presenter(std::shared_ptr<Probe> probe, Attach attach, bool initiallyPresented = false)
        : probe_(std::move(probe)), attach_(std::move(attach)), initial_(initiallyPresented) {}

    ui::View body(ui::Context& cx) const {
        auto shown = cx.state<bool>("shown", initial_);
        auto showing = cx.state<bool>("showingPresenter", true);
        probe_->isPresented = shown.binding();
        probe_->isShowingPresenter = showing.binding();
        ++probe_->rebuilds;
        if (!showing.get())
            return ui::View(ui::Color::gray()).frame(300, 200);
        return ui::View(ui::Color::white()).frame(300, 200).modifier(attach_(shown.binding()));
    }

  private:
    std::shared_ptr<Probe> probe_;
    Attach attach_;
    bool initial_;
};

/// A 200 by 100 block of content.
inline ui::View block(ui::CGFloat width = 200, ui::CGFloat height = 100) {
    return ui::View(ui::Color::blue()).frame(width, height).accessibilityIdentifier("modalContent");
}

/// The kit's sheet windows that are on screen.
inline std::vector<std::shared_ptr<TrellisModalWindow>> visibleModalWindows() {
    std::vector<std::shared_ptr<TrellisModalWindow>> result;
    for (const auto& window : appkit::Application::shared().orderedWindows())
        if (auto modal = std::dynamic_pointer_cast<TrellisModalWindow>(window))
            result.push_back(modal);
    return result;
}

/// Every kit sheet window that still exists, shown or not.
inline std::vector<std::shared_ptr<TrellisModalWindow>> allModalWindows() {
    std::vector<std::shared_ptr<TrellisModalWindow>> result;
    for (const auto& window : appkit::Application::shared().windows())
        if (auto modal = std::dynamic_pointer_cast<TrellisModalWindow>(window))
            result.push_back(modal);
    return result;
}

inline appkit::Event keyDown(std::uint16_t keyCode, appkit::EventModifierFlags flags,
                             std::shared_ptr<appkit::Window> window, std::string characters = "w") {
    return appkit::Event::keyEvent({.keyCode = keyCode,
                                    .characters = characters,
                                    .charactersIgnoringModifiers = characters,
                                    .modifierFlags = flags,
                                    .window = std::move(window)});
}

/// The window-layer fixture with a titled 650 by 500 main window at (100, 200).
class ModalTest : public AppKitTest {
  public:
    void SetUp() override {
        AppKitTest::SetUp();
        mainWindow = std::make_shared<appkit::Window>(ui::Rect{100, 200, 650, 500});
        mainWindow->makeKeyAndOrderFront();
    }
    void TearDown() override {
        host.reset();
        mainWindow.reset();
        AppKitTest::TearDown();
    }

    /// Shows a presenter of `attach` in a test host.
    void show(Presenter::Attach attach, bool initiallyPresented = false) {
        host = std::make_unique<ui::TestHost>(Presenter(probe, std::move(attach), initiallyPresented),
                                              ui::Size{300, 200});
    }
    /// Runs the main queue and the host's update.
    void settle() {
        drain();
        if (host)
            host->flush();
        drain();
    }
    void setPresented(bool value) {
        probe->isPresented.set(value);
        settle();
    }

    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    std::shared_ptr<appkit::Window> mainWindow;
    std::unique_ptr<ui::TestHost> host;
};

/// The modal of `content`, plain.
inline Presenter::Attach modalOf(std::function<ui::View()> content) {
    return [content](ui::Binding<bool> isPresented) {
        return ui::AnyModifier(trellisModal(isPresented, content));
    };
}

} // namespace modaltest
