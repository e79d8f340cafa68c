/*
 * Tests how the view host routes pointer and key input and runs tasks. Hover tests log enter and
 * exit from nested rows and check that hover is recomputed when scrolling or a layout change moves
 * content under a pointer that has not moved, so a click then hits the row now under it. A
 * ModifierNode with its own InputHandler checks that the view taking a press keeps the drags and
 * the release. Focus tests check focusing by click, key routing from the focused view up through
 * its ancestors, and focus bound both ways to state. The last test checks a task's lifetime
 * against its id and visibility.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/dispatch/Task.h"
#include "platform/views/layout/ScrollView.h"
#include "platform/views/layout/Spacer.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

TEST(Hover, EnterAndExitFollowThePointerThroughNestedViews) {
    std::vector<std::string> log;
    // onTap with no action and a hover callback tracks only enter and exit, logging the name with
    // "+" or "-".
    auto tracked = [&](View v, std::string name) {
        return onTap(std::move(v), nullptr,
                     [&log, name](bool inside) { log.push_back(name + (inside ? "+" : "-")); });
    };
    // The padded outer view covers 0 to 70, with the inner box at 10 to 60; the plain box fills 70
    // to 120.
    TestHost t(HStack({.spacing = 0}, {tracked(tracked(Box().frame(50, 50), "inner").padding(10), "outer"),
                                       Box().frame(50, 70)}),
               {120, 70});
    // The inner view reports entering before its ancestor.
    t.moveMouse({35, 35});
    EXPECT_EQ(log, (std::vector<std::string>{"inner+", "outer+"}));
    t.moveMouse({5, 35}); // padding: still in the outer view
    EXPECT_EQ(log.back(), "inner-");
    t.moveMouse({100, 35});
    EXPECT_EQ(log.back(), "outer-");
    EXPECT_EQ(log.size(), 4u);
}

// A row that shows its delete button only while hovered, as the icon grid's cells do: 200 by
// 50 points, the button over its right 40 points.
class HoverRow final : public Component<HoverRow> {
  public:
    HoverRow(int index, std::vector<std::string>* log) : index_(index), log_(log) {}
    // The button gets a tap handler only while the row's hovered state is true, so a click reaches
    // it only after hover has been recomputed for that row.
    View body(Context& cx) const {
        auto hovered = cx.state<bool>("hovered", false);
        auto* log = log_;
        const std::string name = "row" + std::to_string(index_);
        View button =
            hovered.get()
                ? Box().frame(40, 50).onTapGesture([log, name] { log->push_back("delete " + name); })
                : View(Box().frame(40, 50));
        return HStack({.spacing = 0}, {Box().frame(160, 50), button})
            .onHover([hovered, log, name](bool inside) {
                hovered.set(inside);
                log->push_back(name + (inside ? "+" : "-"));
            });
    }
    // Equality looks only at index_, not at the log pointer.
    bool operator==(const HoverRow& other) const { return index_ == other.index_; }

  private:
    int index_;
    std::vector<std::string>* log_;
};

View hoverRows(std::vector<std::string>* log, int count = 20) {
    std::vector<View> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(HoverRow(i, log));
    // Twenty 50-point rows make 1000 points of content in a 200-point viewport.
    return ScrollView(VStack({.spacing = 0}, std::move(rows)));
}

TEST(HoverUnderAStillPointer, FollowsContentThatAScrollMovesUnderIt) {
    std::vector<std::string> log;
    TestHost t(hoverRows(&log), {200, 200});
    t.moveMouse({80, 25});
    ASSERT_EQ(log, (std::vector<std::string>{"row0+"}));
    log.clear();
    // Content y is the pointer's y plus the scrolled distance: 25 + 100 = 125 falls in row 2 (100
    // to 150). Scrolling back 50 gives 75, which is row 1.
    t.scroll({80, 25}, 0, -100); // two rows up: row 2 is under the pointer now
    EXPECT_EQ(log, (std::vector<std::string>{"row0-", "row2+"}));
    // Scrolling back brings the hover back, the pointer never having moved.
    log.clear();
    t.scroll({80, 25}, 0, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"row2-", "row1+"}));
}

TEST(HoverUnderAStillPointer, FollowsViewsThatALayoutChangeMoves) {
    std::vector<std::string> log;
    // Each body writes its current state binding here so the test can flip the header from
    // outside.
    auto header = std::make_shared<Binding<bool>>();
    class Probe final : public Component<Probe> {
      public:
        Probe(std::vector<std::string>* log, std::shared_ptr<Binding<bool>> out) : log_(log), out_(out) {}
        View body(Context& cx) const {
            auto tall = cx.state<bool>("tall", false);
            *out_ = tall.binding();
            // The header is 0 or 100 tall. At 0, row 2 spans 100 to 150, so y 125 is on it; at
            // 100, row 0 moves there.
            std::vector<View> rows{Box().frame(200, tall.get() ? 100 : 0)};
            for (int i = 0; i < 3; ++i)
                rows.push_back(HoverRow(i, log_));
            return VStack({.spacing = 0}, std::move(rows)).frame(200, 300, Alignment::top());
        }

      private:
        std::vector<std::string>* log_;
        std::shared_ptr<Binding<bool>> out_;
    };
    TestHost t(Probe(&log, header), {200, 300});
    t.moveMouse({80, 125});
    ASSERT_EQ(log, (std::vector<std::string>{"row2+"}));
    log.clear();
    header->set(true); // the rows move down by two rows' height
    t.flush();
    EXPECT_EQ(log, (std::vector<std::string>{"row2-", "row0+"}));
    // The header has no hover tracking, so only row 0's exit is logged.
    t.moveMouse({80, 20}); // over the header, which tracks nothing
    EXPECT_EQ(log.back(), "row0-");
    log.clear();
    header->set(false);
    t.flush();
    EXPECT_EQ(log, (std::vector<std::string>{"row0+"})) << "the first row came up under it";
}

TEST(HoverUnderAStillPointer, AClickAfterAScrollActsOnTheRowNowUnderThePointer) {
    std::vector<std::string> log;
    TestHost t(hoverRows(&log), {200, 200});
    const Point onButton{180, 25};
    t.moveMouse(onButton); // row 0 shows its button under the pointer
    // After scrolling 150, y 25 is content y 175, in row 3 (150 to 200), and x 180 lies on its
    // 40-point button.
    t.scroll(onButton, 0, -150);
    log.clear();
    t.mouseDown(onButton);
    t.mouseUp(onButton);
    t.flush();
    EXPECT_EQ(log, (std::vector<std::string>{"delete row3"}))
        << "the first click hits the button the row under the pointer shows";
}

// Records the location of the press, every drag and the release; returning true from pointerDown
// claims the pointer.
class DragHandler final : public InputHandler {
  public:
    std::vector<Point>* points = nullptr;
    bool pointerDown(const PointerEvent& e, Element&) override {
        points->push_back(e.location);
        return true;
    }
    void pointerDragged(const PointerEvent& e, Element&) override { points->push_back(e.location); }
    void pointerUp(const PointerEvent& e, Element&) override { points->push_back(e.location); }
};

class DragNode final : public ModifierNode {
  public:
    DragNode(View content, std::vector<Point>* points) : ModifierNode(std::move(content)), points_(points) {}
    // makeHandler creates the handler, and updateHandler gives it the node's points vector.
    std::shared_ptr<InputHandler> makeHandler() const override { return std::make_shared<DragHandler>(); }
    void updateHandler(InputHandler& h) const override { static_cast<DragHandler&>(h).points = points_; }

  private:
    std::vector<Point>* points_;
};

TEST(Pointer, TheViewThatTakesTheDownGetsTheDragsAndTheUpEvenOutsideIt) {
    std::vector<Point> points;
    int outerTaps = 0;
    TestHost t(onTap(VStack({View::make<DragNode>(Box().frame(40, 40), &points), Box().frame(40, 40)}),
                     [&] { ++outerTaps; }),
               {100, 100});
    const Rect box =
        t.frame(t.find([](const Element& e) { return dynamic_cast<const DragNode*>(&e.node()); }));
    // The drag ends 200 points past the box's centre, well outside the box and the 100-point host,
    // yet its events still reach the handler.
    t.drag({box.midX(), box.midY()}, {box.midX() + 200, box.midY() + 200}, 2);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points.back(), Point(box.midX() + 200, box.midY() + 200));
    EXPECT_EQ(outerTaps, 0) << "the inner handler took the pointer";
    // A click on the other box, which has no handler, reaches the outer tap.
    t.click(Point{50, 70});
    EXPECT_EQ(outerTaps, 1);
}

class Field final : public Component<Field> {
  public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    // The label gains "*" while focused. The key handler logs every key and handles only "x",
    // letting others pass to ancestors.
    View body(Context& cx) const {
        auto focused = cx.state<bool>("focused", false);
        auto* l = log;
        auto n = name;
        return Label(name + (focused.get() ? "*" : ""))
            .frame(80, 20)
            .onKeyPress([l, n](const KeyPress& press) {
                l->push_back(n + ":" + press.characters);
                return press.characters == "x" ? KeyPressResult::handled : KeyPressResult::ignored;
            })
            .focused(focused.binding())
            .accessibilityIdentifier(name);
    }
};

TEST(Focus, AClickFocusesAViewAndKeysGoToItThenToItsAncestors) {
    std::vector<std::string> log;
    TestHost t(VStack({Field{.name = "a", .log = &log}, Field{.name = "b", .log = &log}})
                   .onKeyPress([&](const KeyPress& p) {
                       log.push_back("stack:" + p.characters);
                       return KeyPressResult::handled;
                   }),
               {200, 100});
    // With nothing focused, no view gets the key, and key returns false.
    EXPECT_FALSE(t.key(keycode::a, "y")) << "nothing has focus";
    t.click(t.findIdentifier("b"));
    EXPECT_NE(t.findText("b*"), nullptr);
    EXPECT_TRUE(t.key(keycode::x, "x"));
    EXPECT_TRUE(t.key(keycode::z, "z"));
    // "x" stops at b; "z" is ignored by b and handled by the stack.
    EXPECT_EQ(log, (std::vector<std::string>{"b:x", "b:z", "stack:z"}));
    t.click(t.findIdentifier("a"));
    EXPECT_NE(t.findText("a*"), nullptr);
    EXPECT_NE(t.findText("b"), nullptr) << "the other view lost focus";
}

class FocusOwner final : public Component<FocusOwner> {
  public:
    // Each body stores its current focus binding here so the test can move focus from outside; the
    // constant binding is only the starting value.
    static inline Binding<std::optional<int>> exposed = Binding<std::optional<int>>::constant(std::nullopt);
    View body(Context& cx) const {
        auto focus = cx.state<std::optional<int>>("focus", std::nullopt);
        exposed = focus.binding();
        return VStack({Label(focus.get() ? std::to_string(*focus.get()) : "none"),
                       Box().frame(10, 10).focused<int>(focus.binding(), 1).accessibilityIdentifier("one"),
                       Box().frame(10, 10).focused<int>(focus.binding(), 2).accessibilityIdentifier("two")});
    }
};

TEST(Focus, StateMovesFocusAndFocusWritesState) {
    TestHost t(FocusOwner(), {100, 100});
    // Writing 2 into the state focuses the box bound to 2 once the host flushes.
    FocusOwner::exposed.set(2);
    t.flush();
    EXPECT_EQ(t.host().focusedElement(), t.findIdentifier("two")->child());
    // Clicking focuses the first box and writes 1 back into the state, which the label then shows.
    t.click(t.findIdentifier("one"));
    EXPECT_NE(t.findText("1"), nullptr);
    // Writing nullopt clears focus.
    FocusOwner::exposed.set(std::nullopt);
    t.flush();
    EXPECT_EQ(t.host().focusedElement(), nullptr);
}

TEST(Task, StartsAfterAppearingAndIsCancelledOnDisappearing) {
    std::optional<dispatch::Task> running;
    int runs = 0;
    // Each call builds the label only when shown, with a task keyed by id that counts its runs and
    // stores itself.
    auto make = [&](bool shown, int id) {
        return If(shown, Label("t").task(id, [&] {
            ++runs;
            running = dispatch::Task::current();
        }));
    };
    TestHost t(make(true, 1), {100, 100});
    // The task has already run once by the time the host is built.
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(running.has_value());
    auto first = *running;
    t.setRoot(make(true, 1));
    EXPECT_EQ(runs, 1) << "a rebuild with the same id keeps the task";
    // A new id cancels the first task and starts another.
    t.setRoot(make(true, 2));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(first.isCancelled());
    auto second = *running;
    // Hiding the view cancels the running task.
    t.setRoot(make(false, 2));
    EXPECT_TRUE(second.isCancelled());
}

} // namespace
