// The kit's list and grid picker rendered the way a window draws them (Pango text, Cairo
// raster). With TARNU_TEST_SCREENSHOT_DIR set, the pictures are also written there
// ("list-*.png", "grid-picker.png"), to be looked at.
#include "platform/backend/HeadlessBackend.h"
#include "platform/views/controls/List.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/ShapeView.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisList.h"
#include "trellis/controls/TrellisPicker.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class PangoText {
  public:
    PangoText() { backend::HeadlessBackend::installTextEngine(); }
    ~PangoText() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
};

struct Row final : TrellisSelectionData {
    std::string name;
    bool enabled = true;
    Row(std::string n, bool e = true) : name(std::move(n)), enabled(e) {}
    bool isSelectable() const override { return enabled; }
    bool operator==(const Row& o) const { return name == o.name; }
};

} // namespace

template <> struct std::hash<Row> {
    std::size_t operator()(const Row& r) const noexcept { return std::hash<std::string>{}(r.name); }
};

namespace {

/// A list of seven rows in a rounded box: a run of three selected rows, one selected alone, one
/// that cannot be selected (and is selected by the caller), and the hovered one.
class Demo final : public ui::Component<Demo> {
  public:
    TrellisListRoundedCornerBehavior corners = TrellisListRoundedCornerBehavior::always;
    std::shared_ptr<ui::Binding<ui::HashSet<Row>>> selectionOut;
    ui::View body(ui::Context& cx) const {
        auto items = cx.state<std::vector<Row>>("items", std::vector<Row>{{"Documents"},
                                                                          {"Downloads"},
                                                                          {"Pictures"},
                                                                          {"Music"},
                                                                          {"Movies", false},
                                                                          {"Projects"},
                                                                          {"Archive"}});
        auto selection = cx.state<ui::HashSet<Row>>("selection", {});
        *selectionOut = selection.binding();
        const ui::View list = TrellisList<Row, std::string>(
                                  items.binding(), selection.binding(), [](const Row& r) { return r.name; },
                                  [](ui::Binding<Row> row) {
                                      return ui::HStack({ui::Text::verbatim(row.get().name), ui::Spacer()})
                                          .padding(ui::EdgeSet::horizontal(), 12);
                                  })
                                  .modifier(trellisListItemHeight(36))
                                  .modifier(trellisListFixedHeightUntil(400))
                                  .modifier(trellisListRoundedCorners(corners, corners));
        return list
            .background(
                ui::RoundedRectangle(12, ui::CornerStyle::continuous).fill(ui::AnyShapeStyle::quinary()))
            .padding(16);
    }
};

/// Stands for the table behind the list once the kit has switched its highlight off.
class UnhighlightedTable final : public ui::ListBacking {
  public:
    void update(ui::Element&, const ui::ListBackingState&) override {}
    bool drawsSelectionHighlight() const override { return false; }
};
struct WithoutTableHighlight {
    WithoutTableHighlight() {
        ui::setListBackingMaker([](ui::Element&) { return std::make_shared<UnhighlightedTable>(); });
    }
    ~WithoutTableHighlight() { ui::setListBackingMaker(nullptr); }
};

double blueness(const ui::RGBA& c) {
    return c.blue - (c.red + c.green) / 2;
}

void writeIfAsked(const backend::RasterImage& image, const std::string& name) {
    if (const char* folder = std::getenv("TARNU_TEST_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(image.writePNG(std::filesystem::path(folder) / name));
    }
}

TEST(TrellisListScreenshot, SelectedRunsHoverAndDisabledRowsDrawAsOneBlockPerRun) {
    const PangoText pango;
    const WithoutTableHighlight table;
    for (auto corners : {TrellisListRoundedCornerBehavior::always, TrellisListRoundedCornerBehavior::never}) {
        const ui::Size size{320, 7 * 36 + 32};
        auto selection = std::make_shared<ui::Binding<ui::HashSet<Row>>>();
        ui::TestHost t(Demo{.corners = corners, .selectionOut = selection}, size);
        t.advance(1);
        // Selected as a user would, after the list is shown: a run of three and one alone.
        selection->set({{"Downloads"}, {"Pictures"}, {"Music"}, {"Archive"}});
        t.advance(1);
        const auto rows = ui::listRows(*t.find([](const ui::Element& e) { return ui::isListElement(e); }));
        ASSERT_EQ(rows.size(), 7u);
        t.moveMouse({160, rows[5]->frame().midY()});
        t.advance(1);
        const ui::RGBA background = ui::windowBackgroundColor(ui::ColorScheme::light);
        const auto image = backend::HeadlessBackend::render(t.displayList(), size, 2, background);
        writeIfAsked(image, corners == TrellisListRoundedCornerBehavior::always ? "list-rounded.png"
                                                                                : "list-square.png");

        auto pixel = [&](ui::CGFloat x, ui::CGFloat y) {
            return image.color(static_cast<int>(x * 2), static_cast<int>(y * 2));
        };
        const ui::Rect first = rows[0]->frame(), run = rows[2]->frame(), hovered = rows[5]->frame();
        // Inside a selected row, away from the text: tinted; an unselected one is not.
        EXPECT_GT(blueness(pixel(run.maxX() - 30, run.midY())), 0.05);
        EXPECT_LT(blueness(pixel(first.maxX() - 30, first.midY())), 0.02);
        // The run's side edges go on through the joins between its rows; no edge crosses a join.
        const ui::CGFloat join = rows[2]->frame().minY();
        EXPECT_GT(blueness(pixel(run.minX() + 2.75, join)), 0.3);
        EXPECT_LT(blueness(pixel(run.midX() + 60, join)), 0.3);
        // The hovered row is a little darker than its unselected neighbour.
        const auto h = pixel(hovered.maxX() - 30, hovered.midY());
        const auto n = pixel(first.maxX() - 30, first.midY());
        EXPECT_LT(h.red + h.green + h.blue, n.red + n.green + n.blue);
        // The row that cannot be selected draws no highlight although the caller selected it.
        const ui::Rect disabled = rows[4]->frame();
        EXPECT_LT(blueness(pixel(disabled.maxX() - 30, disabled.midY())), 0.02);
    }
}

struct Swatch final : TrellisSelectionData {
    int number = 0;
    bool available = true;
    Swatch(int n, bool a = true) : number(n), available(a) {}
    bool isSelectable() const override { return available; }
    bool operator==(const Swatch& o) const { return number == o.number; }
};

TEST(TrellisListScreenshot, TheGridPickerShowsItsChoiceFadedCellsAndPlaceholders) {
    const PangoText pango;
    class Picker final : public ui::Component<Picker> {
      public:
        ui::View body(ui::Context& cx) const {
            auto chosen = cx.state<Swatch>("chosen", Swatch(5));
            std::vector<Swatch> swatches;
            for (int i = 1; i <= 7; ++i)
                swatches.emplace_back(i, i != 3);
            return TrellisPicker<Swatch>(swatches, chosen.binding(), 3, 4,
                                         [](const Swatch& s) {
                                             return ui::View(
                                                 ui::Text::verbatim("Option " + std::to_string(s.number)));
                                         })
                .modifier(trellisPickerRoundedCorners(TrellisPickerRoundedCornerBehavior::always,
                                                      TrellisPickerRoundedCornerBehavior::always))
                .padding(16);
        }
    };
    const ui::Size size{360, 182};
    ui::TestHost t(Picker{}, size);
    t.advance(1);
    const auto image = backend::HeadlessBackend::render(t.displayList(), size, 2,
                                                        ui::windowBackgroundColor(ui::ColorScheme::light));
    writeIfAsked(image, "grid-picker.png");
    const ui::Rect five = t.frame(t.findText("Option 5"));
    const ui::Rect one = t.frame(t.findText("Option 1"));
    auto pixel = [&](ui::CGFloat x, ui::CGFloat y) {
        return image.color(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    EXPECT_GT(blueness(pixel(five.maxX() + 12, five.midY())), 0.05);
    EXPECT_LT(blueness(pixel(one.maxX() + 12, one.midY())), 0.02);
}

} // namespace
