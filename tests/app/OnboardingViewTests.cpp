#include "AppTestSupport.h"

#include "app/OnboardingView.h"
#include "platform/views/drawing/Shapes.h"

using namespace apptest;

namespace {

class OnboardingTest : public AppFixture {
  protected:
    bool presented = true;
    ui::Binding<bool> isPresented{[this] { return presented; }, [this](bool value) { presented = value; }};
    ui::TestHost t{app::OnboardingView(isPresented), {600, 600}};

    OnboardingTest() { t.flush(); }
    void next() {
        t.click(t.findIdentifier("onboarding-next"));
        t.advance(0.5);
    }
    void back() {
        t.click(t.findIdentifier("onboarding-back"));
        t.advance(0.5);
    }
    // The fill of the progress dot at `index` (the dots are the only 8 by 8 circles).
    std::optional<ui::RGBA> dotColor(std::size_t index) {
        auto dots = t.findAll([](const ui::Element& e) {
            return e.node().debugName() == "Circle.fill" && e.frame().width() == 8 && e.frame().height() == 8;
        });
        if (index >= dots.size())
            return std::nullopt;
        for (const ui::dl::Command& command : t.commandsOf(dots[index]))
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
                if (const auto* color = std::get_if<ui::RGBA>(&fill->paint))
                    return *color;
        return std::nullopt;
    }
};

TEST_F(OnboardingTest, walksThroughTheFiveStepsWithTheirButtonsAndDots) {
    const ui::Color colors[] = {ui::Color::blue(), ui::Color::purple(), ui::Color::orange(),
                                ui::Color::green(), ui::Color::cyan()};
    for (std::size_t step = 0; step < 5; ++step) {
        const app::OnboardingStep& expected = app::OnboardingView::steps()[step];
        EXPECT_TRUE(hasText(t, expected.title)) << step;
        EXPECT_TRUE(hasText(t, expected.subtitle)) << step;
        EXPECT_NE(t.findSymbol(expected.icon), nullptr) << step;
        EXPECT_EQ(t.findIdentifier("onboarding-back") != nullptr, step >= 1) << step;
        EXPECT_TRUE(hasText(t, step == 4 ? "Get Started" : "Continue")) << step;
        EXPECT_EQ(dotColor(step), resolved(colors[step])) << step;
        EXPECT_EQ(dotColor((step + 1) % 5), resolved(ui::Color::secondary().opacity(0.3))) << step;
        if (step < 4)
            next();
    }
    EXPECT_TRUE(presented);
}

TEST_F(OnboardingTest, theStatusBlocksShowOnStepsOneAndTwoOnly) {
    EXPECT_FALSE(hasText(t, "Open Extension Settings"));
    next();
    EXPECT_TRUE(hasText(t, "Extension not enabled"));
    t.click(t.findText("Open Extension Settings"));
    ASSERT_EQ(openedURLs.size(), 1u);
    EXPECT_EQ(openedURLs[0], "x-apple.systempreferences:com.apple.ExtensionsPreferences");
    next();
    EXPECT_TRUE(hasText(t, "Access not granted"));
    EXPECT_FALSE(hasText(t, "Open Extension Settings"));
    t.click(t.findText("Grant Full Disk Access"));
    ASSERT_EQ(openedURLs.size(), 2u);
    EXPECT_EQ(openedURLs[1], "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
    next();
    EXPECT_FALSE(hasText(t, "Access not granted"));
}

TEST_F(OnboardingTest, movingForwardProbesAgainButGoingBackDoesNot) {
    next(); // step 1: probed on appear and now
    EXPECT_TRUE(hasText(t, "Extension not enabled"));
    extensionEnabled = true;
    grantFullDiskAccess();
    next(); // step 2 probes: access shows granted at once
    EXPECT_TRUE(hasText(t, "Access granted"));
    const int probes = extensionProbes;
    extensionEnabled = false;
    back(); // back to step 1: the last probe's value stays
    EXPECT_EQ(extensionProbes, probes);
    EXPECT_TRUE(hasText(t, "Extension enabled"));
}

TEST_F(OnboardingTest, getStartedWritesTheFlagAndClosesTheSheet) {
    EXPECT_FALSE(app::isOnboardingCompleted());
    for (int i = 0; i < 4; ++i)
        next();
    EXPECT_TRUE(presented);
    EXPECT_FALSE(app::isOnboardingCompleted());
    next();
    EXPECT_FALSE(presented);
    EXPECT_TRUE(app::isOnboardingCompleted());
    ASSERT_TRUE(suite());
    EXPECT_TRUE(suite()->boolForKey("tarnu_onboarding_completed"));
}

TEST_F(OnboardingTest, withoutTheSharedContainerTheSheetStillClosesAndNothingIsWritten) {
    testsupport::writeFile(temp.path() / "data", "a file where the data folder should be");
    for (int i = 0; i < 5; ++i)
        next();
    EXPECT_FALSE(presented);
    EXPECT_FALSE(app::isOnboardingCompleted());
}

TEST_F(OnboardingTest, theContentIsAlwaysFourHundredTwentyByFourHundredEighty) {
    for (ui::Size window : {ui::Size{600, 600}, ui::Size{900, 700}}) {
        t.resize(window);
        t.flush();
        const ui::Rect frame = t.frame(t.findType<app::OnboardingView>());
        EXPECT_EQ(frame.width(), 420);
        EXPECT_EQ(frame.height(), 480);
    }
}

} // namespace
