/*
 * Tests the popup that the trellisPopup modifier opens from an anchor view: where its panel goes,
 * what closes it, what its content sees, how it resizes and how it renders. Presenter draws a grey
 * anchor at anchorFrame and hands its presentation state to the shared Probe. PopupTest uses that
 * Probe to flip the binding from outside, then drains and updates the host so the panel opens or
 * closes. panel() finds the open panel among the application's windows. monitorsBefore holds the
 * event-monitor count taken before opening, so a test can check that the popup adds one monitor
 * and removes it again on close.
 */
#include "tests/trellis/PopoverTestSupport.h"

#include "trellis/foundation/EventMonitorManager.h"
#include "trellis/foundation/ViewExtensions.h"
#include "trellis/windows/TrellisPopup.h"
#include "trellis/windows/TrellisPopupPanel.h"

#include "platform/appkit/events/EventMonitors.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/ObservableObject.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using appkit::EventType;

namespace {

// The anchor's frame inside the window's content, in top-left coordinates; Presenter places it
// there with leading and top padding.
constexpr ui::Rect anchorFrame{200, 100, 80, 30};
/// The anchor on the screen: the window is at (100, 200) and 500 points high.
constexpr ui::Rect anchorOnScreen{300, 570, 80, 30};

// Shared between a test and the Presenter it shows, so the test can reach state that lives inside
// the view tree.
struct Probe {
    // Replaced with the popup state's binding on every body pass, so setting it from a test drives
    // the popup.
    ui::Binding<bool> isPresented;
    bool showsAnchor = true;
};

// The view under test: a full-window frame holding the anchor, with the popup modifier on the
// anchor and the test's settings modifier around everything.
class Presenter final : public ui::Component<Presenter> {
  public:
    using Content = std::function<ui::View()>;
    Presenter(
        std::shared_ptr<Probe> probe, ui::Alignment alignment, ui::AnyModifier settings,
        Content content = [] { return ui::Rectangle().fill(ui::Color::white()).frame(120, 40); })
        : probe_(std::move(probe)), alignment_(alignment), settings_(std::move(settings)),
          content_(std::move(content)) {}
    ui::View body(ui::Context& cx) const {
        // The popup's own presentation state, starting closed; only a test setting
        // probe_->isPresented opens it.
        auto shown = cx.state<bool>("shown", false);
        auto showsAnchor = cx.state<bool>("showsAnchor", true);
        probe_->isPresented = shown.binding();
        const ui::View anchor = ui::Rectangle()
                                    .fill(ui::Color::gray())
                                    .frame(anchorFrame.width(), anchorFrame.height())
                                    .modifier(trellisPopup(shown.binding(), alignment_,
                                                           VisualEffectView::Material::popover, content_));
        // Reads showsAnchor from the probe, not from state, so a new root view built after
        // changing the probe can drop the anchor and the popup modifier with it.
        return ui::If(probe_->showsAnchor, anchor)
            .padding(ui::EdgeInsets{.top = anchorFrame.minY(), .leading = anchorFrame.minX()})
            .frame({.maxWidth = ui::infinity,
                    .maxHeight = ui::infinity,
                    .alignment = ui::Alignment::topLeading()})
            .modifier(settings_);
    }

  private:
    std::shared_ptr<Probe> probe_;
    ui::Alignment alignment_;
    ui::AnyModifier settings_;
    Content content_;
};

class PopupTest : public HostedWindowTest {
  protected:
    // Records the monitor count before anything is shown, so the comparison covers only what the
    // popup adds.
    void open(ui::Alignment alignment = ui::Alignment::top(), ui::AnyModifier settings = {}) {
        monitorsBefore = appkit::EventMonitors::count();
        show(Presenter(probe, alignment, std::move(settings)));
        setPresented(true);
    }
    // The drain, update, drain order matters: the first drain delivers the binding change, the
    // update rebuilds the view so the modifier sees it, and the last drain lets the panel open or
    // close.
    void setPresented(bool value) {
        probe->isPresented.set(value);
        drain();
        hosting->updateIfNeeded();
        drain();
    }
    // Returns the first TrellisPopupPanel in window order, or null when no popup panel is open.
    std::shared_ptr<TrellisPopupPanel> panel() const {
        for (const auto& w : appkit::Application::shared().orderedWindows())
            if (auto found = std::dynamic_pointer_cast<TrellisPopupPanel>(w))
                return found;
        return nullptr;
    }
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    std::size_t monitorsBefore = 0;
};

// Checks panelOrigin directly, with no window: a 120 by 40 panel placed around the on-screen
// anchor with a 12-point gap.
TEST(PopupPlacement, PutsThePanelOnTheSideTheAlignmentNames) {
    using ui::Alignment;
    const ui::Size size{120, 40};
    const double p = 12;
    const ui::Rect a = anchorOnScreen;
    struct Case {
        std::string name;
        Alignment alignment;
        ui::Point origin;
    };
    // For example, with the anchor at 300, 570, 80 by 30, "top" centres 120 wide on midX 340 to
    // give x 280, and puts the bottom edge 12 above maxY 600, at y 612. Baseline alignments, and
    // any pairing not listed, fall back to an origin derived from minX or maxX and sit below the
    // anchor.
    const std::vector<Case> cases = {
        {"top", Alignment::top(), {a.midX() - 60, a.maxY() + p}},
        {"leading", Alignment::leading(), {a.minX() - 120 - p, a.midY() - 20}},
        {"bottom", Alignment::bottom(), {a.midX() - 60, a.minY() - 40 - p}},
        {"trailing", Alignment::trailing(), {a.maxX() + p, a.midY() - 20}},
        {"topLeading", Alignment::topLeading(), {a.minX() - 120 - p, a.maxY() + p}},
        {"topTrailing", Alignment::topTrailing(), {a.maxX() + p, a.maxY() + p}},
        {"leadingLastTextBaseline",
         {ui::HorizontalAlignment::leading, ui::VerticalAlignment::lastTextBaseline},
         {a.minX(), a.minY() - 40 - p}},
        {"bottomLeading", Alignment::bottomLeading(), {a.minX() - 120 - p, a.minY() - 40 - p}},
        {"trailingLastTextBaseline",
         {ui::HorizontalAlignment::trailing, ui::VerticalAlignment::lastTextBaseline},
         {a.maxX() - 120, a.minY() - 40 - p}},
        {"bottomTrailing", Alignment::bottomTrailing(), {a.maxX() + p, a.minY() - 40 - p}},
        {"center", Alignment::center(), {a.midX() - 60, a.midY() - 20}},
        {"any other",
         {ui::HorizontalAlignment::center, ui::VerticalAlignment::firstTextBaseline},
         {a.minX(), a.minY() - 40 - p}},
    };
    // The case name is streamed after each check, so a failure says which alignment it was.
    for (const Case& c : cases)
        EXPECT_EQ(TrellisPopupCoordinator::panelOrigin(a, size, c.alignment, p), c.origin) << c.name;
}

TEST_F(PopupTest, OpensAKeyFloatingPanelTwelvePointsAboveTheAnchorCentredOnIt) {
    open(ui::Alignment::top());
    auto shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isKeyWindow());
    EXPECT_EQ(shown->level(), appkit::WindowLevel::floating());
    // The same rectangle as the "top" placement case, 280, 612, 120 by 40, now read from the real
    // window.
    EXPECT_EQ(shown->frame(), (ui::Rect{anchorOnScreen.midX() - 60, anchorOnScreen.maxY() + 12, 120, 40}));
    // An open popup adds exactly one event monitor.
    EXPECT_EQ(appkit::EventMonitors::count(), monitorsBefore + 1);
}

TEST_F(PopupTest, ThePopupPaddingSetsTheGap) {
    // With bottom alignment, a padding of 4 replaces the default gap of 12, so the panel's top
    // edge sits at 570 - 4 = 566.
    open(ui::Alignment::bottom(), trellisPopupPadding(4));
    auto shown = panel();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->frame().maxY(), anchorOnScreen.minY() - 4);
}

// Where the test sends its event; only a click in the panel itself should leave the popup open.
enum class Outside { clickInPanel, clickInAnchorWindow, scrollInAnchorWindow, clickInOtherWindow };

// Each case opens a fresh popup and closes every window at the end of the iteration, so one case's
// panel or monitor never counts in the next.
TEST_F(PopupTest, ClicksAndScrollsOutsideClosePanelAndStillArrive) {
    struct Case {
        std::string name;
        Outside event;
        bool staysOpen;
    };
    for (const Case& c :
         std::vector<Case>{{"click in the panel", Outside::clickInPanel, true},
                           {"click in the anchor's window", Outside::clickInAnchorWindow, false},
                           {"scroll in the anchor's window", Outside::scrollInAnchorWindow, false},
                           {"click in another window", Outside::clickInOtherWindow, false}}) {
        // A new probe per case, because Presenter writes its binding into whatever probe it was
        // given.
        probe = std::make_shared<Probe>();
        auto taps = std::make_shared<int>(0);
        // Puts a clear rectangle behind the whole view; contentShape makes it hittable, and its
        // tap counter shows whether a click that closes the popup still arrives.
        open(ui::Alignment::top(), ui::AnyModifier::from([taps](ui::View content) {
                 return ui::ZStack({ui::Rectangle()
                                        .fill(ui::Color::clear())
                                        .contentShape(ui::Rectangle())
                                        .onTapGesture([taps] { ++*taps; }),
                                    content});
             }));
        auto shown = panel();
        ASSERT_NE(shown, nullptr) << c.name;
        // A second, borderless window to the right of the anchor's window, used for clicks in
        // another window.
        auto other = std::make_shared<appkit::Window>(appkit::Rect{900, 100, 200, 200},
                                                      appkit::WindowStyleMask::borderless());
        other->setContentView(std::make_shared<appkit::HostingView>(ui::Rectangle().frame(200, 200)));
        other->orderFront();
        drain();
        switch (c.event) {
        case Outside::clickInPanel:
            click(shown, {60, 20});
            break;
        case Outside::clickInAnchorWindow:
            // A point in the anchor's window away from the anchor, so it lands on the clear tap
            // rectangle.
            click(window, {20, 450});
            break;
        case Outside::scrollInAnchorWindow:
            send(appkit::Event::scrollEvent({.scrollingDeltaY = -3, .location = {20, 50}, .window = window}));
            break;
        case Outside::clickInOtherWindow:
            click(other, {50, 50});
            break;
        }
        drain();
        EXPECT_EQ(shown->isVisible(), c.staysOpen) << c.name;
        EXPECT_EQ(probe->isPresented.get(), c.staysOpen) << c.name;
        // When the popup closes, its monitor must be gone too, bringing the count back to the
        // value taken before opening.
        if (!c.staysOpen) {
            EXPECT_EQ(appkit::EventMonitors::count(), monitorsBefore) << c.name << ": the monitor is removed";
        }
        // Checked only for the anchor-window click, since that is the only case whose target is
        // the counted rectangle.
        if (c.event == Outside::clickInAnchorWindow) {
            EXPECT_EQ(*taps, 1) << "the click still reaches its target";
        }
        other->close();
        window->close();
        shown->close();
        drain();
    }
}

// Closing through the binding rather than through an event; the panel also disappears from the
// window list, so it is not merely hidden.
TEST_F(PopupTest, SettingTheBindingFalseClosesThePanelAndRemovesItsMonitor) {
    open();
    auto shown = panel();
    ASSERT_NE(shown, nullptr);
    // setPresented drains and updates, so the panel is already closed when the checks run.
    setPresented(false);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(probe->isPresented.get());
    EXPECT_EQ(appkit::EventMonitors::count(), monitorsBefore);
    // Opening again makes a new panel.
    setPresented(true);
    EXPECT_NE(panel(), nullptr);
}

// Runs once with closing on defocus turned on and once with it off; for each run, a new window
// taking key focus decides the result.
TEST_F(PopupTest, ResigningKeyClosesThePanelOnlyWhenAskedTo) {
    for (bool closesOnDefocus : {true, false}) {
        probe = std::make_shared<Probe>();
        // The closes-on-defocus setting travels in the settings modifier, which wraps the whole
        // Presenter.
        open(ui::Alignment::top(), trellisSheetClosesOnDefocus(closesOnDefocus));
        auto shown = panel();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->isKeyWindow());
        auto other = std::make_shared<appkit::Window>(appkit::Rect{900, 100, 200, 200});
        other->makeKeyAndOrderFront();
        drain();
        // When the panel closes on defocus, it is faded out as well as hidden, so alpha drops to
        // 0; when it stays, alpha stays 1 and the binding stays true.
        other->close();
        EXPECT_EQ(shown->isVisible(), !closesOnDefocus) << closesOnDefocus;
        EXPECT_EQ(shown->alphaValue(), closesOnDefocus ? 0.0 : 1.0) << closesOnDefocus;
        EXPECT_EQ(probe->isPresented.get(), !closesOnDefocus) << closesOnDefocus;
        window->close();
        shown->close();
        drain();
    }
}

// The anchor is removed by rebuilding the root view, not through the binding, so the binding alone
// cannot close the panel here.
TEST_F(PopupTest, ThePanelClosesWhenItsAnchorGoesAway) {
    open();
    auto shown = panel();
    ASSERT_NE(shown, nullptr);
    probe->showsAnchor = false;
    // A new Presenter root makes body run again and read showsAnchor as false.
    hosting->setRootView(Presenter(probe, ui::Alignment::top(), {}));
    drain();
    hosting->updateIfNeeded();
    drain();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(appkit::EventMonitors::count(), monitorsBefore);
}

// The panel's content is hosted in its own view; the test finds the default white 120 by 40
// rectangle there and reads its environment.
TEST_F(PopupTest, TheContentSeesThePanelAndTheKitButtonStyle) {
    open();
    auto shown = panel();
    ASSERT_NE(shown, nullptr);
    auto* content = dynamic_cast<appkit::HostingView*>(shown->contentView().get());
    ASSERT_NE(content, nullptr);
    content->updateIfNeeded();
    // Matches both the node name and the size, so that any other rectangle in the panel is not
    // picked.
    ui::Element* white = find(content->host().rootElement(), [](const ui::Element& e) {
        return e.node().debugName().find("Rectangle") != std::string::npos &&
               e.frame().size == ui::Size{120, 40};
    });
    ASSERT_NE(white, nullptr);
    // The panel is in its content's environment as an environment object keyed by its type.
    EXPECT_EQ(white->environment()[ui::environmentObjectKey<TrellisPopupPanel>()], shown);
}

// ---- resizing -----------------------------------------------------------------------------------

TEST_F(PopupTest, ResizingKeepsTheTopEdgeAndAnimatesOnlyShrinkingAfterTheFirstSecond) {
    // A standalone panel with no popup around it, so resizeToContent is the only thing that moves
    // it.
    auto panelWindow = std::make_shared<TrellisPopupPanel>(false);
    // The top edge starts at 100 + 100 = 200.
    panelWindow->setFrame({100, 100, 200, 100}, false);
    struct Step {
        double at;
        ui::Size size;
        bool animates;
    };
    // The top edge stays at y = 200 throughout.
    for (const Step& step : std::vector<Step>{{0.5, {150, 80}, false},
                                              {1.5, {250, 120}, false},
                                              {2.0, {250, 120}, false},
                                              {2.5, {100, 60}, true}}) {
        // Advances by the gap between the step's time and the virtual clock's elapsed time, so
        // each step lands at an absolute time since the start.
        advance(step.at - dispatch::toSeconds(dispatch::ContinuousClock::now() -
                                              dispatch::ContinuousClock::virtualStart));
        const auto animationsBefore = panelWindow->lastFrameAnimation();
        panelWindow->resizeToContent(step.size);
        // For example, the step at 2.5 with size 100 by 60 expects 100, 140, 100 by 60: y is 200 -
        // 60, keeping the top at 200.
        const ui::Rect expected{100, 200 - step.size.height, step.size.width, step.size.height};
        const auto& after = panelWindow->lastFrameAnimation();
        // An animation counts as new only if one exists now and it differs from the one before in
        // its start or end frame; a leftover animation from an earlier step does not count.
        const bool animated = after && (!animationsBefore || after->from != animationsBefore->from ||
                                        after->to != animationsBefore->to);
        EXPECT_EQ(animated, step.animates) << "at " << step.at;
        if (step.animates) {
            EXPECT_EQ(panelWindow->lastFrameAnimation()->to, expected);
            EXPECT_DOUBLE_EQ(panelWindow->lastFrameAnimation()->duration, 0.2);
            // Moves past the 0.2-second animation so the frame check sees the final frame.
            advance(0.3);
        }
        EXPECT_EQ(panelWindow->frame(), expected) << "at " << step.at;
    }
}

/// The popup content's height, which the test changes while the popup is open.
class ContentHeight final : public ui::ObservableObject {
  public:
    ui::CGFloat height() const { return height_; }
    // publish updates the value and notifies observers, so a component that observes the model
    // rebuilds.
    void setHeight(ui::CGFloat value) { publish(height_, value); }

  private:
    ui::CGFloat height_ = 40;
};

// The popup content whose height follows the ContentHeight model.
class SizedContent final : public ui::Component<SizedContent> {
  public:
    explicit SizedContent(std::shared_ptr<ContentHeight> model) : model_(std::move(model)) {}
    ui::View body(ui::Context& cx) const {
        // Subscribes this body to the model, so setHeight makes the body run again with the new
        // height.
        cx.observe(model_);
        return ui::Rectangle().fill(ui::Color::white()).frame(120, model_->height());
    }

  private:
    std::shared_ptr<ContentHeight> model_;
};

// Builds the Presenter by hand, not through open(), to pass content whose height can change after
// the popup opens.
TEST_F(PopupTest, ContentShrinkingLaterAnimatesThePanelAllTheWayToItsSize) {
    auto model = std::make_shared<ContentHeight>();
    monitorsBefore = appkit::EventMonitors::count();
    show(Presenter(probe, ui::Alignment::bottom(), {}, [model] { return ui::View(SizedContent(model)); }));
    setPresented(true);
    auto opened = panel();
    ASSERT_NE(opened, nullptr);
    // Drains, draws the panel, then drains again; drawing lays out the content, which gives its
    // new size to the panel.
    const auto settle = [&] {
        drain();
        opened->displayIfNeeded();
        drain();
    };
    settle();
    ASSERT_EQ(opened->frame().size, (ui::Size{120, 40}));

    // Shrinking animates only once the panel has been open for more than a second.
    advance(1.5); // past the first second: shrinking animates
    settle();
    model->setHeight(20);
    settle();
    advance(0.1);
    settle();
    // 0.1 seconds into the shrink, the height must lie strictly between the old 40 and the new 20.
    EXPECT_GT(opened->frame().height(), 20) << "half way, still animating";
    EXPECT_LT(opened->frame().height(), 40);
    // Six steps of 0.05 add 0.3 seconds, well past the animation's end.
    for (int i = 0; i < 6; ++i) {
        advance(0.05);
        settle();
    }
    EXPECT_EQ(opened->frame().size, (ui::Size{120, 20})) << "the panel ends at the content's size";
    // The bottom placement again, after the shrink: 570 - 12 = 558.
    EXPECT_EQ(opened->frame().maxY(), anchorOnScreen.minY() - 12) << "placed below the anchor again";
    EXPECT_EQ(opened->contentView()->frame().size, (ui::Size{120, 20}));
}

} // namespace

namespace {

// Installs the headless backend's text engine for the life of the object, and puts a
// FallbackTextEngine back when it is destroyed.
class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

TEST_F(PopupTest, RendersARoundedPanelBelowTheAnchor) {
    const PangoText pango;
    // A binding that starts true, so the popup opens on the first update with no test action.
    auto shown = std::make_shared<bool>(true);
    // Its getter and setter share one heap bool, so the popup's own writes are seen by later
    // reads.
    const ui::Binding<bool> isPresented([shown] { return *shown; }, [shown](bool value) { *shown = value; });
    const auto swatches = []() -> ui::View {
        ui::ViewList dots;
        for (const ui::Color& color : {ui::Color::red(), ui::Color::orange(), ui::Color::yellow(),
                                       ui::Color::green(), ui::Color::blue(), ui::Color::purple()})
            dots.push_back(ui::Circle().fill(color).frame(22, 22));
        // The popup's content: a headline, a row of six 22-point swatches and a button, spaced 8
        // apart and padded 14 on every side.
        return ui::VStack({.spacing = 8},
                          {ui::Text::verbatim("Folder colour").font(ui::Font::headline()),
                           ui::HStack({.spacing = 8}, dots), ui::Button::verbatim("More colours…", [] {})})
            .padding(14);
    };
    const ui::View anchor = ui::Text::verbatim("Choose colour")
                                .padding(ui::EdgeInsets{.top = 5, .leading = 12, .bottom = 5, .trailing = 12})
                                .background(ui::Capsule().fill(ui::AnyShapeStyle::quaternary()))
                                .accessibilityIdentifier("anchor")
                                .modifier(trellisPopup(isPresented, ui::Alignment::bottom(),
                                                       VisualEffectView::Material::popover, swatches));
    show(ui::VStack(
        {ui::HStack({ui::Text::verbatim("Icon tint"), ui::Spacer(), anchor}).padding(20), ui::Spacer()}));
    hosting->updateIfNeeded();
    drain();
    // Lets the popup's opening run its course before the picture is taken.
    advance(1.2);
    drain();
    auto popup = panel();
    ASSERT_NE(popup, nullptr);
    // Renders the anchor's window and the popup together and writes the image to the named file.
    const ScreenPicture shot = picture({window, popup});
    const backend::RasterImage image = render(shot, "popup-below-anchor.png");

    ui::Element* anchorElement = findIdentifier(*hosting, "anchor");
    ASSERT_NE(anchorElement, nullptr);
    // The panel hangs 12 points below the anchor, centred on it.
    const ui::Rect anchorScreen{window->frame().minX() + anchorElement->frame().minX(),
                                window->frame().maxY() - anchorElement->frame().maxY(),
                                anchorElement->frame().width(), anchorElement->frame().height()};
    EXPECT_DOUBLE_EQ(popup->frame().maxY(), anchorScreen.minY() - 12);
    EXPECT_NEAR(popup->frame().midX(), anchorScreen.midX(), 0.5);
    // Its corners are rounded: the very corner shows what is behind, the middle of its top
    // edge the panel's material.
    const ui::Point corner = shot.pointOf({popup->frame().minX() + 1, popup->frame().maxY() - 1});
    const ui::Point edge = shot.pointOf({popup->frame().midX(), popup->frame().maxY() - 3});
    // Point coordinates are doubled to index the rendered image's pixels.
    const ui::RGBA atCorner = image.color(static_cast<int>(corner.x * 2), static_cast<int>(corner.y * 2));
    const ui::RGBA atEdge = image.color(static_cast<int>(edge.x * 2), static_cast<int>(edge.y * 2));
    // A one-point-in corner pixel that matches the edge pixel would mean the corner is square.
    EXPECT_NE(atCorner, atEdge);
}

} // namespace
