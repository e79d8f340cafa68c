/*
 * Tests the More settings screen, hosted in a TestHost with one UpdaterController passed in as an
 * environment object. The test and the view share that controller, so the test can set its feed
 * and read its unread result. show() builds and flushes the screen. writeInfo() places an
 * Info.plist in the temp Resources folder, which versionText() reads. The tests cover the version
 * row's fallbacks, the link rows and their hit area, and the update check. That check's result
 * arrives through the main run loop and is recorded by a RecordingPresenter, or waits while
 * another tab is shown.
 */
#include "AppTestSupport.h"

#include "app/ContentView.h"
#include "app/MoreSettingsView.h"
#include "app/SettingsTab.h"
#include "app/UpdaterController.h"
#include "platform/dispatch/RunLoop.h"
#include "trellis/containers/TrellisSidebarTab.h"

#include <chrono>
#include <thread>

using namespace apptest;

namespace {

class MoreScreenTest : public AppFixture {
  protected:
    // One instance for the whole test, so the feed URL set on its updater and the unread flag the
    // test polls are the same ones the view uses.
    std::shared_ptr<app::UpdaterController> controller = std::make_shared<app::UpdaterController>();

    // Flushes before returning, so the first layout is done and elements can be found and
    // hit-tested at once.
    std::unique_ptr<ui::TestHost> show() {
        auto t = std::make_unique<ui::TestHost>(
            ui::View(app::MoreSettingsView()).environmentObject(controller), ui::Size{400, 600});
        t->flush();
        return t;
    }
    void writeInfo(const std::string& dictionary) const {
        // Callers pass only the key and value pairs; this wraps them in the XML header and the
        // plist and dict elements.
        testsupport::writeFile(temp / "Resources/Info.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                   dictionary + "</dict></plist>\n");
    }
};

TEST_F(MoreScreenTest, theVersionRowReadsTheBundleWithItsFallbacks) {
    struct Case {
        // No value means no Info.plist exists for that case.
        std::optional<std::string> dictionary;
        std::string shown;
    };
    // The cases, traced: 2.3 with build 41 shows "2.3 (41)". 2.3 with no build falls back to build
    // 1, giving "2.3 (1)". A build written as an integer instead of a string, with no short
    // version, gives "1.0 (1)", the same as having no file at all.
    for (const Case& c :
         {Case{"<key>CFBundleShortVersionString</key><string>2.3</string><key>CFBundleVersion</"
               "key><string>41</string>",
               "2.3 (41)"},
          Case{"<key>CFBundleShortVersionString</key><string>2.3</string>", "2.3 (1)"},
          Case{"<key>CFBundleVersion</key><integer>7</integer>", "1.0 (1)"}, Case{std::nullopt, "1.0 (1)"}}) {
        // Removing first stops one case's file from leaking into the next; a missing file is not
        // an error here.
        std::filesystem::remove(temp / "Resources/Info.plist");
        if (c.dictionary)
            writeInfo(*c.dictionary);
        EXPECT_EQ(app::versionText(), c.shown);
        auto t = show();
        // The row must show the same string that versionText() returned.
        EXPECT_TRUE(hasText(*t, c.shown)) << c.shown;
    }
}

TEST_F(MoreScreenTest, theLinkRowsOpenTheWebPageAndAFeedbackMailFromAnywhereOnTheRow) {
    auto t = show();
    // The fixture records opened URLs in click order, so website comes first and feedback second.
    for (const char* row : {"website", "feedback"}) {
        ui::Element* element = t->findIdentifier(row);
        ASSERT_NE(element, nullptr) << row;
        const ui::Rect frame = t->frame(element);
        // Right of the text, over the spacer: the whole row is the hit area.
        t->click(ui::Point{frame.maxX() - 40, frame.midY()});
    }
    // Exactly two, so no click opened anything twice.
    ASSERT_EQ(openedURLs.size(), 2u);
    EXPECT_EQ(openedURLs[0], app::websiteAddress);
    // The last six characters of the web address must be the app's path.
    EXPECT_EQ(openedURLs[0].substr(openedURLs[0].size() - 6), "/tarnu");
    // rfind with position 0 can only match at the start, so this checks that the URL is a mailto
    // link.
    EXPECT_EQ(openedURLs[1].rfind("mailto:", 0), 0u);
    EXPECT_NE(openedURLs[1].find("?subject=Feedback%20-%20Tarnu"), std::string::npos);
}

TEST_F(MoreScreenTest, checkForUpdatesAsksTheEnvironmentsUpdater) {
    // The feed offers version 1 / 1.0, the same as the bundle written below, so the check reports
    // that the app is up to date.
    testsupport::writeFile(temp / "feed/appcast.xml",
                           "<rss><channel><item><enclosure sparkle:version=\"1\" "
                           "sparkle:shortVersionString=\"1.0\"/></item></channel></rss>");
    controller->updater->setFeedURL(foundation::URL::fileURLWithPath(temp / "feed/appcast.xml"));
    writeInfo("<key>CFBundleShortVersionString</key><string>1.0</string><key>CFBundleVersion</key><string>1</"
              "string>");
    RecordingPresenter presenter;
    // The host starts with an empty view, so the presenter is attached before the real root is set
    // and anything that root presents is recorded.
    ui::TestHost t(ui::View(), {400, 600});
    t.host().setPresentationHost(&presenter);
    t.setRoot(ui::View(app::MoreSettingsView()).environmentObject(controller));
    t.flush();
    t.click(t.findIdentifier("check-for-updates"));
    // The check runs in the background; its result comes back on the main queue.
    for (int i = 0; i < 250 && presenter.shown().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Draining the main queue delivers the result, and the flush lets the view present it.
        dispatch::RunLoop::main().runUntilIdle();
        t.flush();
    }
    auto open = presenter.shown();
    ASSERT_EQ(open.size(), 1u);
    // The presented content is hosted on its own so its texts can be read.
    ui::TestHost alert(open.front()->content, {300, 200});
    alert.flush();
    EXPECT_TRUE(hasText(alert, "Software Update"));
    const std::vector<std::string> texts = textsIn(alert);
    ASSERT_GE(texts.size(), 2u);
    // The title comes first in the text order, then the message.
    EXPECT_EQ(texts[1], "Tarnu 1.0 is the latest version.");
    alert.click(alert.findText("OK"));
    t.flush();
    // OK dismisses the alert, so the presenter holds nothing afterwards.
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(MoreScreenTest, aResultThatArrivesWhileAnotherTabIsShownWaitsForTheMoreScreen) {
    // Version 9.0 is newer than the bundle's fallback of 1.0 (1), since no Info.plist is written
    // here.
    testsupport::writeFile(temp / "feed/appcast.xml",
                           "<rss><channel><item><enclosure sparkle:version=\"9\" "
                           "sparkle:shortVersionString=\"9.0\"/></item></channel></rss>");
    controller->updater->setFeedURL(foundation::URL::fileURLWithPath(temp / "feed/appcast.xml"));
    // With onboarding marked complete, ContentView presents no onboarding sheet, so the only
    // presentation possible is the update result.
    suite()->set(true, "tarnu_onboarding_completed");
    RecordingPresenter presenter;
    ui::TestHost t(ui::View(), {650, 500});
    t.host().setPresentationHost(&presenter);
    t.setRoot(ui::View(app::ContentView()).environmentObject(controller));
    t.flush();
    auto choose = [&](std::size_t row) {
        // Sidebar rows in order: 0 General, 1 Icons, 2 More.
        t.click(t.findAllOfType(typeid(TrellisSidebarTab<app::SettingsTab>))[row]);
        t.flush();
    };
    choose(2); // More
    t.click(t.findIdentifier("check-for-updates"));
    choose(0); // General, before the check has ended
    // Polls the controller's unread flag instead of the presenter, because nothing is presented
    // while General is shown.
    for (int i = 0; i < 250 && !controller->unreadCheckResult(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        dispatch::RunLoop::main().runUntilIdle();
    }
    t.flush();
    ASSERT_TRUE(controller->unreadCheckResult());
    EXPECT_TRUE(presenter.shown().empty()); // not over the General page

    choose(2); // back to More: the result is shown there
    auto open = presenter.shown();
    ASSERT_EQ(open.size(), 1u);
    ui::TestHost alert(open.front()->content, {300, 200});
    alert.flush();
    const std::vector<std::string> texts = textsIn(alert);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Software Update");
    EXPECT_NE(texts[1].find("9.0"), std::string::npos) << texts[1];
    alert.click(alert.findText("OK"));
    t.flush();
    EXPECT_TRUE(presenter.shown().empty());

    choose(0);
    // Once the result has been shown and dismissed it counts as read, so returning to More
    // presents nothing.
    choose(2); // read once: not shown again
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(MoreScreenTest, showsItsSectionsAndTexts) {
    auto t = show();
    for (const char* text :
         {"Links", "About", "Acknowledgments", "Website", "Send Feedback", "Version", "Developed by",
          app::developerName, "Check for Updates",
          "Thank you for using Tarnu. This app was created to simplify organizing your folders "
          "with custom icons."})
        EXPECT_TRUE(hasText(*t, text)) << text;
}

} // namespace
