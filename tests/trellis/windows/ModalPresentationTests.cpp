// The kit's modal in sheet style: opening one window placed against the main window, the ways it
// closes (all of which leave the flag false and let it open again), the flag already true on
// appearing, the content's tint and wrapper, and the placement rule; and in popover style, the
// platform popover in a hosted window with no window of the kit.
#include "tests/trellis/ModalTestSupport.h"

#include "platform/appkit/panels/PopoverWindow.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/presentation/Sheet.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/values/TrellisTextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace modaltest;
using ui::View;

namespace {

/// Content that closes its modal through the environment's dismiss action when tapped.
class DismissingContent final : public ui::Component<DismissingContent> {
  public:
    // The dismiss action is read during body, and the tap closure keeps that copy. A tap on the
    // block calls it, which is one of the closing paths exercised below.
    View body(ui::Context& cx) const {
        const ui::DismissAction dismiss = cx.environment(ui::env::dismiss);
        return block().onTapGesture([dismiss] { dismiss(); });
    }
};

/// Content that reports the tint and sheet radii it sees.
struct Seen {
    ui::RGBA tint;
    ui::RectangleCornerRadii radii;
};
class ReportingContent final : public ui::Component<ReportingContent> {
  public:
    explicit ReportingContent(std::shared_ptr<Seen> seen) : seen_(std::move(seen)) {}
    View body(ui::Context& cx) const {
        // Records what the content sees each time its body runs. After presenting, the shared Seen
        // holds the tint (resolved to RGBA) and the radii from the latest pass.
        seen_->tint = cx.environment(Key_trellisTintColor).resolve();
        seen_->radii = cx.environment(Key_trellisSheetCornerRadii);
        return block();
    }

  private:
    // The test keeps a pointer to the same Seen, so it can read what the content recorded after
    // presentation.
    std::shared_ptr<Seen> seen_;
};

} // namespace

TEST_F(ModalTest, PresentingOpensOneFloatingSheetWindowCentredOnTheMainWindow) {
    show(modalOf([] { return block(); }));
    // Before the flag changes, no modal window exists at all, not merely a hidden one.
    EXPECT_TRUE(allModalWindows().empty());

    setPresented(true);
    auto windows = visibleModalWindows();
    ASSERT_EQ(windows.size(), 1u);
    const auto& window = windows.front();
    // Compares the whole style mask as one raw value.
    EXPECT_EQ(window->styleMask().rawValue, 32768u);
    EXPECT_EQ(window->level(), appkit::WindowLevel::floating());
    EXPECT_EQ(window->animationBehavior(), appkit::WindowAnimationBehavior::documentWindow);
    EXPECT_TRUE(
        window->collectionBehavior().contains(appkit::WindowCollectionBehavior::fullScreenAuxiliary()));
    EXPECT_FALSE(window->isOpaque());
    EXPECT_EQ(window->backgroundColor().alpha, 0);
    EXPECT_TRUE(window->hasShadow());
    EXPECT_FALSE(window->isMovableByWindowBackground());
    EXPECT_TRUE(window->isKeyWindow());
    // Sized to the content, centred on the main window.
    const ui::Rect main = mainWindow->frame();
    // The 200 by 100 size is the content's size. The origin is the main window's centre minus half
    // that size: midX − 100 and midY − 50.
    EXPECT_EQ(window->frame(), (ui::Rect{main.midX() - 100, main.midY() - 50, 200, 100}));

    // Rebuilding the presenter while shown keeps the one window.
    const int rebuilds = probe->rebuilds;
    probe->isShowingPresenter.set(true);
    host->host().setRoot(Presenter(probe, modalOf([] { return block(); })));
    settle();
    EXPECT_GT(probe->rebuilds, rebuilds);
    EXPECT_EQ(visibleModalWindows().size(), 1u);
    EXPECT_EQ(allModalWindows().size(), 1u);
}

TEST_F(ModalTest, EveryWayOfClosingLeavesTheFlagFalseAndTheModalReadyToOpenAgain) {
    struct Case {
        const char* name;
        std::function<void(ModalTest&, const std::shared_ptr<TrellisModalWindow>&)> close;
    };
    // Returns a close step that sends a single key-down with the given modifiers to the sheet
    // through the shared application, the same route a real key press takes.
    const auto sendKey = [](std::uint16_t code, appkit::EventModifierFlags flags) {
        return [code, flags](ModalTest&, const std::shared_ptr<TrellisModalWindow>& window) {
            appkit::Application::shared().sendEvent(keyDown(code, flags, window));
        };
    };
    const Case cases[] = {
        {"the flag set false", [](ModalTest& t, const auto&) { t.probe->isPresented.set(false); }},
        {"Command-W", sendKey(appkit::KeyCode::w, appkit::EventModifierFlags::command())},
        {"Shift-Command-W", sendKey(appkit::KeyCode::w, appkit::EventModifierFlags::command() |
                                                            appkit::EventModifierFlags::shift())},
        {"the dismiss action",
         [](ModalTest&, const std::shared_ptr<TrellisModalWindow>& window) {
             // A left-button down and up at the same point make one tap, placed at the horizontal
             // centre and 40 in. The case expects this to hit the DismissingContent block and call
             // the environment's dismiss action.
             const ui::Rect frame = window->frame();
             appkit::Application::shared().sendEvent(
                 appkit::Event::mouseEvent({.type = appkit::EventType::leftMouseDown,
                                            .location = {frame.width() / 2, 40},
                                            .window = window}));
             appkit::Application::shared().sendEvent(
                 appkit::Event::mouseEvent({.type = appkit::EventType::leftMouseUp,
                                            .location = {frame.width() / 2, 40},
                                            .window = window}));
         }},
        {"the presenter leaving the tree",
         [](ModalTest& t, const auto&) { t.probe->isShowingPresenter.set(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh Probe and a fresh presenter, so flags changed by the
        // previous case cannot carry over.
        probe = std::make_shared<Probe>();
        show(modalOf([] { return View(DismissingContent()); }));
        setPresented(true);
        auto windows = visibleModalWindows();
        ASSERT_EQ(windows.size(), 1u);
        // windows still holds a strong reference to the sheet, which is what allows isClosed to be
        // checked after it leaves the screen.
        c.close(*this, windows.front());
        settle();
        EXPECT_TRUE(visibleModalWindows().empty());
        EXPECT_FALSE(probe->isPresented.get());
        EXPECT_TRUE(windows.front()->isClosed());
        // Drops the test's own references and drains. allModalWindows must then be empty, so once
        // closed, nothing else may keep the sheet alive.
        windows.clear();
        drain();
        EXPECT_TRUE(allModalWindows().empty()); // nothing keeps a closed sheet alive

        // The last case hides the presenter, so it is shown again here. Presenting once more
        // proves the modal opens again after each kind of close. Closing it and resetting the host
        // then leaves nothing on screen for the next case.
        probe->isShowingPresenter.set(true);
        settle();
        setPresented(true);
        EXPECT_EQ(visibleModalWindows().size(), 1u);
        setPresented(false);
        host.reset();
        settle();
    }
}

TEST_F(ModalTest, KeysOtherThanCommandWLeaveTheSheetOpen) {
    show(modalOf([] { return block(); }));
    setPresented(true);
    auto window = visibleModalWindows().at(0);
    // A plain W and an Option-Q key-down must both be ignored; the closing cases above use
    // Command-W with or without Shift.
    appkit::Application::shared().sendEvent(keyDown(appkit::KeyCode::w, {}, window));
    appkit::Application::shared().sendEvent(
        keyDown(appkit::KeyCode::q, appkit::EventModifierFlags::option(), window, "q"));
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(probe->isPresented.get());
}

TEST_F(ModalTest, LosingMainStatusClosesOnlyWhenAskedTo) {
    for (const bool closesOnDefocus : {false, true}) {
        SCOPED_TRACE(closesOnDefocus ? "closes on defocus" : "stays");
        probe = std::make_shared<Probe>();
        // The same modal is built with trellisSheetClosesOnDefocus set to the loop value, so the
        // two iterations differ only in that setting.
        show([closesOnDefocus](ui::Binding<bool> isPresented) {
            return ui::AnyModifier(trellisModal(isPresented, [] { return block(); }))
                .concat(trellisSheetClosesOnDefocus(closesOnDefocus));
        });
        setPresented(true);
        auto window = visibleModalWindows().at(0);
        EXPECT_TRUE(window->isMainWindow());
        // Making the presenter's window key and front takes main status away from the sheet. The
        // sheet closes, and the flag drops to false, only when closesOnDefocus is true.
        mainWindow->makeKeyAndOrderFront();
        settle();
        EXPECT_EQ(window->isVisible(), !closesOnDefocus);
        EXPECT_EQ(probe->isPresented.get(), !closesOnDefocus);
        // Closes and drops the host, so the second iteration starts with no sheet or presenter.
        setPresented(false);
        host.reset();
        settle();
    }
}

TEST_F(ModalTest, AFlagAlreadyTrueOnAppearingOpensNothingUntilItChanges) {
    // The flag is already true when the presenter first appears.
    show(modalOf([] { return block(); }), /*initiallyPresented=*/true);
    settle();
    // Even after settling, no window exists, because presenting reacts only to a change of the
    // flag.
    EXPECT_TRUE(allModalWindows().empty());
    // Going false and then true is a change, so the sheet opens now.
    setPresented(false);
    setPresented(true);
    EXPECT_EQ(visibleModalWindows().size(), 1u);
}

TEST_F(ModalTest, TheContentTakesThePresentersKitTintAndPassesThroughTheWrapper) {
    auto seen = std::make_shared<Seen>();
    show([seen](ui::Binding<bool> isPresented) {
        // Orange is applied as the kit tint at the presenter, and the content must see it resolved
        // to the same RGBA. The wrapper adds 10 on each side, so 200 by 100 content gives a 220 by
        // 120 window.
        return ui::AnyModifier(trellisModal(isPresented, [seen] { return View(ReportingContent(seen)); }))
            .concat(trellisModalContentWrapper([](View content) { return content.padding(10); }))
            .concat(trellisTintColor(ui::Color::orange()));
    });
    setPresented(true);
    auto window = visibleModalWindows().at(0);
    EXPECT_EQ(seen->tint, ui::Color::orange().resolve());
    EXPECT_EQ(window->frame().size, (ui::Size{220, 120})); // the wrapper's padding
}

TEST_F(ModalTest, SheetPadsTheContentAndImposesItsOwnCornerRadii) {
    struct Case {
        bool isCompact;
        ui::CGFloat padding;
        ui::RectangleCornerRadii radii; // top-left, bottom-left, bottom-right, top-right
    };
    // The regular sheet pads 16 per side and the compact one 8. The expected sizes are therefore
    // 232 by 132 and 216 by 116, each with the sheet's own radii.
    for (const Case& c : {Case{false, 16, {28, 24, 24, 28}}, Case{true, 8, {20, 16, 16, 20}}}) {
        SCOPED_TRACE(c.isCompact ? "compact" : "regular");
        probe = std::make_shared<Probe>();
        auto seen = std::make_shared<Seen>();
        show([seen, isCompact = c.isCompact](ui::Binding<bool> isPresented) {
            return trellisSheet(isPresented, isCompact, [seen] { return View(ReportingContent(seen)); })
                .concat(trellisSheetCornerRadius(3)); // an ancestor's radii do not win
        });
        setPresented(true);
        auto window = visibleModalWindows().at(0);
        // Window size is the 200 by 100 content plus twice the case's padding.
        EXPECT_EQ(window->frame().size, (ui::Size{200 + 2 * c.padding, 100 + 2 * c.padding}));
        EXPECT_EQ(seen->radii, c.radii);
        // Closes and drops the host, so the next case builds a fresh presenter.
        setPresented(false);
        host.reset();
        settle();
    }
    // The padded modal form pads without changing the radii.
    probe = std::make_shared<Probe>();
    auto seen = std::make_shared<Seen>();
    show([seen](ui::Binding<bool> isPresented) {
        return ui::AnyModifier(
            trellisModal(isPresented, true, [seen] { return View(ReportingContent(seen)); }));
    });
    setPresented(true);
    // 216 by 116 is 200 by 100 plus 8 on each side, the same as the compact sheet. The radii,
    // however, stay 12 on every corner.
    EXPECT_EQ(visibleModalWindows().at(0)->frame().size, (ui::Size{216, 116}));
    EXPECT_EQ(seen->radii, ui::RectangleCornerRadii::all(12));
}

TEST_F(ModalTest, SheetSettingsReachTheWindow) {
    show([](ui::Binding<bool> isPresented) {
        return ui::AnyModifier(trellisModal(isPresented, [] { return block(); }))
            .concat(trellisSheetIsMovableByWindowBackground(true))
            .concat(trellisSheetPresentation(TrellisSheetPresentation::screenCentered().offsetBy({10, -20})));
    });
    setPresented(true);
    auto window = visibleModalWindows().at(0);
    EXPECT_TRUE(window->isMovableByWindowBackground());
    const ui::Rect screen = appkit::Screen::main()->frame;
    // Expected origin is the screen centre minus half the 200 by 100 content, then shifted by the
    // offset (10, −20).
    EXPECT_EQ(window->frame().origin, (ui::Point{screen.midX() - 100 + 10, screen.midY() - 50 - 20}));
}

TEST_F(ModalTest, SheetOriginPlacesAgainstTheMainWindowOrTheScreen) {
    using Target = TrellisSheetPresentationTarget;
    using Alignment = TrellisSheetPresentationAlignment;
    // The sheet frame fed to sheetOrigin has origin (30, 40) and size 200 by 100.
    const ui::Rect frame{30, 40, 200, 100};
    const ui::Rect screen = appkit::Screen::main()->frame;
    // Screen-centred origin for a 200 by 100 frame. It is also the expected fallback when the
    // window is the target but no main window exists.
    const ui::Point screenCentre{screen.midX() - 100, screen.midY() - 50};
    struct Case {
        const char* name;
        TrellisSheetPresentation presentation;
        bool hasMainWindow;
        ui::Point expected;
    };
    const ui::Rect main = mainWindow->frame();
    // For the screen-origin case, (35, 46) is the frame's own origin (30, 40) moved by the offset
    // (5, 6). The centred cases move the centred point by the same offset.
    const Case cases[] = {
        {"window, centred",
         {Target::window, Alignment::centered, {5, 6}},
         true,
         {main.midX() - 100 + 5, main.midY() - 50 + 6}},
        {"window, origin", {Target::window, Alignment::origin, {5, 6}}, true, {105, 206}},
        {"window without a main window", {Target::window, Alignment::origin, {5, 6}}, false, screenCentre},
        {"screen, centred",
         {Target::screen, Alignment::centered, {5, 6}},
         true,
         screenCentre + ui::Point{5, 6}},
        {"screen, origin", {Target::screen, Alignment::origin, {5, 6}}, true, {35, 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hasMainWindow)
            mainWindow->makeKeyAndOrderFront();
        else
            mainWindow->orderOut();
        // Confirms the application's main window matches the case before sheetOrigin is checked,
        // so a setup problem fails here rather than as a wrong origin.
        ASSERT_EQ(appkit::Application::shared().mainWindow() != nullptr, c.hasMainWindow);
        EXPECT_EQ(sheetOrigin(c.presentation, frame), c.expected);
    }
}

TEST_F(ModalTest, CommandWClosesTheSheetWhileAKitTextFieldInsideHasTheKeyboard) {
    // The field is bound to a shared optional that starts as "ab", so the test can read every
    // value the field writes back.
    auto text = std::make_shared<std::optional<std::string>>(std::string("ab"));
    const ui::Binding<std::optional<std::string>> binding(
        [text] { return *text; }, [text](std::optional<std::string> v) { *text = v; });
    show(modalOf([binding] { return View(TrellisTextField::verbatim("Name", binding)).frame(200, 30); }));
    setPresented(true);
    auto window = visibleModalWindows().at(0);
    const ui::Rect frame = window->frame();
    const ui::Point centre{frame.width() / 2, frame.height() / 2};
    // Clicking at the window centre gives the text field the keyboard before any keys are sent.
    for (const auto type : {appkit::EventType::leftMouseDown, appkit::EventType::leftMouseUp})
        appkit::Application::shared().sendEvent(
            appkit::Event::mouseEvent({.type = type, .location = centre, .window = window}));
    settle();

    // A plain key still reaches the field (committed with Return); the sheet stays.
    appkit::Application::shared().sendEvent(keyDown(appkit::KeyCode::w, {}, window));
    // Return commits the edit, so the plain w has been appended: "ab" + "w" = "abw".
    appkit::Application::shared().sendEvent(keyDown(appkit::KeyCode::returnKey, {}, window, "\r"));
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(*text, std::optional<std::string>("abw"));

    // With the field still holding the keyboard, Command-W must close the sheet and write false to
    // the flag.
    appkit::Application::shared().sendEvent(
        keyDown(appkit::KeyCode::w, appkit::EventModifierFlags::command(), window));
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(probe->isPresented.get());
}

TEST_F(ModalTest, PopoverStyleShowsThePlatformPopoverAndNoWindowOfItsOwn) {
    // In a real hosted window: the window layer presents popovers; a test host does not.
    auto window =
        std::make_shared<appkit::Window>(ui::Rect{100, 200, 650, 500}, appkit::WindowStyleMask::borderless());
    // The presenter uses the popover modal style, anchored to its rect with the bottom edge passed
    // on. It sits in a real borderless window at (100, 200), 650 by 500.
    auto hosting = std::make_shared<appkit::HostingView>(
        ui::View(Presenter(probe, modalOf([] { return block(); })))
            .modifier(trellisModalStyle(
                TrellisModalStyle::popover(ui::PopoverAttachmentAnchor::rect(), ui::Edge::bottom))));
    window->setContentView(hosting);
    window->makeKeyAndOrderFront();
    drain();
    // Collects only the visible PopoverWindow children of the host window; a popover shows up as
    // one of its child windows.
    const auto popovers = [&] {
        std::vector<std::shared_ptr<appkit::PopoverWindow>> found;
        for (const auto& child : window->childWindows())
            if (auto popover = std::dynamic_pointer_cast<appkit::PopoverWindow>(child);
                popover && popover->isVisible())
                found.push_back(popover);
        return found;
    };
    ASSERT_TRUE(popovers().empty());

    probe->isPresented.set(true);
    drain();
    drain();
    const auto shown = popovers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(allModalWindows().empty()) << "no sheet window is made";
    // The modal content (padded by the modal modifier) is what the popover hosts.
    auto* content = dynamic_cast<appkit::HostingView*>(shown.front()->contentView().get());
    ASSERT_NE(content, nullptr);
    // Updates the hosted tree now, so rootElement holds laid-out elements to search.
    content->updateIfNeeded();
    // Held in a std::function so the lambda can call itself. It returns true when any element in
    // the subtree carries the "modalContent" identifier.
    const std::function<bool(const ui::Element&)> holdsContent = [&](const ui::Element& e) {
        if (e.node().accessibilityIdentifier() == "modalContent")
            return true;
        for (const auto& child : e.children())
            if (holdsContent(*child))
                return true;
        return false;
    };
    ASSERT_NE(content->host().rootElement(), nullptr);
    EXPECT_TRUE(holdsContent(*content->host().rootElement()));
    // Below the presenter: the arrow edge was passed on.
    EXPECT_LT(shown.front()->frame().maxY(), window->frame().maxY() - 200 + 1);

    probe->isPresented.set(false);
    drain();
    drain();
    EXPECT_TRUE(popovers().empty());

    // Escape closes the popover from its own side, which writes false.
    probe->isPresented.set(true);
    drain();
    drain();
    ASSERT_EQ(popovers().size(), 1u);
    // The Escape key-down goes to the popover window itself, not to the host window.
    appkit::Application::shared().sendEvent(
        keyDown(appkit::KeyCode::escape, appkit::EventModifierFlags(), popovers().front(), "\x1b"));
    drain();
    drain();
    EXPECT_TRUE(popovers().empty());
    EXPECT_FALSE(probe->isPresented.get());
    EXPECT_TRUE(allModalWindows().empty());
    // Closes the host window the test created, since it was made outside the fixture.
    window->close();
}
