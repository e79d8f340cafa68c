/*
 * Shared setup and helpers for the app screen tests. AppFixture points the data and config homes
 * and the bundle's resources into a temporary folder. It also installs callbacks in place of the
 * extension status probe, the workspace's URL opener and the open panel, recording what each was
 * asked, and its destructor puts each one back. RecordingPresenter, once set as a TestHost's
 * presentation host, keeps every sheet a view presents, and shown() gives those not yet dismissed.
 * The free functions query a TestHost: texts under an element, whether a text exists, a symbol's
 * drawn colour, and finishImageDecodes, which has to run before decoded icon images are checked.
 */
#pragma once
// What the screen tests share: a temporary home for the shared container and the login item,
// stand-ins for the system's answers (extension state, Full Disk Access, the settings URLs, the
// open panel) and a presenter that keeps the sheets a view asks for.
#include "app/IconManager.h"
#include "app/SystemStatus.h"
#include "platform/appkit/application/Workspace.h"
#include "platform/appkit/panels/OpenPanel.h"
#include "platform/dispatch/WorkerPool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/FinderSyncController.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/presentation/Sheet.h"
#include "tests/support/TemporaryFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// Holds the latest content and environment given by the view. dismiss only sets the flag, so the
// sheet stays in the presenter's list for later checks. closeFromSheet keeps the request's
// onDismissedByHost callback for a test to call.
struct RecordedSheet final : ui::PresentedSheet {
    ui::View content;
    ui::EnvironmentValues environment;
    std::function<void()> closeFromSheet;
    bool dismissed = false;
    void update(const ui::View& c, const ui::EnvironmentValues& e) override {
        content = c;
        environment = e;
    }
    void dismiss() override { dismissed = true; }
};

struct RecordingPresenter final : ui::PresentationHost {
    std::vector<std::shared_ptr<RecordedSheet>> sheets;
    // Returns the same object it records, so the view's later update and dismiss calls change the
    // recorded sheet.
    std::shared_ptr<ui::PresentedSheet> presentSheet(ui::SheetRequest request) override {
        auto sheet = std::make_shared<RecordedSheet>();
        sheet->content = request.content;
        sheet->environment = request.environment;
        sheet->closeFromSheet = request.onDismissedByHost;
        sheets.push_back(sheet);
        return sheet;
    }
    // Presentation order, without the dismissed ones.
    std::vector<std::shared_ptr<RecordedSheet>> shown() const {
        std::vector<std::shared_ptr<RecordedSheet>> open;
        for (const auto& sheet : sheets)
            if (!sheet->dismissed)
                open.push_back(sheet);
        return open;
    }
};

// Members are initialised in declaration order: temp comes first so both homes point inside it,
// and the original resource URL and status paths are read before the constructor body replaces
// them.
class AppFixture : public testing::Test {
  protected:
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", temp / "data"};
    testsupport::ScopedEnvironment configHome{"XDG_CONFIG_HOME", temp / "config"};
    std::optional<foundation::URL> originalResources = foundation::Bundle::main().resourceURL();
    app::SystemStatusPaths originalPaths = app::systemStatusPaths();

    // What the status probe answers, flipped by tests to stand for a change in the system
    // settings; extensionProbes counts each call.
    bool extensionEnabled = false;
    int extensionProbes = 0;
    std::vector<std::string> openedURLs;
    // Returned as the panel's choice on each call; it stays empty unless a test sets it.
    // panelMessages records each panel's message and prompt joined by a bar.
    std::optional<std::vector<foundation::URL>> panelAnswer;
    std::vector<std::string> panelMessages;

    AppFixture() {
        std::filesystem::create_directories(temp.path() / "Resources");
        foundation::Bundle::setMainResourceURL(foundation::URL::fileURLWithPath(temp / "Resources"));
        services::FinderSyncController::setStatusProbe([this] {
            ++extensionProbes;
            return extensionEnabled;
        });
        // The file is not created here, so the grant counts as missing until grantFullDiskAccess
        // writes it.
        app::systemStatusPaths().fullDiskAccessProbe = temp / "TCC.db";
        appkit::Workspace::shared().setOpener([this](const foundation::URL& url) {
            openedURLs.push_back(url.absoluteString());
            return true;
        });
        appkit::OpenPanel::setChooser([this](const appkit::OpenPanel& panel) {
            panelMessages.push_back(panel.message() + "|" + panel.prompt());
            return panelAnswer;
        });
    }
    ~AppFixture() override {
        foundation::Bundle::setMainResourceURL(originalResources);
        services::FinderSyncController::setStatusProbe(nullptr);
        app::systemStatusPaths() = originalPaths;
        appkit::Workspace::shared().setOpener(nullptr);
        appkit::OpenPanel::setChooser(nullptr);
    }

    void grantFullDiskAccess() const { testsupport::writeFile(temp / "TCC.db", "db"); }
    std::optional<foundation::UserDefaults> suite() const {
        return foundation::UserDefaults::suite(app::IconManager::appGroupIdentifier);
    }
    // The same folder IconManagerTests reaches under its data home; the library's shipped icons
    // and added files live here.
    std::filesystem::path iconsFolder() const {
        return temp.path() / "data/group-containers/group.pelmo.folder/Icons";
    }
};

// The texts shown under an element, in view order.
inline std::vector<std::string> textsIn(const ui::TestHost& t, const ui::Element* root = nullptr) {
    std::vector<std::string> texts;
    for (ui::Element* e : t.findAll([](const ui::Element& e) { return e.node().text().has_value(); })) {
        if (root) {
            bool inside = false;
            // The walk starts at the element itself, so the root's own text counts as inside. With
            // no root, every text is kept.
            for (const ui::Element* p = e; p; p = p->parent())
                inside = inside || p == root;
            if (!inside)
                continue;
        }
        texts.push_back(*e->node().text());
    }
    return texts;
}

inline bool hasText(const ui::TestHost& t, const std::string& text) {
    return t.findText(text) != nullptr;
}

// Draws, which starts the background decodes of the icon images shown, waits for them, and
// brings their results in from the main queue.
inline void finishImageDecodes(ui::TestHost& t) {
    // The drawing is thrown away and only starts the decodes. A failed wait of 10 seconds stops
    // this helper only, as an ASSERT does in a void function, so the calling test continues.
    t.displayList();
    ASSERT_TRUE(dispatch::WorkerPool::shared().waitUntilIdle(std::chrono::seconds(10)));
    // Runs the main queue, where the decode results are handed back to the views.
    t.flush();
}

} // namespace apptest

namespace apptest {

// The colour a symbol image is drawn in (none when it is not shown or not drawn in one colour).
inline std::optional<ui::RGBA> symbolColor(ui::TestHost& t, const std::string& name) {
    ui::Element* symbol = t.findSymbol(name);
    if (!symbol)
        return std::nullopt;
    // Takes the first DrawSymbol whose paint is a plain RGBA; any other paint gives nullopt.
    for (const ui::dl::Command& command : t.commandsOf(symbol))
        if (const auto* glyph = std::get_if<ui::dl::DrawSymbol>(&command))
            if (const auto* color = std::get_if<ui::RGBA>(&glyph->paint))
                return *color;
    return std::nullopt;
}

// Lets an optional from symbolColor be compared directly with a Color's resolved value.
inline ui::RGBA resolved(const ui::Color& color) {
    return color.resolve();
}

} // namespace apptest
