#include "platform/services/StandardUpdaterController.h"

#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryFolder.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using services::StandardUpdaterController;
using services::UpdateCheckResult;
using services::Updater;
using Kind = services::UpdateCheckResult::Kind;
using foundation::URL;

namespace {

class UpdaterTest : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    std::optional<URL> originalResources = foundation::Bundle::main().resourceURL();

    UpdaterTest() {
        testsupport::writeFile(temp / "Resources/Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>1.0.0</string>
<key>CFBundleVersion</key><string>5</string>
</dict></plist>)");
        foundation::Bundle::setMainResourceURL(URL::fileURLWithPath(temp / "Resources"));
    }
    ~UpdaterTest() override { foundation::Bundle::setMainResourceURL(originalResources); }

    static std::shared_ptr<Updater> startedUpdater(const URL& feed) {
        StandardUpdaterController controller(false);
        controller.updater()->setFeedURL(feed);
        controller.startUpdater();
        return controller.updater();
    }

    // Checks for updates and pumps the main queue until the result arrives there.
    static UpdateCheckResult check(Updater& updater) {
        std::optional<UpdateCheckResult> received;
        updater.setCheckHandler([&](const UpdateCheckResult& result) { received = result; });
        testsupport::OutputCapture log(STDERR_FILENO);
        updater.checkForUpdates();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!received && std::chrono::steady_clock::now() < deadline) {
            dispatch::RunLoop::main().runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::string logged = log.stop();
        if (!received)
            return {Kind::notStarted, "(no result)", std::nullopt};
        EXPECT_NE(logged.find(received->message), std::string::npos) << "the result is also logged";
        return *received;
    }

    URL feedFile(const std::string& contents) const {
        testsupport::writeFile(temp / "appcast.xml", contents);
        return URL::fileURLWithPath(temp / "appcast.xml");
    }
};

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
    EXPECT_NE(log.stop().find("The updater cannot start: no feed URL was set."), std::string::npos);
    EXPECT_FALSE(controller.updater()->isStarted());

    controller.updater()->setFeedURL(*URL::fromString("https://tarnu.pelmo.example/tarnu/appcast.xml"));
    controller.startUpdater();
    EXPECT_TRUE(controller.updater()->isStarted());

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
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/tarnu/appcast.xml";

    for (const std::string& feed : {closed, URL::fileURLWithPath(temp / "missing.xml").absoluteString()}) {
        auto updater = startedUpdater(*URL::fromString(feed));
        UpdateCheckResult result = check(*updater);
        EXPECT_EQ(result.kind, Kind::feedUnreachable) << feed;
        EXPECT_TRUE(result.message.starts_with("Could not reach the update feed at " + feed + ": "))
            << result.message;
    }
}

TEST(UpdaterFeed, findsTheNewestVersionOfAnyItem) {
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
    for (Case c :
         {Case{"1.10", "1.9", true}, Case{"1.9", "1.10", false}, Case{"1.0", "1.0.0", false},
          Case{"1.0.1", "1.0", true}, Case{"2", "1.9.9", true}, Case{"6", "5", true}, Case{"5", "5", false},
          Case{"1.0b2", "1.0b1", true}, Case{"99999999999999999999", "1", true}})
        EXPECT_EQ(Updater::isNewerVersion(c.candidate, c.current), c.newer)
            << c.candidate << " vs " << c.current;
}

} // namespace
