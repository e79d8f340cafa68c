/*
 * Tests the five-step onboarding sheet, hosted directly with a Binding over the fixture's
 * presented flag, so closing the sheet shows up as that flag turning false. next() and back()
 * click the step buttons and advance the clock half a second, long enough for the transition to
 * finish. The helpers read the display list. dotColor() gives the fill of a progress dot, and
 * badgeFrame() finds the badge. drawnTexts() walks the drawing commands with a stack of opacities
 * and gives each text's vertical centre and combined opacity. The tests cover each step's content,
 * the status blocks and the settings URLs they open, re-probing, the completion flag, layout, the
 * cross-fade and the fixed content size.
 */
#include "AppTestSupport.h"

#include "app/OnboardingView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/TextEngine.h"

#include <map>

using namespace apptest;

namespace {

class OnboardingTest : public AppFixture {
  protected:
    bool presented = true;
    // Both closures capture this and read or write presented. t is declared after this member
    // because members are built in declaration order, so the binding already exists when t uses
    // it.
    ui::Binding<bool> isPresented{[this] { return presented; }, [this](bool value) { presented = value; }};
    ui::TestHost t{app::OnboardingView(isPresented), {600, 600}};

    // One flush, so each test starts with the first step laid out.
    OnboardingTest() { t.flush(); }
    void next() {
        t.click(t.findIdentifier("onboarding-next"));
        // Half a second is longer than the step transition: a tenth of a second is a third of the
        // way, so the whole change lasts about 0.3 s.
        t.advance(0.5);
    }
    void back() {
        t.click(t.findIdentifier("onboarding-back"));
        t.advance(0.5);
    }
    // The fill of the progress dot at `index` (the dots are the only 8 by 8 circles).
    std::optional<ui::RGBA> dotColor(std::size_t index) {
        // Dots are told apart from other circles only by their 8 by 8 size; findAll's order gives
        // the index.
        auto dots = t.findAll([](const ui::Element& e) {
            return e.node().debugName() == "Circle.fill" && e.frame().width() == 8 && e.frame().height() == 8;
        });
        // An index past the last dot yields no colour rather than failing.
        if (index >= dots.size())
            return std::nullopt;
        // Returns the first fill whose paint is a plain RGBA; fills with any other paint are
        // skipped.
        for (const ui::dl::Command& command : t.commandsOf(dots[index]))
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
                if (const auto* color = std::get_if<ui::RGBA>(&fill->paint))
                    return *color;
        return std::nullopt;
    }
    // The badge: the only 100 by 100 circle.
    ui::Rect badgeFrame() {
        ui::Element* badge = t.find([](const ui::Element& e) {
            return e.node().debugName() == "Circle.fill" && e.frame().width() == 100;
        });
        // With no badge found, an empty Rect comes back, so the comparisons fail instead of
        // dereferencing null.
        return badge ? t.frame(badge) : ui::Rect{};
    }
    // Each text as it is drawn now: its vertical centre and the opacity of the layers around it.
    struct DrawnText {
        double midY = 0;
        // The product of every layer opacity enclosing the text; 1 when no layer encloses it.
        double opacity = 1;
    };
    std::multimap<std::string, DrawnText> drawnTexts() {
        std::multimap<std::string, DrawnText> drawn;
        // The stack starts at 1 for the root. Clip, transform and mask pushes repeat the top
        // value, so every Pop removes exactly the entry its push added. For example, a 0.5 layer
        // inside a 0.4 layer gives 0.2.
        std::vector<double> layers{1};
        for (const ui::dl::Command& command : t.displayList().commands) {
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
                layers.push_back(layers.back() * layer->opacity);
            else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                     std::holds_alternative<ui::dl::PushTransform>(command) ||
                     std::holds_alternative<ui::dl::PushMask>(command))
                layers.push_back(layers.back());
            else if (std::holds_alternative<ui::dl::Pop>(command))
                layers.pop_back();
            else if (const auto* text = std::get_if<ui::dl::DrawText>(&command))
                drawn.insert({text->layout->request.text,
                              {text->origin.y + text->layout->size.height / 2, layers.back()}});
        }
        return drawn;
    }
};

TEST_F(OnboardingTest, walksThroughTheFiveStepsWithTheirButtonsAndDots) {
    // The colour of each step's own dot, in step order.
    const ui::Color colors[] = {ui::Color::blue(), ui::Color::purple(), ui::Color::orange(),
                                ui::Color::green(), ui::Color::cyan()};
    for (std::size_t step = 0; step < 5; ++step) {
        const app::OnboardingStep& expected = app::OnboardingView::steps()[step];
        EXPECT_TRUE(hasText(t, expected.title)) << step;
        EXPECT_TRUE(hasText(t, expected.subtitle)) << step;
        EXPECT_NE(t.findSymbol(expected.icon), nullptr) << step;
        // The Back button exists only from step 1 onwards.
        EXPECT_EQ(t.findIdentifier("onboarding-back") != nullptr, step >= 1) << step;
        EXPECT_TRUE(hasText(t, step == 4 ? "Get Started" : "Continue")) << step;
        EXPECT_EQ(dotColor(step), resolved(colors[step])) << step;
        // The following dot, wrapping to dot 0 on the last step, uses the inactive colour:
        // secondary at 30 percent opacity.
        EXPECT_EQ(dotColor((step + 1) % 5), resolved(ui::Color::secondary().opacity(0.3))) << step;
        if (step < 4)
            next();
    }
    // Reaching the last step without pressing Get Started leaves the sheet open.
    EXPECT_TRUE(presented);
}

TEST_F(OnboardingTest, theStatusBlocksShowOnStepsOneAndTwoOnly) {
    // Step 0 shows no status block.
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
    // Step 3 shows neither status block.
    EXPECT_FALSE(hasText(t, "Access not granted"));
}

TEST_F(OnboardingTest, movingForwardProbesAgainButGoingBackDoesNot) {
    // extensionEnabled, grantFullDiskAccess and extensionProbes are fixture hooks that the probes
    // read and count.
    next(); // step 1: probed on appear and now
    EXPECT_TRUE(hasText(t, "Extension not enabled"));
    extensionEnabled = true;
    grantFullDiskAccess();
    next(); // step 2 probes: access shows granted at once
    EXPECT_TRUE(hasText(t, "Access granted"));
    // The probe count is saved so the step back can be shown to add none.
    const int probes = extensionProbes;
    extensionEnabled = false;
    back(); // back to step 1: the last probe's value stays
    EXPECT_EQ(extensionProbes, probes);
    // The shown state is still the last probe's value, even though the hook now says disabled.
    EXPECT_TRUE(hasText(t, "Extension enabled"));
}

TEST_F(OnboardingTest, getStartedWritesTheFlagAndClosesTheSheet) {
    EXPECT_FALSE(app::isOnboardingCompleted());
    for (int i = 0; i < 4; ++i)
        next();
    EXPECT_TRUE(presented);
    EXPECT_FALSE(app::isOnboardingCompleted());
    // Only the fifth press, Get Started, writes the flag and clears the binding.
    next();
    EXPECT_FALSE(presented);
    EXPECT_TRUE(app::isOnboardingCompleted());
    ASSERT_TRUE(suite());
    EXPECT_TRUE(suite()->boolForKey("tarnu_onboarding_completed"));
}

TEST_F(OnboardingTest, withoutTheSharedContainerTheSheetStillClosesAndNothingIsWritten) {
    // A plain file where the data folder should be keeps the shared container from being created.
    testsupport::writeFile(temp.path() / "data", "a file where the data folder should be");
    for (int i = 0; i < 5; ++i)
        next();
    EXPECT_FALSE(presented);
    EXPECT_FALSE(app::isOnboardingCompleted());
}

TEST_F(OnboardingTest, theBadgeKeepsItsPlaceOnEveryStep) {
    const ui::Rect first = badgeFrame();
    // The badge must be exactly 100 by 100 before its position is compared.
    EXPECT_EQ(first.size, (ui::Size{100, 100}));
    for (int step = 1; step < 5; ++step) {
        next();
        // The step block is 80 points high on every step.
        EXPECT_EQ(badgeFrame().minY(), first.minY()) << step;
        EXPECT_EQ(badgeFrame().minX(), first.minX()) << step;
    }
}

TEST_F(OnboardingTest, aStepChangeCrossFadesInPlace) {
    t.click(t.findIdentifier("onboarding-next"));
    // At this point both the outgoing and the incoming texts are still drawn.
    t.advance(0.1); // a third of the way
    auto drawn = drawnTexts();
    // The old and the new title and subtitle fade over each other at one height.
    for (auto [before, after] : {std::pair{"Welcome to Tarnu", "Enable Extension"},
                                 std::pair{"Create folders with beautiful custom icons in just one click",
                                           "Enable the Finder extension to add folder creation to your "
                                           "right-click menu"}}) {
        ASSERT_EQ(drawn.count(before), 1u) << before;
        ASSERT_EQ(drawn.count(after), 1u) << after;
        const DrawnText leaving = drawn.find(before)->second, coming = drawn.find(after)->second;
        EXPECT_NEAR(leaving.midY, coming.midY, 0.5) << after;
        // A third of the way in, the outgoing text is still more opaque than the incoming one, and
        // the incoming one has already started to show.
        EXPECT_GT(leaving.opacity, coming.opacity) << after;
        EXPECT_GT(coming.opacity, 0) << after;
    }
    // The step's controls and the Back button fade in with them; the forward button is drawn
    // once, as the same button.
    for (const char* coming : {"Open Extension Settings", "Extension not enabled", "Back"}) {
        ASSERT_EQ(drawn.count(coming), 1u) << coming;
        EXPECT_LT(drawn.find(coming)->second.opacity, 0.9) << coming;
    }
    // Continue appears once, because the forward button is a single element rather than two fading
    // copies.
    EXPECT_EQ(drawn.count("Continue"), 1u);

    // Well past the transition: the old title is gone and Back is fully opaque.
    t.advance(1);
    drawn = drawnTexts();
    EXPECT_EQ(drawn.count("Welcome to Tarnu"), 0u);
    ASSERT_EQ(drawn.count("Back"), 1u);
    EXPECT_EQ(drawn.find("Back")->second.opacity, 1);
}

TEST_F(OnboardingTest, theContentIsAlwaysFourHundredTwentyByFourHundredEighty) {
    for (ui::Size window : {ui::Size{600, 600}, ui::Size{900, 700}}) {
        // A small and a large window both give the same fixed content size.
        t.resize(window);
        t.flush();
        const ui::Rect frame = t.frame(t.findType<app::OnboardingView>());
        EXPECT_EQ(frame.width(), 420);
        EXPECT_EQ(frame.height(), 480);
    }
}

} // namespace
