/*
 * Drives the sheet modifier through a fake presentation host. Presenter keeps a shown flag and a
 * revision counter in its own state, hands the shown binding to a shared Probe and counts
 * dismissals there; each tap raises the revision, so the sheet's text changes. FakeHost records
 * every sheet it is asked to present, and each FakeSheet records its latest content, environment
 * and update count, and whether it was dismissed. The fixture installs the fake host in SetUp, and
 * present() writes the binding and then flushes so the change reaches the host.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/views/presentation/Sheet.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

// Set to 7 on the presenter so a test can check that the sheet's content inherits the presenter's
// environment.
const EnvironmentKey<int> probeKey{"sheetProbe", 0};

/// What the presenting view exposes to the test.
struct Probe {
    Binding<bool> isPresented;
    int dismissals = 0;
};

class Presenter final : public Component<Presenter> {
  public:
    explicit Presenter(std::shared_ptr<Probe> probe) : probe_(std::move(probe)) {}
    View body(Context& cx) const {
        auto shown = cx.state<bool>("shown", false);
        auto revision = cx.state<int>("revision", 1);
        // Reassigned on each body run, so the probe always holds the binding of the current state.
        probe_->isPresented = shown.binding();
        auto probe = probe_;
        return Label("Base")
            .sheet(
                shown.binding(), [probe] { ++probe->dismissals; },
                Label("Sheet " + std::to_string(revision.get())))
            .onTapGesture([revision] { revision.set(revision.get() + 1); });
    }

  private:
    std::shared_ptr<Probe> probe_;
};

struct FakeSheet final : PresentedSheet {
    View content;
    EnvironmentValues environment;
    std::function<void()> closeFromSheet;
    int updates = 0;
    bool dismissed = false;
    void update(const View& c, const EnvironmentValues& e) override {
        content = c;
        environment = e;
        ++updates;
    }
    // Only records the request; a close started from the sheet's side goes through closeFromSheet
    // instead.
    void dismiss() override { dismissed = true; }
    std::string text() const { return content.node().text().value_or(""); }
};

struct FakeHost final : PresentationHost {
    std::vector<std::shared_ptr<FakeSheet>> sheets;
    std::shared_ptr<PresentedSheet> presentSheet(SheetRequest request) override {
        auto sheet = std::make_shared<FakeSheet>();
        sheet->content = request.content;
        sheet->environment = request.environment;
        // Kept so a test can act as the user closing the sheet from the host's side.
        sheet->closeFromSheet = request.onDismissedByHost;
        sheets.push_back(sheet);
        return sheet;
    }
};

struct SheetTest : ::testing::Test {
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    FakeHost presenter;
    TestHost t{Presenter(probe).environment(probeKey, 7), {200, 100}};
    void SetUp() override { t.host().setPresentationHost(&presenter); }
    // Flushing after the write lets the presenter rebuild and the sheet modifier present or
    // dismiss before the test checks.
    void present(bool value) {
        probe->isPresented.set(value);
        t.flush();
    }
};

} // namespace

TEST_F(SheetTest, FollowsTheBindingAndThePresentersUpdates) {
    t.flush();
    EXPECT_TRUE(presenter.sheets.empty());

    present(true);
    ASSERT_EQ(presenter.sheets.size(), 1u);
    auto sheet = presenter.sheets[0];
    EXPECT_EQ(sheet->text(), "Sheet 1");
    EXPECT_EQ(sheet->environment[probeKey], 7) << "the content inherits the presenter's environment";

    t.click(t.findText("Base")); // the presenter rebuilds with new sheet content
    EXPECT_EQ(sheet->text(), "Sheet 2");
    EXPECT_GE(sheet->updates, 1);
    EXPECT_EQ(presenter.sheets.size(), 1u) << "a shown sheet is not presented again";

    present(false);
    EXPECT_TRUE(sheet->dismissed);
    EXPECT_EQ(probe->dismissals, 1);

    present(true);
    ASSERT_EQ(presenter.sheets.size(), 2u);
    EXPECT_FALSE(presenter.sheets[1]->dismissed);
}

TEST_F(SheetTest, ClosingFromTheSheetWritesFalseAndCallsOnDismissOnce) {
    present(true);
    ASSERT_EQ(presenter.sheets.size(), 1u);
    presenter.sheets[0]->closeFromSheet();
    t.flush();
    EXPECT_FALSE(probe->isPresented.get());
    EXPECT_EQ(probe->dismissals, 1);
    EXPECT_FALSE(presenter.sheets[0]->dismissed) << "the host already closed it";
    presenter.sheets[0]->closeFromSheet(); // a late second report changes nothing
    t.flush();
    EXPECT_EQ(probe->dismissals, 1);
}

TEST_F(SheetTest, APresenterLeavingTheTreeClosesItsSheet) {
    present(true);
    ASSERT_EQ(presenter.sheets.size(), 1u);
    t.setRoot(Label("Elsewhere"));
    t.flush();
    EXPECT_TRUE(presenter.sheets[0]->dismissed);
    EXPECT_EQ(probe->dismissals, 1);
}

TEST(Sheet, WithoutAPresentationHostNothingIsShown) {
    auto probe = std::make_shared<Probe>();
    TestHost t(Presenter(probe), {200, 100});
    probe->isPresented.set(true);
    t.flush();
    EXPECT_NE(t.findText("Base"), nullptr);
    // Outside any presentation the default action reports that nothing is presented.
    EXPECT_FALSE(DismissAction().isPresented());
    DismissAction()(); // outside a presentation it does nothing
}
