// List rows: where a row stands in its list and selection, the corner radii of its fill and
// outline, the outline's form, what a row draws (highlight, hover fill, divider), and how its
// outline grows and thins with the kit animation.
#include "platform/views/controls/List.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "trellis/controls/TrellisListItem.h"
#include "trellis/foundation/ViewExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Look = TrellisListItemLook;
using Form = Look::OutlineForm;
using Radii = ui::RectangleCornerRadii;
using Item = TrellisListItem<std::string>;

std::optional<std::string> none() {
    return std::nullopt;
}

// Each case gives the element, firstItem and lastItem, then the expected isFirst, isLast,
// isSelected, startsSelectionRun and endsSelectionRun. With a, b and c selected and d not, a, b
// and c form one run. So c ends the run because d after it is unselected, and b neither starts nor
// ends it.
TEST(TrellisListItemPosition, RunPredicatesLookAtTheNeighboursAndAtFirstAndLastAtTheEnds) {
    const std::vector<std::string> items{"a", "b", "c", "d"};
    const ui::HashSet<std::string> sel{"a", "b", "c"};
    struct Case {
        std::string e;
        std::optional<std::string> first, last;
        bool isFirst, isLast, isSelected, starts, ends;
    };
    const std::vector<Case> cases{
        {"a", "a", "c", true, false, true, true, false},     // top of the run (first, named first)
        {"b", "a", "c", false, false, true, false, false},   // middle
        {"c", "a", "c", false, false, true, false, true},    // bottom of the run (d is not selected)
        {"d", "a", "c", false, true, false, false, false},   // last row: only lastItem decides, and it is c
        {"a", none(), "c", true, false, true, false, false}, // first row while firstItem is not yet known
        {"x", "x", "x", false, false, false, true, true}, // not in the array: firstItem and lastItem decide
    };
    for (const auto& c : cases) {
        // position takes the whole array and selection, the element, and the firstItem and
        // lastItem known so far. At the array's ends, the run flags come from those two optionals
        // rather than from a neighbour.
        const auto p = Item::position(items, sel, c.e, c.first, c.last);
        EXPECT_EQ(p.isFirst, c.isFirst) << c.e;
        EXPECT_EQ(p.isLast, c.isLast) << c.e;
        EXPECT_EQ(p.isSelected, c.isSelected) << c.e;
        EXPECT_EQ(p.startsSelectionRun, c.starts) << c.e;
        EXPECT_EQ(p.endsSelectionRun, c.ends) << c.e;
    }
    // An empty array: nothing holds.
    const auto empty = Item::position({}, sel, "a", "a", "a");
    EXPECT_FALSE(empty.isFirst || empty.isLast || empty.isSelected || empty.startsSelectionRun ||
                 empty.endsSelectionRun);
    // Equal elements share the index of the first one.
    const std::vector<std::string> twins{"a", "b", "a"};
    // The selection here is only "a", so index 0 is selected and its neighbour b is not.
    const auto second = Item::position(twins, {"a"}, "a", "a", "a");
    EXPECT_TRUE(second.isFirst && second.isLast);
    EXPECT_TRUE(second.startsSelectionRun); // index 0: firstItem
    EXPECT_TRUE(second.endsSelectionRun);   // b is not selected
}

// Builds a Position in its aggregate order: first, last, selected, starts run, ends run.
Look::Position pos(bool first, bool last, bool selected, bool starts, bool ends) {
    return {first, last, selected, starts, ends};
}

// With outer radius 12 and item radius 2, fill corners at a join between run rows drop to 0 so the
// rows meet square. The outline there keeps the item radius, because outlineForm leaves that edge
// undrawn. Rounded outer corners use 11 for the outline where the fill uses 12. The rounded flags
// only matter on a first or last row, as the unselected middle row with both flags set shows.
TEST(TrellisListItemLook, FillAndOutlineRadiiFollowTheTables) {
    const Radii outer = Radii::all(12), item = Radii::all(2);
    struct Case {
        const char* what;
        Look::Position p;
        bool roundedTop, roundedBottom;
        Radii fill, outline;
        Form form;
    };
    // Radii order: top leading, bottom leading, bottom trailing, top trailing.
    const std::vector<Case> cases{
        {"lone selected row", pos(false, false, true, true, true), false, false, item, item, Form::full},
        {"lone selected first row, rounded top", pos(true, false, true, true, true), true, false,
         Radii(12, 2, 2, 12), Radii(11, 2, 2, 11), Form::full},
        {"lone selected last row, rounded bottom", pos(false, true, true, true, true), false, true,
         Radii(2, 12, 12, 2), Radii(2, 11, 11, 2), Form::full},
        {"top of a run", pos(false, false, true, true, false), false, false, Radii(2, 0, 0, 2), item,
         Form::runTop},
        {"middle of a run", pos(false, false, true, false, false), false, false, Radii(0, 0, 0, 0), item,
         Form::sideRails},
        {"bottom of a run", pos(false, false, true, false, true), false, false, Radii(0, 2, 2, 0), item,
         Form::runBottom},
        {"first row, first of a run, rounded", pos(true, false, true, true, false), true, true,
         Radii(12, 0, 0, 12), Radii(11, 2, 2, 11), Form::runTop},
        {"first row not yet known as first selected", pos(true, false, true, false, false), false, false,
         Radii(0, 0, 0, 0), item, Form::sideRails},
        {"unselected row", pos(false, false, false, false, false), true, true, item, item, Form::none},
        {"unselected first and last row, rounded", pos(true, true, false, false, false), true, true, outer,
         Radii::all(11), Form::none},
    };
    for (const auto& c : cases) {
        // Fill, outline radii and form are checked together for each case, so a table row pins all
        // three at once.
        EXPECT_EQ(Look::fillRadii(c.p, c.roundedTop, c.roundedBottom, outer, item), c.fill) << c.what;
        EXPECT_EQ(Look::outlineRadii(c.p, c.roundedTop, c.roundedBottom, outer, item), c.outline) << c.what;
        EXPECT_EQ(Look::outlineForm(c.p), c.form) << c.what;
    }
}

// ---- what a row draws -----------------------------------------------------------------------

/// Draws a row's background alone at 200 by 50 and answers questions about it.
struct Drawn {
    ui::TestHost t;
    // The background is hosted on its own at 200 by 50 and flushed once, so the display list holds
    // only what the background draws.
    explicit Drawn(const Look::Background& look) : t(Look::background(look).frame(200, 50), {200, 50}) {
        t.flush();
    }
    // The list is copied on each call, which lets callers loop over it while other helpers read it
    // too.
    std::vector<ui::dl::Command> commands() { return t.displayList().commands; }
    // Counts StrokePath commands. Only the outline is stroked, so this is the number of outlines
    // drawn.
    int strokes() {
        int n = 0;
        for (const auto& c : commands())
            n += std::holds_alternative<ui::dl::StrokePath>(c);
        return n;
    }
    /// Whether some fill shows with this alpha once the layers around it are applied.
    bool fillsWithAlpha(double alpha) {
        // A stack of effective opacities with 1 at the base. For example, a fill of alpha 0.5
        // inside a layer of opacity 0.5 counts as 0.25.
        std::vector<double> layers{1};
        for (const auto& c : commands()) {
            // Layers multiply the opacity. Clips, transforms and masks push an unchanged copy so
            // each later Pop stays paired, and the base entry is never popped. Only solid RGBA
            // paints are compared, within 1e-6.
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&c))
                layers.push_back(layers.back() * layer->opacity);
            else if (std::holds_alternative<ui::dl::PushClip>(c) ||
                     std::holds_alternative<ui::dl::PushTransform>(c) ||
                     std::holds_alternative<ui::dl::PushMask>(c))
                layers.push_back(layers.back());
            else if (std::holds_alternative<ui::dl::Pop>(c) && layers.size() > 1)
                layers.pop_back();
            else if (const auto* f = std::get_if<ui::dl::FillPath>(&c))
                if (const auto* rgba = std::get_if<ui::RGBA>(&f->paint);
                    rgba && std::abs(rgba->alpha * layers.back() - alpha) < 1e-6)
                    return true;
        }
        return false;
    }
};

// A lone selected row at the animation's end values: full line width and full tint. isEnabled and
// hasDividers keep their defaults, which draw a divider, and later tests switch them off as
// needed.
Look::Background selectedLook() {
    Look::Background look;
    look.position = pos(false, false, true, true, true);
    look.lineWidth = Look::maxLineWidth;
    look.tintOpacity = Look::maxTintOpacity;
    look.cornerRadii = Radii::all(12);
    look.itemCornerRadii = Radii::all(2);
    return look;
}

// A full-form outline gives exactly one stroke. The divider is recognised as a fill at most 1 high
// whose bottom reaches y 49 or more of the 50-point row.
TEST(TrellisListItemLook, ASelectedRowStrokesItsOutlineOverAFaintTintAndADivider) {
    Drawn d(selectedLook());
    EXPECT_EQ(d.strokes(), 1);
    // The divider (a line along the bottom) and the outline: at least one fill of the tint.
    bool dividerAtBottom = false;
    for (const auto& c : d.commands())
        if (const auto* f = std::get_if<ui::dl::FillPath>(&c))
            if (f->path.boundingRect().height() <= 1 && f->path.boundingRect().maxY() >= 49)
                dividerAtBottom = true;
    EXPECT_TRUE(dividerAtBottom);

    // Setting isLast alone must remove every fill 1 point high or less, so no divider is drawn at
    // all.
    Look::Background last = selectedLook();
    last.position.isLast = true;
    Drawn noDivider(last);
    for (const auto& c : noDivider.commands()) {
        if (const auto* f = std::get_if<ui::dl::FillPath>(&c)) {
            EXPECT_GT(f->path.boundingRect().height(), 1) << "the last row has no divider";
        }
    }
}

// With dividers off, a disabled selected row must leave the display list completely empty: no
// tint, no outline and no hover fill.
TEST(TrellisListItemLook, ADisabledRowDrawsNoHighlightEvenWhenSelected) {
    Look::Background look = selectedLook();
    look.isEnabled = false;
    look.hasDividers = false;
    Drawn d(look);
    EXPECT_TRUE(d.commands().empty());
}

// The hover fill is recognised by its exact alpha, so the checks only say whether that particular
// fill is drawn. Tint 0 shows it, full tint removes it, and highlightOnHover false removes it even
// at tint 0.
TEST(TrellisListItemLook, HoverFillFadesAsTheSelectionTintGrows) {
    Look::Background look = selectedLook();
    look.hasDividers = false;
    look.position = pos(false, false, false, false, false);
    look.lineWidth = 0;
    look.tintOpacity = 0;
    look.isHovering = true;
    const double quaternary = ui::Color::labelOpacity(3) * 0.7;
    EXPECT_TRUE(Drawn(look).fillsWithAlpha(quaternary));
    look.tintOpacity = Look::maxTintOpacity; // fully selected: the hover fill is gone
    EXPECT_FALSE(Drawn(look).fillsWithAlpha(quaternary));
    look.tintOpacity = 0;
    look.highlightOnHover = false;
    EXPECT_FALSE(Drawn(look).fillsWithAlpha(quaternary));
}

// A run middle is not stroked. Its side rails are fills exactly maxLineWidth wide and the full 50
// high, one per side.
TEST(TrellisListItemLook, RunMiddlesDrawSideRailsOnly) {
    Look::Background look = selectedLook();
    look.hasDividers = false;
    look.position = pos(false, false, true, false, false);
    Drawn d(look);
    EXPECT_EQ(d.strokes(), 0);
    int rails = 0;
    for (const auto& c : d.commands())
        if (const auto* f = std::get_if<ui::dl::FillPath>(&c)) {
            const ui::Rect r = f->path.boundingRect();
            if (r.width() == Look::maxLineWidth && r.height() == 50)
                ++rails;
        }
    EXPECT_EQ(rails, 2);
}

} // namespace

// ---- the row's animated highlight ---------------------------------------------------------------

/// Three rows over their own items and selection; the test selects through `selection`.
class ThreeRows final : public ui::Component<ThreeRows> {
  public:
    // The shared binding is the test's way in: body writes its own selection binding into it on
    // each build.
    explicit ThreeRows(std::shared_ptr<ui::Binding<ui::HashSet<std::string>>> selection)
        : selection_(std::move(selection)) {}
    ui::View body(ui::Context& cx) const {
        auto items = cx.state<std::vector<std::string>>("items", {"a", "b", "c"});
        auto selection = cx.state<ui::HashSet<std::string>>("selection", {});
        *selection_ = selection.binding();
        ui::ViewList rows;
        // Each row gets a constant element and no firstItem or lastItem, with empty content. It is
        // framed 200 by 50 and given an id by its element so it keeps its identity across
        // rebuilds.
        for (const std::string& e : items.get())
            rows.push_back(
                ui::View(Item(items.binding(), selection.binding(), ui::Binding<std::string>::constant(e),
                              ui::Binding<std::optional<std::string>>::constant(none()),
                              ui::Binding<std::optional<std::string>>::constant(none()), false, false,
                              [](ui::Binding<std::string>) { return ui::View(ui::EmptyView()); }))
                    .frame(200, 50)
                    .id(e));
        // Zero spacing stacks the three rows into exactly the 150-point host height.
        return ui::VStack({.spacing = 0}, rows);
    }

  private:
    std::shared_ptr<ui::Binding<ui::HashSet<std::string>>> selection_;
};

TEST(TrellisListItem, TheOutlineGrowsFromNothingWithTheKitAnimation) {
    auto selection = std::make_shared<ui::Binding<ui::HashSet<std::string>>>(
        ui::Binding<ui::HashSet<std::string>>::constant({}));
    // A slow, linear kit animation shows the outline half grown after half its duration.
    ui::TestHost t(ui::View(ThreeRows(selection)).modifier(trellisAnimation(ui::Animation::linear(1.0))),
                   {200, 150});
    // Advancing 1.5 s lets the initial highlight animation finish before any stroke is counted.
    t.advance(1.5); // the rows' deferred first highlight has run
    // Reads every stroke's line width in display-list order. With one selected row, this is a
    // single outline.
    const auto strokeWidths = [&] {
        std::vector<ui::CGFloat> widths;
        for (const auto& c : t.displayList().commands)
            if (const auto* stroke = std::get_if<ui::dl::StrokePath>(&c))
                widths.push_back(stroke->style.lineWidth);
        return widths;
    };
    EXPECT_TRUE(strokeWidths().empty()) << "nothing selected, no outline";

    // Selecting b starts the outline from zero. After 0.5 s of the 1 s linear animation it is
    // 0.75, half of maxLineWidth; by 1.1 s it is complete.
    selection->set({"b"});
    t.flush();
    t.advance(0.5);
    EXPECT_EQ(strokeWidths(), (std::vector<ui::CGFloat>{0.75})) << "half way";
    t.advance(0.6);
    EXPECT_EQ(strokeWidths(), (std::vector<ui::CGFloat>{Look::maxLineWidth}));

    // Deselecting thins it linearly: after 0.25 s, 1.5 − 0.25 × 1.5 = 1.125.
    selection->set({});
    t.flush();
    t.advance(0.25);
    EXPECT_EQ(strokeWidths(), (std::vector<ui::CGFloat>{1.125})) << "and thins away the same way";
}
