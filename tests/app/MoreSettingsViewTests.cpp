#include "AppTestSupport.h"

#include "app/MoreSettingsView.h"
#include "app/UpdaterController.h"
#include "platform/dispatch/RunLoop.h"

#include <chrono>
#include <thread>

using namespace apptest;

namespace {

class MoreScreenTest : public AppFixture {
  protected:
    std::shared_ptr<app::UpdaterController> controller = std::make_shared<app::UpdaterController>();

    std::unique_ptr<ui::TestHost> show() {
        auto t = std::make_unique<ui::TestHost>(
            ui::View(app::MoreSettingsView()).environmentObject(controller), ui::Size{400, 600});
        t->flush();
        return t;
    }
    void writeInfo(const std::string& dictionary) const {
        testsupport::writeFile(temp / "Resources/Info.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                   dictionary + "</dict></plist>\n");
    }
};

TEST_F(MoreScreenTest, theVersionRowReadsTheBundleWithItsFallbacks) {
    struct Case {
        std::optional<std::string> dictionary;
        std::string shown;
    };
    for (const Case& c :
         {Case{"<key>CFBundleShortVersionString</key><string>2.3</string><key>CFBundleVersion</"
               "key><string>41</string>",
               "2.3 (41)"},
          Case{"<key>CFBundleShortVersionString</key><string>2.3</string>", "2.3 (1)"},
          Case{"<key>CFBundleVersion</key><integer>7</integer>", "1.0 (1)"}, Case{std::nullopt, "1.0 (1)"}}) {
        std::filesystem::remove(temp / "Resources/Info.plist");
        if (c.dictionary)
            writeInfo(*c.dictionary);
        EXPECT_EQ(app::versionText(), c.shown);
        auto t = show();
        EXPECT_TRUE(hasText(*t, c.shown)) << c.shown;
    }
}

TEST_F(MoreScreenTest, theLinkRowsOpenTheWebPageAndAFeedbackMailFromAnywhereOnTheRow) {
    auto t = show();
    for (const char* row : {"website", "feedback"}) {
        ui::Element* element = t->findIdentifier(row);
        ASSERT_NE(element, nullptr) << row;
        const ui::Rect frame = t->frame(element);
        // Right of the text, over the spacer: the whole row is the hit area.
        t->click(ui::Point{frame.maxX() - 40, frame.midY()});
    }
    ASSERT_EQ(openedURLs.size(), 2u);
    EXPECT_EQ(openedURLs[0], app::websiteAddress);
    EXPECT_EQ(openedURLs[0].substr(openedURLs[0].size() - 6), "/tarnu");
    EXPECT_EQ(openedURLs[1].rfind("mailto:", 0), 0u);
    EXPECT_NE(openedURLs[1].find("?subject=Feedback%20-%20Tarnu"), std::string::npos);
}

TEST_F(MoreScreenTest, checkForUpdatesAsksTheEnvironmentsUpdater) {
    testsupport::writeFile(temp / "feed/appcast.xml",
                           "<rss><channel><item><enclosure sparkle:version=\"1\" "
                           "sparkle:shortVersionString=\"1.0\"/></item></channel></rss>");
    controller->updater->setFeedURL(foundation::URL::fileURLWithPath(temp / "feed/appcast.xml"));
    std::optional<services::UpdateCheckResult> result;
    controller->updater->setCheckHandler([&](const services::UpdateCheckResult& r) { result = r; });
    auto t = show();
    t->click(t->findIdentifier("check-for-updates"));
    for (int i = 0; i < 200 && !result; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        t->flush();
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(result->kind, services::UpdateCheckResult::Kind::notStarted);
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
