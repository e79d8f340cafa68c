/*
 * Tests platform services that run through replaceable hooks. OpenPanel asks an installed chooser
 * through the run loop, keeps only the answers its settings allow, builds name patterns from its
 * content types, and ends cancelled when the chooser gives nothing. UTType finds types by
 * extension, Workspace opens through an installed opener, and ColorSampler asks an installed
 * sampler or ends cancelled. VisualEffectView draws its material into a display list. Each test
 * that installs a hook sets it back to nullptr, so later tests start without one.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/Workspace.h"
#include "platform/appkit/panels/ColorSampler.h"
#include "platform/appkit/panels/OpenPanel.h"
#include "platform/appkit/views/VisualEffectView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <unistd.h>

using namespace appkit;
using foundation::URL;

namespace {

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "appkit-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer with a unique name and creates that
        // directory.
        path_ = ::mkdtemp(pattern.data());
    }
    // Removes the folder along with every file made in it.
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const {
        const std::string full = path_ + "/" + name;
        // Writes one byte so the file exists on disk, then returns its full path.
        std::ofstream(full) << "x";
        return full;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace

class OpenPanelTest : public AppKitTest {
  protected:
    void TearDown() override {
        // Clears the chooser so that no test inherits this one's.
        OpenPanel::setChooser(nullptr);
        AppKitTest::TearDown();
    }
};

TEST_F(OpenPanelTest, KeepsTheAllowedChoicesInOrderOnceTheChooserAnswers) {
    TemporaryFolder folder;
    const auto a = URL::fileURLWithPath(folder.file("a.icns"));
    const auto b = URL::fileURLWithPath(folder.file("B.ICNS"));
    const auto text = URL::fileURLWithPath(folder.file("notes.txt"));
    const auto directory = URL::fileURLWithPath(folder.path());
    const OpenPanel* seen = nullptr;
    // The chooser answers with two allowed icns files, one text file and the folder itself; seen
    // records which panel asked.
    OpenPanel::setChooser([&](const OpenPanel& panel) {
        seen = &panel;
        return std::vector<URL>{a, text, directory, b};
    });
    auto panel = OpenPanel::openPanel();
    panel->setAllowedContentTypes({*UTType::fromFilenameExtension("icns", UTType::data())});
    panel->setAllowsMultipleSelection(true);
    panel->setCanChooseDirectories(false);
    panel->setCanChooseFiles(true);
    panel->setMessage("Select one or more .icns files");
    panel->setPrompt("Add");
    // Each letter becomes a bracket of both cases, so a case-sensitive glob still matches the
    // extension in any case.
    EXPECT_EQ(panel->fileNamePatterns(), (std::vector<std::string>{"*.[iI][cC][nN][sS]"}));
    EXPECT_EQ(panel->acceptLabel(), "Add");
    std::vector<ModalResponse> responses;
    panel->begin([&](ModalResponse response) { responses.push_back(response); });
    EXPECT_TRUE(responses.empty()); // the answer comes back through the run loop
    EXPECT_TRUE(OpenPanel::isAnyPanelOpen());
    drain();
    EXPECT_FALSE(OpenPanel::isAnyPanelOpen());
    EXPECT_EQ(responses, (std::vector<ModalResponse>{ModalResponse::OK()}));
    EXPECT_EQ(seen, panel.get());
    // The text file fails the content type and the folder is refused with directories not
    // choosable; the rest keep the chooser's order.
    EXPECT_EQ(panel->urls(), (std::vector<URL>{a, b}));

    panel->setAllowsMultipleSelection(false);
    panel->begin([&](ModalResponse response) { responses.push_back(response); });
    drain();
    // With single selection, only the first allowed answer is kept.
    EXPECT_EQ(panel->urls(), (std::vector<URL>{a}));
    EXPECT_EQ(panel->url(), a);
}

// The chooser's filter is matched by name, with the glob rules both choosers follow: it lets
// every spelling of the extension through, as the content type does, and nothing else.
TEST_F(OpenPanelTest, TheChoosersFilterMatchesTheExtensionInAnyCase) {
    auto panel = OpenPanel::openPanel();
    panel->setAllowedContentTypes({*UTType::fromFilenameExtension("icns", UTType::data()),
                                   *UTType::fromFilenameExtension("a*b", UTType::data())});
    // The filter name keeps each extension as given, star included. The patterns must treat that
    // same star as a literal character.
    EXPECT_EQ(panel->fileNameFilterName(), "*.icns *.a*b");
    const auto patterns = panel->fileNamePatterns();
    auto shown = [&](const std::string& name) {
        return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
            // Flags 0 means no case folding, so any case-insensitive match must come from the
            // patterns themselves.
            return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
        });
    };
    for (const char* name : {"a.icns", "B.ICNS", "Mixed.Icns", "mIxEd.iCnS", "x.A*b"})
        EXPECT_TRUE(shown(name)) << name;
    // "a.icn" and "a.icnss" show that a pattern covers the whole extension; "x.aXb" shows that the
    // star in "a*b" matches only itself.
    for (const char* name : {"notes.txt", "icns.png", "a.icn", "a.icnss", "x.aXb"})
        EXPECT_FALSE(shown(name)) << name;
}

TEST_F(OpenPanelTest, CancelLeavesNoURLs) {
    // The chooser answers nullopt; the panel must then end cancelled and keep no URL.
    OpenPanel::setChooser([](const OpenPanel&) { return std::nullopt; });
    auto panel = OpenPanel::openPanel();
    std::optional<ModalResponse> response;
    panel->begin([&](ModalResponse answer) { response = answer; });
    drain();
    EXPECT_EQ(response, ModalResponse::cancel());
    EXPECT_TRUE(panel->urls().empty());
    EXPECT_FALSE(panel->url());
}

TEST(UTTypeTest, FileTypesByExtension) {
    auto icns = UTType::fromFilenameExtension("icns", UTType::data());
    ASSERT_TRUE(icns);
    EXPECT_EQ(icns->identifier, "com.apple.icns");
    EXPECT_TRUE(icns->conforms(UTType::data()));
    EXPECT_TRUE(icns->matchesFileName("Folder.ICNS"));
    EXPECT_FALSE(icns->matchesFileName("icns"));
    // A name needs something before the extension: the bare "icns" and the dot-file ".icns" both
    // fail.
    EXPECT_FALSE(icns->matchesFileName(".icns"));
    EXPECT_FALSE(UTType::fromFilenameExtension(""));
    // A leading dot is dropped from the extension.
    EXPECT_EQ(UTType::fromFilenameExtension(".xyz")->preferredFilenameExtension, "xyz");
}

TEST(WorkspaceTest, OpensThroughTheInstalledOpener) {
    std::vector<URL> opened;
    // The opener records each URL and reports success; it is reset to nullptr at the end.
    Workspace::shared().setOpener([&](const URL& url) {
        opened.push_back(url);
        return true;
    });
    const auto url = *URL::fromString("https://example.org/tarnu");
    EXPECT_TRUE(Workspace::shared().open(url));
    EXPECT_EQ(opened, (std::vector<URL>{url}));
    Workspace::shared().setOpener(nullptr);
}

using ColorSamplerTest = AppKitTest;

TEST_F(ColorSamplerTest, AsksTheInstalledSamplerAndEndsCancelledWithoutOne) {
    std::vector<std::optional<ui::RGBA>> results;
    ColorSampler sampler;
    // This sampler answers red at once, inside show, so results holds one entry before any drain.
    ColorSampler::setSampler([](ColorSampler::SelectionHandler handler) { handler(ui::RGBA{1, 0, 0, 1}); });
    sampler.show([&](std::optional<ui::RGBA> color) { results.push_back(color); });
    ColorSampler::setSampler(nullptr);
    // No display to read: the sampling ends cancelled, through the run loop.
    sampler.show([&](std::optional<ui::RGBA> color) { results.push_back(color); });
    ASSERT_EQ(results.size(), 1u);
    // Only the run loop delivers the cancelled result of the second show.
    drain();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], (ui::RGBA{1, 0, 0, 1}));
    EXPECT_FALSE(results[1]);
}

TEST(VisualEffectViewTest, DrawsItsMaterialAndTurnsOpaqueWhenInactive) {
    auto view = std::make_shared<VisualEffectView>(Rect{0, 0, 40, 30});
    view->setMaterial(VisualEffectView::Material::menu);
    view->setState(VisualEffectView::State::active);
    // Pins the numeric value of one Material case.
    EXPECT_EQ(static_cast<int>(VisualEffectView::Material::fullScreenUI), 15);
    // Either blending mode blurs what the window drew beneath the material.
    for (const auto mode :
         {VisualEffectView::BlendingMode::withinWindow, VisualEffectView::BlendingMode::behindWindow}) {
        view->setBlendingMode(mode);
        ui::DisplayList list;
        view->draw(list);
        // In either mode, one FillPath over the view's bounds with a translucent, blurred
        // MaterialPaint.
        ASSERT_EQ(list.commands.size(), 1u);
        const auto& fill = std::get<ui::dl::FillPath>(list.commands[0]);
        const auto& paint = std::get<ui::MaterialPaint>(fill.paint);
        EXPECT_LT(paint.tint.alpha, 0.9);
        EXPECT_GT(paint.blurRadius, 0);
        EXPECT_EQ(fill.path.boundingRect(), (Rect{0, 0, 40, 30}));
    }

    view->setState(VisualEffectView::State::inactive);
    ui::DisplayList inactive;
    view->draw(inactive);
    const auto& inactivePaint =
        std::get<ui::MaterialPaint>(std::get<ui::dl::FillPath>(inactive.commands[0]).paint);
    // Inactive, the tint is nearly opaque.
    EXPECT_GE(inactivePaint.tint.alpha, 0.96);
    // Following the window: a view outside any window shows inactive.
    view->setState(VisualEffectView::State::followsWindowActiveState);
    EXPECT_FALSE(view->appearsActive());
}
