// The platform's services tell the user when they cannot do what was asked: an alert over the
// window the user works in, naming what is missing.
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/Workspace.h"
#include "platform/appkit/panels/OpenPanel.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "tests/support/AlertWindow.h"
#include "tests/support/TemporaryFolder.h"

using namespace appkit;

namespace {

using testsupport::RecordingHostingView;

// Fixture with a window whose recording content view collects every alert presented over it.
class SystemAlertTest : public AppKitTest {
  protected:
    void SetUp() override {
        AppKitTest::SetUp();
        auto opened = testsupport::openAlertWindow();
        window = opened.window;
        content = opened.content;
    }
    // Nothing to run: no program on PATH, no session bus.
    testsupport::TemporaryFolder emptyFolder;
    // Members are built in order, so emptyFolder exists before PATH is pointed at it.
    testsupport::ScopedEnvironment path{"PATH", emptyFolder.path().string()};
    testsupport::ScopedEnvironment bus{"DBUS_SESSION_BUS_ADDRESS", std::nullopt};
    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingHostingView> content;
};

} // namespace

TEST_F(SystemAlertTest, anAddressWithoutAnOpenerIsNamedInAnAlertOverTheKeyWindow) {
    const auto address =
        *foundation::URL::fromString("x-apple.systempreferences:com.apple.ExtensionsPreferences");
    // The open fails and presents exactly one alert over the fixture's window.
    EXPECT_FALSE(Workspace::shared().open(address));
    ASSERT_EQ(content->presented.size(), 1u);
    // Lays out the presented alert at 300 by 300 so its texts can be searched.
    ui::TestHost alert(content->presented[0], {300, 300});
    // The message quotes the full address between curly quotes.
    EXPECT_NE(alert.findText("There is no application set to open the URL \u201c"
                             "x-apple.systempreferences:com.apple.ExtensionsPreferences\u201d."),
              nullptr);
    EXPECT_NE(alert.findText("OK"), nullptr);
}

TEST_F(SystemAlertTest, aPanelWithNoChooserToRunSaysWhatIsMissingAndEndsCancelled) {
    auto panel = OpenPanel::openPanel();
    std::optional<ModalResponse> response;
    // No chooser is installed and PATH holds none, so begin ends cancelled once the run loop
    // drains.
    panel->begin([&](ModalResponse answer) { response = answer; });
    drain();
    EXPECT_EQ(response, ModalResponse::cancel());
    EXPECT_FALSE(OpenPanel::isAnyPanelOpen());
    ASSERT_EQ(content->presented.size(), 1u);
    ui::TestHost alert(content->presented[0], {300, 300});
    EXPECT_NE(alert.findText("No file chooser is available."), nullptr);
    // A single element's text must mention both zenity and a portal.
    const ui::Element* message = alert.find([](const ui::Element& e) {
        const auto text = e.node().text();
        return text && text->find("zenity") != std::string::npos && text->find("portal") != std::string::npos;
    });
    EXPECT_NE(message, nullptr);
}
