/*
 * Tests for TrellisTextEditor, each hosted headlessly in a 300 by 300 TestHost: the minimum height
 * and text insets, growth as lines are typed, filling the offered height and scrolling when no
 * aspect-ratio content mode is set, and when the optional selection binding is bridged. The
 * fixture owns a plain string and an optional selection, and its bindings read and write those
 * members directly, so a test checks the result right after sending keys. TearDown clears any OS
 * version override so a version set in one test cannot carry into the next.
 */
#include "trellis/values/TrellisTextEditor.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/layout/ScrollView.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The editable leaf is the first element that exposes a text input snapshot.
ui::Element* editorLeaf(ui::TestHost& t) {
    return t.find([](const ui::Element& e) { return ui::textInputSnapshot(e).has_value(); });
}

// scrollStateOf takes a non-const element, hence the const_cast in the predicate; the first
// element with scroll state is the editor's outer scroll view.
ui::Element* scrollView(ui::TestHost& t) {
    return t.find(
        [](const ui::Element& e) { return ui::scrollStateOf(const_cast<ui::Element&>(e)) != nullptr; });
}

class TrellisTextEditorTest : public testing::Test {
  protected:
    void TearDown() override { foundation::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }
    std::string text;
    // Both bindings capture this, so every host built from them must not outlive the fixture.
    ui::Binding<std::string> textBinding{[this] { return text; },
                                         [this](std::string v) { text = std::move(v); }};
    std::optional<ui::TextSelection> selection;
    ui::Binding<std::optional<ui::TextSelection>> selectionBinding{
        [this] { return selection; }, [this](std::optional<ui::TextSelection> v) { selection = v; }};
};

TEST_F(TrellisTextEditorTest, AnEmptyEditorKeepsTheMinimumHeightAndInsetsItsText) {
    ui::TestHost t(TrellisTextEditor(textBinding), {300, 300});
    const ui::Rect area = t.frame(scrollView(t));
    const ui::Rect leaf = t.frame(editorLeaf(t));
    EXPECT_GE(area.height(), 30);
    // The top inset (14) and left inset (8) differ.
    EXPECT_EQ(leaf.minY() - area.minY(), 14) << "the first line starts 14 points down";
    EXPECT_EQ(leaf.minX() - area.minX(), 8) << "and the horizontal padding in";
}

TEST_F(TrellisTextEditorTest, TypedLinesGrowTheEditor) {
    text = "one";
    ui::TestHost t(TrellisTextEditor(textBinding), {300, 300});
    const ui::CGFloat before = t.frame(scrollView(t)).height();
    t.click(editorLeaf(t));
    // Moves the caret after "one", so each Return starts a new line at the end instead of
    // splitting the word.
    t.key(ui::keycode::end);
    for (int i = 0; i < 3; ++i) {
        t.key(ui::keycode::returnKey, "\r");
        t.key(0xffff, "x");
    }
    EXPECT_EQ(text, "one\nx\nx\nx");
    // Three added lines, each expected to add 15.6 points: 46.8 points taller, within 0.01.
    EXPECT_NEAR(t.frame(scrollView(t)).height() - before, 3 * 15.6, 0.01);
}

TEST_F(TrellisTextEditorTest, WithoutAFixedLookTheEditingAreaFillsTheOfferedHeightAndScrollsLongText) {
    // With no aspect-ratio content mode the box takes what its parent offers.
    text = "short";
    const auto unfixed = [&](ui::View v) {
        // An empty optional under this key removes the aspect-ratio content mode.
        return v.environment(Key_trellisAspectRatioContentMode, std::optional<ui::ContentMode>{});
    };
    ui::TestHost t(unfixed(TrellisTextEditor(textBinding)).frame(200, 200), {300, 300});
    EXPECT_EQ(t.frame(scrollView(t)).height(), 200);
    // The leaf fills the 200-point box minus 14 at the top and bottom: 200 - 28 = 172.
    EXPECT_EQ(t.frame(editorLeaf(t)).height(), 200 - 2 * 14) << "clicks anywhere in the box reach the editor";

    // One line of 40 characters plus 20 newlines gives 21 lines, more than 200 points of content,
    // so the frame stays 200 while the scroll content grows past it.
    text = std::string(40, 'a') + std::string(20, '\n') + "end";
    t.setRoot(unfixed(TrellisTextEditor(textBinding)).frame(200, 200));
    ui::Element* scroller = scrollView(t);
    EXPECT_EQ(t.frame(scroller).height(), 200);
    EXPECT_GT(ui::scrollStateOf(*scroller)->contentSize.height, 200)
        << "the whole editor scrolls in the outer view";
}

TEST_F(TrellisTextEditorTest, TheSelectionBindingIsBridgedOnlyWhenGivenAndFromMacOS15) {
    text = "hello";
    {
        ui::TestHost t(TrellisTextEditor(textBinding, selectionBinding), {300, 300});
        t.click(editorLeaf(t));
        t.key(ui::keycode::end);
        // End then Shift-Home selects the whole of "hello"; the binding receives it as {5, 0}.
        t.key(ui::keycode::home, {}, ui::ModifierFlags::shift());
        EXPECT_EQ(selection, (ui::TextSelection{5, 0}));
        // Writing the fixture's selection and re-rooting pushes it from the binding into the leaf.
        selection = ui::TextSelection::insertionPoint(2);
        t.setRoot(TrellisTextEditor(textBinding, selectionBinding));
        EXPECT_EQ(ui::textInputSnapshot(*editorLeaf(t))->selection, ui::TextSelection::insertionPoint(2));
    }
    {
        selection.reset();
        ui::TestHost t(TrellisTextEditor(textBinding), {300, 300});
        t.click(editorLeaf(t));
        // Command-A changes the leaf's selection, but with no binding nothing reaches the fixture,
        // which stays nullopt.
        t.key(ui::keycode::a, "a", ui::ModifierFlags::command());
        EXPECT_EQ(selection, std::nullopt) << "no binding: selection changes are dropped";
    }
    {
        // The reported version 14.0.0 makes the editor ignore the binding: the {0, 5} selection is
        // not applied, and moving the caret does not write back.
        foundation::ProcessInfo::setOperatingSystemVersionForTesting(
            foundation::OperatingSystemVersion{14, 0, 0});
        selection = ui::TextSelection{0, 5};
        ui::TestHost t(TrellisTextEditor(textBinding, selectionBinding), {300, 300});
        EXPECT_TRUE(ui::textInputSnapshot(*editorLeaf(t))->selection.isInsertionPoint())
            << "macOS 14 ignores the binding";
        t.click(editorLeaf(t));
        t.key(ui::keycode::home);
        EXPECT_EQ(selection, (ui::TextSelection{0, 5}));
    }
}

} // namespace
