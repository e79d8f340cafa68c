/*
 * Tests the updater. The controller builds it stopped, and start needs a feed URL. A check reads
 * an RSS feed from a file or over HTTP and reports a kind and a message through a handler on the
 * main queue. Feed parsing and version comparison are also tested. The fixture points the main
 * bundle at a temporary Info.plist for version 1.0.0, build 5, and restores the bundle afterwards.
 * The window tests use a loopback server that accepts connections and never answers, so a check
 * keeps running until the test hangs up or cancels it.
 */
#include "platform/services/StandardUpdaterController.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/foundation/Bundle.h"
#include "platform/views/controls/ProgressView.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "tests/support/AlertWindow.h"
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using services::StandardUpdaterController;
using services::UpdateCheckResult;
using services::Updater;
using Kind = services::UpdateCheckResult::Kind;
using foundation::URL;

namespace {

class UpdaterTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    // Member initialisers run before the constructor body, so this holds the bundle's URL from
    // before the swap, and the destructor puts it back.
    std::optional<URL> originalResources = foundation::Bundle::main().resourceURL();

    UpdaterTest() {
        // Feed items are compared against these values: 1.0.0 for display and 5 for the build.
        testsupport::writeFile(temp / "Resources/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>1.0.0</string>
<key>CFBundleVersion</key><string>5</string>
</dict></plist>)");
        foundation::Bundle::setMainResourceURL(URL::fileURLWithPath(temp / "Resources"));
    }
    ~UpdaterTest() override { foundation::Bundle::setMainResourceURL(originalResources); }

    // The controller is local, but the returned shared pointer keeps its updater alive after the
    // controller is gone.
    static std::shared_ptr<Updater> startedUpdater(const URL& feed) {
        StandardUpdaterController controller(false);
        controller.updater()->setFeedURL(feed);
        controller.startUpdater();
        return controller.updater();
    }

    // Checks for updates and pumps the main queue until the result arrives there.
    static UpdateCheckResult check(Updater& updater) {
        std::optional<UpdateCheckResult> received;
        // The handler writes into the local received by reference, so it is replaced on every call
        // before the check starts.
        updater.setCheckHandler([&](const UpdateCheckResult& result) { received = result; });
        // stderr is captured so the test can also require that the reported message was logged.
        testsupport::OutputCapture log(STDERR_FILENO);
        updater.checkForUpdates();
        // The deadline is wall-clock time. Each pass drains the main queue and then sleeps 2 ms,
        // so work finished on other threads can post its result there.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!received && std::chrono::steady_clock::now() < deadline) {
            dispatch::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::string logged = log.stop();
        // On time-out the result has kind notStarted and the message "(no result)".
        if (!received)
            return {Kind::notStarted, "(no result)", std::nullopt};
        EXPECT_NE(logged.find(received->message), std::string::npos) << "the result is also logged";
        return *received;
    }

    // Every call overwrites the same appcast.xml, so a feed URL reads whatever was written last.
    URL feedFile(const std::string& contents) const {
        testsupport::writeFile(temp / "appcast.xml", contents);
        return URL::fileURLWithPath(temp / "appcast.xml");
    }
};

// Wraps the given item elements in an rss channel. An empty argument gives a feed with no items.
std::string appcast(const std::string& items) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0"><channel><title>Tarnu</title>)" +
           items + "</channel></rss>";
}

TEST_F(UpdaterTest, isCreatedStoppedAndStartsOnlyWithAFeed) {
    StandardUpdaterController controller(false);
    EXPECT_FALSE(controller.updater()->isStarted());
    testsupport::OutputCapture log(STDERR_FILENO);
    controller.startUpdater();
    // Without a feed, starting only logs this reason and leaves the updater stopped.
    EXPECT_NE(log.stop().find("The updater cannot start: no feed URL was set."), std::string::npos);
    EXPECT_FALSE(controller.updater()->isStarted());

    // This URL is never fetched; starting only requires that a feed is set.
    controller.updater()->setFeedURL(*URL::fromString("https://tarnu.pelmo.example/tarnu/appcast.xml"));
    controller.startUpdater();
    EXPECT_TRUE(controller.updater()->isStarted());

    // Also captured so that the log from the controller built with true stays out of the test
    // output; its updater stays stopped as well.
    testsupport::OutputCapture quiet(STDERR_FILENO);
    EXPECT_FALSE(StandardUpdaterController(true).updater()->isStarted());
    quiet.stop();
}

TEST_F(UpdaterTest, checkBeforeStartSaysSo) {
    StandardUpdaterController controller(false);
    EXPECT_EQ(check(*controller.updater()).kind, Kind::notStarted);
}

TEST_F(UpdaterTest, reportsWhatTheFeedOffers) {
    struct Case {
        std::string items;
        Kind kind;
        std::string message;
    };
    // Build 6 is newer than 5, so the first case is updateAvailable and names short version 1.1.0.
    // Version 5 in enclosure attributes equals the current build, giving upToDate. An item without
    // a version, or no items at all, gives feedUnreadable. Only the message's ending is checked.
    const Case cases[] = {
        {R"(<item><title>1.1</title><sparkle:version>6</sparkle:version>
            <sparkle:shortVersionString>1.1.0</sparkle:shortVersionString></item>)",
         Kind::updateAvailable, "Tarnu 1.1.0 is available (you have 1.0.0)."},
        {R"(<item><enclosure url="https://x/t.zip" sparkle:version="5" sparkle:shortVersionString="1.0.0"/></item>)",
         Kind::upToDate, "Tarnu 1.0.0 is the latest version."},
        {"<item><title>no version</title></item>", Kind::feedUnreadable, "lists no version."},
        {"", Kind::feedUnreadable, "lists no version."},
    };
    for (const Case& c : cases) {
        auto updater = startedUpdater(feedFile(appcast(c.items)));
        UpdateCheckResult result = check(*updater);
        EXPECT_EQ(result.kind, c.kind) << c.items;
        EXPECT_TRUE(result.message.ends_with(c.message)) << result.message;
    }
}

TEST_F(UpdaterTest, saysWhenTheFeedCannotBeReached) {
    // A port nobody listens on: bind one, note it, close it.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address's port is zero, so bind takes a free port from the kernel; after close nothing
    // listens there and the connection is refused.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/tarnu/appcast.xml";

    // A refused HTTP connection and a missing file both count as feedUnreachable, and the message
    // starts with the feed's address.
    for (const std::string& feed : {closed, URL::fileURLWithPath(temp / "missing.xml").absoluteString()}) {
        auto updater = startedUpdater(*URL::fromString(feed));
        UpdateCheckResult result = check(*updater);
        EXPECT_EQ(result.kind, Kind::feedUnreachable) << feed;
        EXPECT_TRUE(result.message.starts_with("Could not reach the update feed at " + feed + ": "))
            << result.message;
    }
}

// A feed server that takes connections, reads the requests and never answers, like a proxy that
// has gone quiet.
class SilentServer {
  public:
    SilentServer() {
        // The listener is non-blocking, so accept4 in connections() returns at once when nobody is
        // waiting.
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        // The kernel chose the port, so it is read back to build the feed address.
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        hangUp();
        close(listener_);
    }
    std::string feedAddress() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/tarnu/appcast.xml";
    }
    // How many connections were made so far.
    std::size_t connections() {
        // Accepts until accept4 would block and returns -1. The count covers every connection
        // since the last hangUp, not just new ones.
        for (int client; (client = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;)
            clients_.push_back(client);
        return clients_.size();
    }
    // Whether the other side has closed every connection made.
    bool allClosedByClient() {
        connections();
        for (int client : clients_) {
            char buffer[512];
            ssize_t got;
            // Drains whatever the client sent. recv returns 0 once the peer has closed, and -1
            // with no data while it is still open, which makes the answer false.
            while ((got = recv(client, buffer, sizeof buffer, 0)) > 0) {
            }
            if (got != 0)
                return false;
        }
        return true;
    }
    // Closes every connection without a word: the check fails with an empty reply.
    void hangUp() {
        // Accepts pending connections first, so even those not yet accepted are closed.
        connections();
        for (int client : clients_)
            close(client);
        clients_.clear();
    }

  private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

// Checks asked for by a user working in a window, against a feed that never answers.
class UpdaterWindowTest : public UpdaterTest {
  protected:
    UpdaterWindowTest() {
        // Clears the backend, the screens and any windows, so the alert window is the only window.
        appkit::setBackend(nullptr);
        appkit::Screen::setScreens({});
        appkit::Application::shared().closeAllWindows();
        auto opened = testsupport::openAlertWindow();
        window = opened.window;
        content = opened.content;
        // Records each result together with the sheet attached at that moment, so a test can
        // require that the alert was gone before the report.
        updater->setCheckHandler([this](const UpdateCheckResult& result) {
            results.push_back(result);
            sheetWhenReported = window->attachedSheet();
        });
    }
    ~UpdaterWindowTest() override {
        // Cancels first, so no check is still running while windows close and the queue drains.
        updater->cancelUpdateCheck();
        appkit::Application::shared().closeAllWindows();
        dispatch::RunLoop::main().runUntilIdle();
    }

    static bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
        return testsupport::pumpMainQueueUntil(done, seconds);
    }

    dispatch::VirtualTimeScope virtualTime;
    // no_proxy=* makes curl connect straight to the loopback server rather than through any proxy
    // set in the environment.
    testsupport::ScopedEnvironment direct{"no_proxy", "*"};
    SilentServer server;
    // server is declared before updater, so its port exists when the feed address is built.
    std::shared_ptr<Updater> updater = startedUpdater(*URL::fromString(server.feedAddress()));
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<testsupport::RecordingHostingView> content;
    std::vector<UpdateCheckResult> results;
    appkit::Window* sheetWhenReported = nullptr;
};

TEST_F(UpdaterWindowTest, aRunningCheckShowsItsAlertAndAskingAgainStartsNoOther) {
    updater->checkForUpdates();
    // One connection shows the check reached the server. By then exactly one alert was presented,
    // as a sheet on the window.
    ASSERT_TRUE(pumpUntil([&] { return server.connections() == 1; }));
    EXPECT_TRUE(updater->isCheckingForUpdates());
    ASSERT_EQ(content->presented.size(), 1u);
    ASSERT_NE(window->attachedSheet(), nullptr);
    // Lays out the presented alert in a 300 by 300 test host so its texts and spinner can be
    // found.
    ui::TestHost alert(content->presented[0], {300, 300});
    EXPECT_NE(alert.findText("Checking for updates\u2026"), nullptr);
    EXPECT_NE(alert.findText("Cancel"), nullptr);
    EXPECT_NE(alert.findType<ui::SpinnerNode>(), nullptr);

    // Asked again (the Check for Updates button pressed twice more) while another window is
    // in front: the same check goes on, and its alert comes to the front.
    auto other =
        std::make_shared<appkit::Window>(appkit::Rect{300, 300, 200, 200}, appkit::WindowStyleMask::titled());
    other->makeKeyAndOrderFront();
    dispatch::RunLoop::main().runUntilIdle();
    ASSERT_EQ(appkit::Application::shared().keyWindow(), other.get());
    updater->checkForUpdates();
    updater->checkForUpdates();
    // The repeated requests bring the running check's sheet to key instead of starting another
    // check.
    EXPECT_EQ(appkit::Application::shared().keyWindow(), window->attachedSheet());
    // A predicate that is never true just lets 1.5 seconds pass; the server must still have one
    // connection and no new alert.
    pumpUntil([] { return false; }, 1.5);
    EXPECT_EQ(server.connections(), 1u);
    EXPECT_EQ(content->presented.size(), 1u);
    EXPECT_TRUE(updater->isCheckingForUpdates());
    EXPECT_TRUE(results.empty());

    // The check ends: its alert is gone before the result is reported, once.
    server.hangUp();
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    // Pumps a little longer so that a second report would show up in results.
    pumpUntil([] { return false; }, 0.3);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, Kind::feedUnreachable);
    EXPECT_EQ(sheetWhenReported, nullptr);
    EXPECT_FALSE(updater->isCheckingForUpdates());

    // Once it has ended, the next request is a new check.
    updater->checkForUpdates();
    // hangUp cleared the server's list, so one connection here is the new check's, and a second
    // alert was presented.
    EXPECT_TRUE(pumpUntil([&] { return server.connections() == 1; }));
    EXPECT_EQ(content->presented.size(), 2u);
}

TEST_F(UpdaterWindowTest, cancelClosesTheAlertAbandonsTheTransferAndReportsNothing) {
    testsupport::OutputCapture log(STDERR_FILENO);
    updater->checkForUpdates();
    ASSERT_TRUE(pumpUntil([&] { return server.connections() == 1; }));
    ASSERT_EQ(content->presented.size(), 1u);
    ui::TestHost alert(content->presented[0], {300, 300});
    // Clicking the alert's Cancel button cancels the check.
    alert.click(alert.findText("Cancel"));
    dispatch::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(updater->isCheckingForUpdates());
    EXPECT_EQ(window->attachedSheet(), nullptr);

    // The transfer lets go of the connection long before any time-out of its own.
    EXPECT_TRUE(pumpUntil([&] { return server.allClosedByClient(); }, 5));
    pumpUntil([] { return false; }, 0.5);
    EXPECT_TRUE(results.empty());
    const std::string logged = log.stop();
    EXPECT_NE(logged.find("The update check was cancelled."), std::string::npos) << logged;
    // A cancelled check logs its cancellation, not the failure that closing the transfer would
    // otherwise cause.
    EXPECT_EQ(logged.find("Could not reach the update feed"), std::string::npos) << logged;

    // A new request starts a new check.
    server.hangUp();
    updater->checkForUpdates();
    EXPECT_TRUE(pumpUntil([&] { return server.connections() == 1; }));
    EXPECT_TRUE(updater->isCheckingForUpdates());
}

TEST(UpdaterFeed, findsTheNewestVersionOfAnyItem) {
    // Versions come from elements or enclosure attributes, with whitespace trimmed as in " 10 ".
    // Build 12 is the highest, with display 2.0, and the 99 inside <items> is ignored because that
    // element is not an item. Text that is not XML, or is empty, gives no value.
    auto newest = Updater::newestVersionInFeed(appcast(R"(
        <item><sparkle:version>9</sparkle:version></item>
        <item><enclosure sparkle:shortVersionString='2.0' sparkle:version='12' url="u"/></item>
        <item><sparkle:version> 10 </sparkle:version><sparkle:shortVersionString>1.9</sparkle:shortVersionString></item>
        <items><sparkle:version>99</sparkle:version></items>)"));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->version, "12");
    EXPECT_EQ(newest->displayVersion, "2.0");
    EXPECT_FALSE(Updater::newestVersionInFeed("not xml at all <item>"));
    EXPECT_FALSE(Updater::newestVersionInFeed(""));
}

TEST(UpdaterFeed, comparesDottedVersions) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // Components compare as numbers, so 1.10 is newer than 1.9. 1.0 equals 1.0.0, while a non-zero
    // extra component is newer. 1.0b2 is newer than 1.0b1. A twenty-digit component, beyond 64-bit
    // range, still compares as newer.
    for (Case c :
         {Case{"1.10", "1.9", true}, Case{"1.9", "1.10", false}, Case{"1.0", "1.0.0", false},
          Case{"1.0.1", "1.0", true}, Case{"2", "1.9.9", true}, Case{"6", "5", true}, Case{"5", "5", false},
          Case{"1.0b2", "1.0b1", true}, Case{"99999999999999999999", "1", true}})
        EXPECT_EQ(Updater::isNewerVersion(c.candidate, c.current), c.newer)
            << c.candidate << " vs " << c.current;
}

} // namespace
