// The kit window and its root view: construction, the window reference in the environment, the
// tint carried into the platform tint, and the refused designated initialiser.
#include "trellis/windows/TrellisView.h"
#include "trellis/windows/TrellisWindow.h"

#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/views/HostingView.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using ui::View;

namespace {

/// Reads the kit window from its environment into `seen`.
class WindowProbe final : public ui::Component<WindowProbe> {
  public:
    explicit WindowProbe(std::shared_ptr<std::shared_ptr<TrellisWindow>> seen) : seen_(std::move(seen)) {}
    View body(ui::Context& cx) const {
        *seen_ = cx.environment(Key_trellisWindow).lock();
        return View(ui::Color::white()).frame(300, 200);
    }

  private:
    std::shared_ptr<std::shared_ptr<TrellisWindow>> seen_;
};

/// A 20-point square in the tint.
View tintedSquare() {
    return ui::Rectangle().fill(ui::AnyShapeStyle::tint()).frame(20, 20).accessibilityIdentifier("square");
}

std::optional<ui::RGBA> squareColor(ui::TestHost& host) {
    for (const auto& command : host.commandsOf(host.findIdentifier("square")))
        if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
            if (const auto* color = std::get_if<ui::RGBA>(&fill->paint))
                return *color;
    return std::nullopt;
}

class TrellisWindowTest : public AppKitTest {};

} // namespace

TEST_F(TrellisWindowTest, IsATitledClosableWindowCentredAndSizedToItsContent) {
    auto seen = std::make_shared<std::shared_ptr<TrellisWindow>>();
    auto window = TrellisWindow::make([seen] { return View(WindowProbe(seen)); });
    EXPECT_EQ(window->styleMask().rawValue, 32771u);
    EXPECT_FALSE(window->styleMask().contains(appkit::WindowStyleMask::resizable()));
    EXPECT_FALSE(window->styleMask().contains(appkit::WindowStyleMask::miniaturizable()));
    EXPECT_TRUE(window->titlebarAppearsTransparent());
    ASSERT_NE(window->standardWindowButton(appkit::WindowButton::closeButton), nullptr);
    EXPECT_TRUE(window->standardWindowButton(appkit::WindowButton::closeButton)->isEnabled());
    EXPECT_FALSE(window->standardWindowButton(appkit::WindowButton::miniaturizeButton)->isEnabled());
    // The content extends under the title bar, so the window is exactly the content's size.
    ASSERT_NE(std::dynamic_pointer_cast<appkit::HostingView>(window->contentView()), nullptr);
    EXPECT_EQ(window->frame().size, (ui::Size{300, 200}));
    // Centred: as a plain window of the same size placed by the platform's centring.
    appkit::Window reference(ui::Rect{0, 0, 300, 200}, TrellisWindow::windowStyle);
    reference.center();
    EXPECT_EQ(window->frame(), reference.frame());
    EXPECT_FALSE(window->isVisible()); // showing it is the caller's
    // The content reached its window through the environment.
    EXPECT_EQ(*seen, window);
}

TEST_F(TrellisWindowTest, TheWindowReferenceIsWeakAndAbsentOutsideAKitWindow) {
    auto seen = std::make_shared<std::shared_ptr<TrellisWindow>>();
    {
        ui::TestHost outside(WindowProbe(seen), {300, 200});
        outside.flush();
        EXPECT_EQ(*seen, nullptr);
    }
    std::weak_ptr<TrellisWindow> weak;
    {
        auto window = TrellisWindow::make([] { return View(ui::Color::white()).frame(10, 10); });
        weak = window;
    }
    drain();
    EXPECT_TRUE(weak.expired()); // its content's reference does not keep it alive
}

TEST_F(TrellisWindowTest, ControlsInsideFollowTheKitTint) {
    struct Case {
        const char* name;
        std::optional<ui::Color> ancestorTint;
        ui::RGBA expected;
    };
    for (const Case& c : {Case{"default accent colour", std::nullopt, ui::Color::blue().resolve()},
                          Case{"ancestor's kit tint", ui::Color::green(), ui::Color::green().resolve()}}) {
        SCOPED_TRACE(c.name);
        View root = TrellisView([] { return tintedSquare(); });
        if (c.ancestorTint)
            root = root.modifier(trellisTintColor(*c.ancestorTint));
        ui::TestHost host(root, {100, 100});
        host.flush();
        EXPECT_EQ(squareColor(host), c.expected);
    }
    // A platform tint alone above the root view does not reach inside: the kit's value rules.
    ui::TestHost platformTintOnly(View(TrellisView([] { return tintedSquare(); })).tint(ui::Color::red()),
                                  {100, 100});
    platformTintOnly.flush();
    EXPECT_EQ(squareColor(platformTintOnly), ui::Color::blue().resolve());
}

TEST(TrellisWindowDeathTest, ThePlatformsDesignatedInitialiserStopsTheProcess) {
    EXPECT_DEATH(
        {
            TrellisWindow window(ui::Rect{0, 0, 100, 100}, TrellisWindow::windowStyle,
                                 appkit::BackingStoreType::buffered, false);
        },
        "Fatal error: Use of unimplemented initializer 'init\\(contentRect:styleMask:backing:defer:\\)' for "
        "class "
        "'Trellis\\.TrellisWindow'");
}
