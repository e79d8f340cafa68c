/*
 * Tests the settings shell, made up of three parts. The first is SettingsTab's three cases with
 * their titles, symbols, badges and raw-value parsing. The second is ContentView's sidebar, header
 * and page switching, with the onboarding sheet on first launch. SettingsShellTest hosts
 * ContentView with a RecordingPresenter attached before the root is set, and reads sidebar rows,
 * the header title and the badge fill. The third is the app's window scene. WindowSceneTest runs
 * under virtual time with no backend and no screens, closing every window before and after each
 * test. It checks the window's sizes and that the main containers stay inside the window at every
 * allowed size.
 */
#include "AppTestSupport.h"

#include "app/ContentView.h"
#include "app/GeneralSettingsView.h"
#include "app/IconsSettingsView.h"
#include "app/MoreSettingsView.h"
#include "app/OnboardingView.h"
#include "app/SettingsTab.h"
#include "app/folderApp.h"
#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/views/drawing/Shapes.h"
#include "trellis/containers/TrellisDividedStack.h"
#include "trellis/containers/TrellisPane.h"
#include "trellis/containers/TrellisSidebar.h"
#include "trellis/containers/TrellisSidebarTab.h"

#include <functional>
#include <typeindex>
#include <typeinfo>

using namespace apptest;
using app::SettingsTab;

namespace {

TEST(SettingsTabTests, threeTabsWithTheirTitlesSymbolsAndBadges) {
    struct Case {
        SettingsTab tab;
        const char* title;
        const char* symbol;
        ui::Color badge;
    };
    // Listed in allCases order, since each is compared by index.
    const std::vector<Case> cases{{SettingsTab::general(), "General", "gearshape.fill", ui::Color::gray()},
                                  {SettingsTab::icons(), "Icons", "photo.on.rectangle", ui::Color::blue()},
                                  {SettingsTab::more(), "More", "ellipsis", ui::Color::gray()}};
    ASSERT_EQ(SettingsTab::allCases().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(SettingsTab::allCases()[i], c.tab);
        // The raw value, id and title are all the same display string.
        EXPECT_EQ(c.tab.rawValue(), c.title);
        EXPECT_EQ(c.tab.id(), c.title);
        EXPECT_EQ(c.tab.title(), c.title);
        EXPECT_EQ(c.tab.symbolName(), c.symbol);
        EXPECT_EQ(c.tab.image().content().symbolName, c.symbol);
        EXPECT_EQ(c.tab.badgeColor(), c.badge);
        EXPECT_FALSE(c.tab.hasIndicator());
        EXPECT_EQ(SettingsTab::fromRawValue(c.title), c.tab);
    }
    // Parsing is an exact match: no case folding and no trimming, and an empty string yields
    // nothing.
    for (const char* other : {"general", "ICONS", "", "More "})
        EXPECT_EQ(SettingsTab::fromRawValue(other), std::nullopt) << other;
}

class SettingsShellTest : public AppFixture {
  protected:
    RecordingPresenter presenter;
    std::shared_ptr<app::UpdaterController> controller = std::make_shared<app::UpdaterController>();
    std::unique_ptr<ui::TestHost> t;

    void show() {
        // The host starts empty so the presenter is attached before ContentView builds, and the
        // onboarding sheet it may present on first build is recorded.
        t = std::make_unique<ui::TestHost>(ui::View(), ui::Size{650, 500});
        t->host().setPresentationHost(&presenter);
        t->setRoot(ui::View(app::ContentView()).environmentObject(controller));
        t->flush();
    }
    std::vector<ui::Element*> tabRows() const {
        // One element per tab, in sidebar order: General, Icons, More.
        return t->findAllOfType(typeid(TrellisSidebarTab<SettingsTab>));
    }
    // The header's title (the sidebar's rows hold the same words, so they cannot stand for it).
    std::vector<std::string> headerTitle() const { return textsIn(*t, t->findIdentifier("pane-title")); }
    // The fill of the header's badge.
    std::optional<ui::RGBA> badgeFill() {
        // Returns the first fill with a plain RGBA paint in the badge's commands.
        for (const ui::dl::Command& command : t->commandsOf(t->findIdentifier("pane-badge")))
            if (const auto* fill = std::get_if<ui::dl::FillPath>(&command))
                if (const auto* color = std::get_if<ui::RGBA>(&fill->paint))
                    return *color;
        return std::nullopt;
    }
};

TEST_F(SettingsShellTest, opensOnGeneralWithTheThreeTabsAndTheOnboardingOnFirstLaunch) {
    show();
    const auto rows = tabRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(textsIn(*t, rows[0]), std::vector<std::string>{"General"});
    EXPECT_EQ(textsIn(*t, rows[1]), std::vector<std::string>{"Icons"});
    EXPECT_EQ(textsIn(*t, rows[2]), std::vector<std::string>{"More"});
    EXPECT_NE(t->findType<app::GeneralSettingsView>(), nullptr);
    // Gray is General's badge colour.
    EXPECT_EQ(badgeFill(), resolved(ui::Color::gray()));

    auto open = presenter.shown();
    ASSERT_EQ(open.size(), 1u);
    // The sheet content is hosted at 420 by 480, the onboarding content's fixed size.
    ui::TestHost sheet(open.front()->content, {420, 480});
    sheet.flush();
    EXPECT_NE(sheet.findType<app::OnboardingView>(), nullptr);
    EXPECT_TRUE(hasText(sheet, "Welcome to Tarnu"));
}

TEST_F(SettingsShellTest, afterTheOnboardingWasFinishedNoSheetIsShown) {
    suite()->set(true, "tarnu_onboarding_completed");
    show();
    // The presenter's sheets list is empty, so no sheet was ever presented.
    EXPECT_TRUE(presenter.sheets.empty());
}

TEST_F(SettingsShellTest, finishingTheOnboardingClosesTheSheet) {
    show();
    auto open = presenter.shown();
    ASSERT_EQ(open.size(), 1u);
    ui::TestHost sheet(open.front()->content, {420, 480});
    // Four presses go through the steps and the fifth is Get Started. Each round flushes and
    // advances half a second so the next button exists and the transition has finished.
    for (int step = 0; step < 5; ++step) {
        sheet.flush();
        sheet.click(sheet.findIdentifier("onboarding-next"));
        sheet.advance(0.5);
    }
    // The main host is flushed so the sheet's dismissal is reflected in the presenter.
    t->flush();
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_TRUE(app::isOnboardingCompleted());
    EXPECT_NE(t->findType<app::GeneralSettingsView>(), nullptr); // the tab did not change
}

TEST_F(SettingsShellTest, choosingATabShowsItsPageUnderItsHeaderWithFreshState) {
    suite()->set(true, "tarnu_onboarding_completed");
    show();
    struct Case {
        std::size_t row;
        const std::type_info& page;
        const char* title;
        ui::Color badge;
    };
    // The order starts from General, which is already shown, so every click in the sequence moves
    // to a different tab, ending back on General.
    for (const Case& c : {Case{1, typeid(app::IconsSettingsView), "Icons", ui::Color::blue()},
                          Case{2, typeid(app::MoreSettingsView), "More", ui::Color::gray()},
                          Case{0, typeid(app::GeneralSettingsView), "General", ui::Color::gray()}}) {
        t->click(tabRows()[c.row]);
        t->flush();
        EXPECT_FALSE(t->findAllOfType(c.page).empty()) << c.title;
        EXPECT_EQ(badgeFill(), resolved(c.badge)) << c.title;
        EXPECT_EQ(headerTitle(), std::vector<std::string>{c.title});
    }
    // The Icons page loads the library each time it is chosen.
    t->click(tabRows()[1]);
    t->flush();
    // The icons folder starts empty.
    EXPECT_TRUE(hasText(*t, "0 icons available"));
    testsupport::writeFile(iconsFolder() / "Late.icns", "x");
    t->click(tabRows()[0]);
    t->flush();
    // Leaving Icons and choosing it again rebuilds the page, which re-reads the folder and counts
    // the file written in between.
    t->click(tabRows()[1]);
    t->flush();
    EXPECT_TRUE(hasText(*t, "1 icons available"));
}

class WindowSceneTest : public AppFixture {
  protected:
    dispatch::VirtualTimeScope time;
    WindowSceneTest() {
        // No backend, no screens and no leftover windows, so each scene opens from a known state;
        // the flag keeps the onboarding sheet away.
        appkit::setBackend(nullptr);
        appkit::Screen::setScreens({});
        appkit::Application::shared().closeAllWindows();
        suite()->set(true, "tarnu_onboarding_completed");
    }
    ~WindowSceneTest() override {
        appkit::Application::shared().closeAllWindows();
        // Drains work queued by closing the windows before the next test starts.
        dispatch::RunLoop::main().runUntilIdle();
    }
};

TEST_F(WindowSceneTest, theSceneIsOneUntitledWindowOfSixFiftyByFiveHundredThatKeepsItsMinimum) {
    // The extension tool path points at a file that does not exist in the temp folder.
    app::folderApp application(app::ExtensionTool{foundation::URL::fileURLWithPath(temp / "no-tool"), {}});
    appkit::WindowScene& scene = application.buildScene();
    // buildScene() returns the same scene on every call.
    EXPECT_EQ(&scene, &application.buildScene());
    EXPECT_EQ(scene.identifier(), "main");
    EXPECT_EQ(scene.title(), "Folder");
    EXPECT_EQ(scene.style(), appkit::WindowStyle::hiddenTitleBar);
    EXPECT_EQ(scene.resizability(), appkit::WindowResizability::contentSize);

    auto window = scene.open();
    dispatch::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(window);
    // Converting the frame to its content rect removes the window decorations, leaving the 650 by
    // 500 default size.
    const ui::Rect content = window->contentRectForFrameRect(window->frame());
    EXPECT_EQ(content.size, (ui::Size{650, 500}));
    EXPECT_EQ(window->contentMinSize(), (ui::Size{600, 450}));
    EXPECT_EQ(scene.open(), window); // asking again brings the same window
    EXPECT_TRUE(window->isVisible());
}

// The elements under `root` made for a view of `type`.
std::vector<const ui::Element*> elementsOfType(const ui::Element& root, const std::type_info& type) {
    std::vector<const ui::Element*> found;
    // A std::function lets the lambda call itself. The walk visits a node before its children, so
    // the root's match comes first.
    std::function<void(const ui::Element&)> visit = [&](const ui::Element& element) {
        if (element.node().viewType() == std::type_index(type))
            found.push_back(&element);
        for (const auto& child : element.children())
            visit(*child);
    };
    visit(root);
    return found;
}

TEST_F(WindowSceneTest, atEverySizeTheWindowAllowsThePagesLieWithinItAndReachItsTopEdge) {
    app::folderApp application(app::ExtensionTool{foundation::URL::fileURLWithPath(temp / "no-tool"), {}});
    for (const SettingsTab& tab : SettingsTab::allCases()) {
        // The tab is captured by value, so each scene's builder keeps its own tab.
        appkit::WindowScene scene("Folder", "main", [&, tab] {
            return ui::View(app::ContentView(tab)).environmentObject(application.sharedUpdaterController());
        });
        scene.windowResizability(appkit::WindowResizability::contentSize)
            .windowStyle(appkit::WindowStyle::hiddenTitleBar)
            .defaultSize({650, 500});
        auto window = scene.open();
        // The content's minimum of 600 by 450 is the window's.
        const ui::Size smallest = window->constrainFrameSize({0, 0});
        EXPECT_EQ(smallest, (ui::Size{600, 450})) << tab.rawValue();
        // Sizes checked: the minimum, slightly taller, the default and a large window.
        for (const ui::Size size : {smallest, ui::Size{600, 470}, ui::Size{650, 500}, ui::Size{900, 700}}) {
            window->setFrame({window->frame().origin, size}, true);
            dispatch::RunLoop::main().runUntilIdle();
            // Running the loop and then displaying makes sure layout has finished before frames
            // are read.
            window->displayIfNeeded();
            const ui::Element* root = scene.hostingView()->host().rootElement();
            ASSERT_NE(root, nullptr);
            const ui::Rect bounds{0, 0, size.width, size.height};
            for (const auto* type :
                 {&typeid(TrellisDividedStack), &typeid(TrellisSidebar), &typeid(TrellisPane)}) {
                const auto elements = elementsOfType(*root, *type);
                ASSERT_FALSE(elements.empty()) << type->name();
                for (const ui::Element* element : elements) {
                    const ui::Rect frame = element->frame();
                    EXPECT_TRUE(frame.minX() >= bounds.minX() && frame.minY() >= bounds.minY() &&
                                frame.maxX() <= bounds.maxX() && frame.maxY() <= bounds.maxY())
                        << tab.rawValue() << " at " << size.width << "x" << size.height << ": "
                        << type->name() << " spans x " << frame.minX() << " to " << frame.maxX() << ", y "
                        << frame.minY() << " to " << frame.maxY();
                }
            }
            // The stack reaches the top edge, under the hidden title bar, and fills the window.
            const ui::Element* stack = elementsOfType(*root, typeid(TrellisDividedStack)).front();
            EXPECT_EQ(stack->frame().minY(), 0)
                << tab.rawValue() << " at " << size.width << "x" << size.height;
            EXPECT_EQ(stack->frame().maxY(), size.height)
                << tab.rawValue() << " at " << size.width << "x" << size.height;
            // The sidebar keeps its 200 points and the pane takes the rest, past the divider.
            const ui::Element* pane = elementsOfType(*root, typeid(TrellisPane)).front();
            // The pane's width is the window width minus the 200-point sidebar and a 1-point
            // divider; for example, 650 gives 449.
            EXPECT_EQ(pane->frame().width(), size.width - 201)
                << tab.rawValue() << " at " << size.width << "x" << size.height;
        }
        // Closed before the next tab's scene opens, so only one window exists at a time.
        window->close();
    }
}

} // namespace
