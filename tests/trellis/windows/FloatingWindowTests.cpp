// The kit's traffic-lighted floating window: its set-up, fading in centred once ordered front,
// the layout of its body (40 points of room at the top, children 12 apart, rounder bottom
// corners), the shadow following size changes, and the refused designated initialiser.
#include "trellis/windows/TrellisTrafficLightedWindow.h"
#include "trellis/windows/TrellisTrafficLightedWindowView.h"

#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/windows/Toolbar.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"

#include <gtest/gtest.h>

#include <limits>

using ui::View;

namespace {

// Builds a solid blue block that is 200 wide and of the given height. The accessibility identifier
// lets findIdentifier locate its laid-out element later.
View row(const std::string& name, ui::CGFloat height) {
    return View(ui::Color::blue()).frame(200, height).accessibilityIdentifier(name);
}

/// A height the test changes, and a row of that height that follows it.
class Height final : public ui::ObservableObject {
  public:
    ui::CGFloat value() const { return value_; }
    // The new value is written through publish rather than assigned directly. This is what lets
    // the FollowingRow body, which observes this object, pick up the new height after the next
    // display pass.
    void set(ui::CGFloat value) { publish(value_, value); }

  private:
    // Starts at 100, so the window first lays out around a 100-point row. The shadow test later
    // moves it to 150 to produce a size change.
    ui::CGFloat value_ = 100;
};
class FollowingRow final : public ui::Component<FollowingRow> {
  public:
    explicit FollowingRow(std::shared_ptr<Height> height) : height_(std::move(height)) {}
    // The height is read through cx.observe, which ties this body to the Height object. Each
    // published change then yields a row of the new height.
    View body(ui::Context& cx) const { return row("only", cx.observe(height_)->value()); }

  private:
    // The test keeps its own pointer to the same Height and changes the value through it while the
    // window holds this component.
    std::shared_ptr<Height> height_;
};

class FloatingWindowTest : public AppKitTest {
  public:
    // Clears any faked operating-system version before the base tear-down. Without this, a test
    // that pretends to run on an older system would leak that version into later tests.
    void TearDown() override {
        foundation::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt);
        AppKitTest::TearDown();
    }
};

/// The window's content view tree, for reading frames.
ui::ViewHost& hostOf(appkit::Window& window) {
    // The window's content view must be a HostingView. Otherwise the cast yields null and there is
    // no host to return, so this is only for windows made by TrellisTrafficLightedWindow::make.
    return std::dynamic_pointer_cast<appkit::HostingView>(window.contentView())->host();
}

// Searches depth-first in pre-order: the element itself is checked before its children, and the
// first match in child order wins. Returns null when nothing in the subtree carries the
// identifier.
ui::Element* findIdentifier(ui::Element& element, const std::string& identifier) {
    if (element.node().accessibilityIdentifier() == identifier)
        return &element;
    for (const auto& child : element.children())
        if (ui::Element* found = findIdentifier(*child, identifier))
            return found;
    return nullptr;
}

} // namespace

TEST_F(FloatingWindowTest, IsATitledClosableWindowWithAnEmptyUnifiedToolbarThatFadesInCentred) {
    auto window = TrellisTrafficLightedWindow::make([] { return row("only", 100); });
    // Compares the whole style mask as one raw value, so adding or dropping any style bit fails
    // here.
    EXPECT_EQ(window->styleMask().rawValue, 32771u);
    EXPECT_EQ(window->level(), appkit::WindowLevel::normal());
    EXPECT_EQ(window->titleVisibility(), appkit::WindowTitleVisibility::hidden);
    EXPECT_TRUE(window->titlebarAppearsTransparent());
    EXPECT_EQ(window->toolbarStyle(), appkit::WindowToolbarStyle::unified);
    // ASSERT rather than EXPECT, because the next two lines dereference the toolbar.
    ASSERT_NE(window->toolbar(), nullptr);
    EXPECT_FALSE(window->toolbar()->showsBaselineSeparator());
    EXPECT_FALSE(window->toolbar()->allowsDisplayModeCustomization());
    EXPECT_FALSE(window->isOpaque());
    EXPECT_EQ(window->backgroundColor().alpha, 0);
    EXPECT_TRUE(window->hasShadow());
    // ASSERT, because the next line dereferences the close button.
    ASSERT_NE(window->standardWindowButton(appkit::WindowButton::closeButton), nullptr);
    EXPECT_TRUE(window->standardWindowButton(appkit::WindowButton::closeButton)->isEnabled());

    // Sized to its content and centred, but invisible until ordered front.
    EXPECT_EQ(window->alphaValue(), 0);
    // These are lower bounds only. 200 is the row's width, and 140 is its 100-point height plus
    // the 40 points of top padding; anything extra the window adds is allowed.
    EXPECT_GE(window->frame().width(), 200);
    EXPECT_GE(window->frame().height(), 140);
    // A second window of the same size and style is centred by the platform's own center(). The
    // expected centred frame therefore comes from the platform, not from hand-computed screen
    // arithmetic.
    appkit::Window reference(ui::Rect{{0, 0}, window->frame().size},
                             TrellisTrafficLightedWindow::windowStyle);
    reference.center();
    EXPECT_EQ(window->frame(), reference.frame());

    // Moving the window off centre first means the final frame check proves that ordering front
    // re-centres it, rather than just keeping the initial position.
    window->setFrameOrigin({10, 10});
    window->orderFrontRegardless();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alphaValue(), 0); // not before the next main-queue turn
    // Running the pending main-queue work is what lets the fade-in reach full opacity.
    drain();
    EXPECT_EQ(window->alphaValue(), 1);
    EXPECT_EQ(window->frame(), reference.frame()); // centred again
}

// Pretends to run on system 14.6.0; the fixture's tear-down undoes this. Here display-mode
// customisation stays allowed, unlike the default case above where it is off. The baseline
// separator is hidden either way.
TEST_F(FloatingWindowTest, OlderSystemsKeepTheToolbarsDisplayModeCustomisable) {
    foundation::ProcessInfo::setOperatingSystemVersionForTesting(
        foundation::OperatingSystemVersion{14, 6, 0});
    auto window = TrellisTrafficLightedWindow::make([] { return row("only", 10); });
    ASSERT_NE(window->toolbar(), nullptr);
    EXPECT_TRUE(window->toolbar()->allowsDisplayModeCustomization());
    EXPECT_FALSE(window->toolbar()->showsBaselineSeparator());
}

// The rows are 30 and 20 high. With 40 points of top padding and 12 between children, the first
// row starts at y 40 and the second at 40 + 30 + 12 = 82.
TEST_F(FloatingWindowTest, TheContentStartsFortyPointsDownWithChildrenTwelveApart) {
    auto window = TrellisTrafficLightedWindow::make([] {
        return ui::Group({row("first", 30), row("second", 20)});
    });
    // Forces layout now, so element frames exist before they are read.
    window->displayIfNeeded();
    ui::Element* root = hostOf(*window).rootElement();
    ASSERT_NE(root, nullptr);
    ui::Element* first = findIdentifier(*root, "first");
    ui::Element* second = findIdentifier(*root, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->frame().minY(), TrellisTrafficLightedWindowView::topPadding);
    EXPECT_EQ(second->frame().minY() - first->frame().maxY(),
              TrellisTrafficLightedWindowView::sectionSpacing);
}

TEST_F(FloatingWindowTest, TheBodyIsClippedWithRounderBottomCorners) {
    auto window = TrellisTrafficLightedWindow::make([] { return row("only", 100); });
    window->displayIfNeeded();
    // Scans the window's drawn commands for a clip whose path is exactly a rounded rect with radii
    // 12, 20, 20, 12. In the order top-left, bottom-left, bottom-right, top-right, that is 12 at
    // the top corners and 20 at the bottom.
    const ui::DisplayList drawing = window->drawing();
    bool clipped = false;
    for (const auto& command : drawing.commands) {
        const auto* clip = std::get_if<ui::dl::PushClip>(&command);
        if (!clip)
            continue;
        // The expected rect is taken from the clip's own bounds, so only the corner shape is
        // tested, not the clip's position or size.
        const ui::Rect bounds = clip->path.boundingRect();
        const ui::Path expected = ui::Path::roundedRect(bounds, ui::RectangleCornerRadii(12, 20, 20, 12));
        // One matching clip is enough; every other clip in the list is ignored.
        if (clip->path == expected)
            clipped = true;
    }
    EXPECT_TRUE(clipped);
}

TEST_F(FloatingWindowTest, ASizeChangeOfTheBodyRefreshesTheShadowOverHalfASecond) {
    auto height = std::make_shared<Height>();
    auto window = TrellisTrafficLightedWindow::make([height] { return View(FollowingRow(height)); });
    // Shows the window and lets the fade-in run. Advancing a full second lets any refresh from the
    // first appearance finish before the baseline count is taken.
    window->orderFrontRegardless();
    drain();
    advance(1);
    const int before = window->invalidateShadowCount();
    height->set(150);
    window->displayIfNeeded();
    drain();
    EXPECT_EQ(window->invalidateShadowCount() - before, 1); // step 0 at once
    // Half a second later there are 31 invalidations in all. That is the immediate one plus 30
    // more, consistent with 60 steps per second (0.5 × 60 = 30).
    advance(0.5);
    EXPECT_EQ(window->invalidateShadowCount() - before, 31);

    // Without a change nothing more is scheduled.
    window->displayIfNeeded();
    advance(1);
    EXPECT_EQ(window->invalidateShadowCount() - before, 31);
}

TEST_F(FloatingWindowTest, ShadowRefreshRunsWhateverTheVisibilityAndRefusesBadDurations) {
    auto window = TrellisTrafficLightedWindow::make([] { return row("only", 10); });
    struct Case {
        const char* name;
        double duration;
        int expected;
    };
    // For 0.25 s the count is 16, the immediate one plus 15 (0.25 × 60). Zero gives only the
    // immediate one; negative and NaN durations give none. The window is never ordered front here,
    // so these counts hold for a hidden window.
    for (const Case& c :
         {Case{"a quarter second, hidden", 0.25, 16}, Case{"zero", 0, 1}, Case{"negative", -0.5, 0},
          Case{"not a number", std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.name);
        // Draining first keeps leftover work from the previous case out of the count. The later
        // advance(1) exceeds every duration, so each refresh runs to its end.
        drain();
        const int before = window->invalidateShadowCount();
        window->refreshShadow(c.duration);
        advance(1);
        EXPECT_EQ(window->invalidateShadowCount() - before, c.expected);
    }
}

// Building the window through the platform's four-argument initialiser must end the process. The
// message is a regular expression, which is why its parentheses and dots are escaped.
TEST(FloatingWindowDeathTest, ThePlatformsDesignatedInitialiserStopsTheProcess) {
    EXPECT_DEATH(
        {
            TrellisTrafficLightedWindow window(ui::Rect{0, 0, 100, 100},
                                               TrellisTrafficLightedWindow::windowStyle,
                                               appkit::BackingStoreType::buffered, true);
        },
        "Fatal error: Use of unimplemented initializer 'init\\(contentRect:styleMask:backing:defer:\\)' for "
        "class 'Trellis\\.TrellisTrafficLightedWindow'");
}
