/*
 * Lays out the kit's text box: the platform editor, given the selection binding only where the
 * system check passes, padded and made at least as tall as the visible area, inside a vertical
 * scroll view with the kit's hover styling. The scroll view's measured size is kept in state and
 * read on the next evaluation to set that height.
 */
#include "trellis/values/TrellisTextEditor.h"

#include "platform/foundation/ProcessInfo.h"
#include "platform/views/controls/TextEditor.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/layout/ScrollView.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/TrellisHoverableModifier.h"

#include <algorithm>

namespace {

// Applied above and below, so it is taken twice from the height the editor must fill.
constexpr ui::CGFloat verticalPadding = 14;

// Text selections reach the editor from macOS 15 on.
bool editorTakesSelection() {
    return foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(15);
}

} // namespace

// The selection is a constant binding to no selection, so the editor never receives a live one.
TrellisTextEditor::TrellisTextEditor(ui::Binding<std::string> text)
    : text_(std::move(text)),
      selection_(ui::Binding<std::optional<ui::TextSelection>>::constant(std::nullopt)) {}

TrellisTextEditor::TrellisTextEditor(ui::Binding<std::string> text,
                                     ui::Binding<std::optional<ui::TextSelection>> selection)
    : text_(std::move(text)), selection_(std::move(selection)) {}

ui::View TrellisTextEditor::body(ui::Context& cx) const {
    const ui::Font font = cx.environment(ui::env::font);
    const ui::CGFloat minHeight = cx.environment(Key_trellisMinHeight);
    const ui::CGFloat horizontalPadding = cx.environment(Key_trellisHorizontalPadding);
    const auto containerSize = cx.state<ui::Size>("containerSize", ui::Size{0, 0});

    // Before the first size report the stored height is 0 and minHeight decides; after it the
    // larger value wins. Example: minHeight 80 and a box 200 tall give an area of 200, and the
    // editor is told 200 − 2·14 = 172.
    const ui::CGFloat areaHeight = std::max(minHeight, containerSize.get().height);
    const ui::View editor = editorTakesSelection() ? ui::View(ui::TextEditor(text_, selection_))
                                                   : ui::View(ui::TextEditor(text_));
    // The scroll view offers no height, so the editor is told the height to fill itself: the
    // area less the vertical padding.
    const ui::View content = editor
                                 .environment(ui::env::textEditorMinimumHeight,
                                              std::max<ui::CGFloat>(0, areaHeight - 2 * verticalPadding))
                                 .padding(ui::EdgeSet::horizontal(), horizontalPadding)
                                 .padding(ui::EdgeSet::vertical(), verticalPadding)
                                 .frame({.minHeight = areaHeight});
    // The size is recorded from the scroll view itself, so the content's minimum height follows
    // the visible box one pass later.
    return ui::ScrollView({.axes = ui::ScrollAxes::verticalOnly(), .showsIndicators = true}, content)
        .font(font)
        .modifier(TrellisHoverableModifier(false, ui::Color::clear(), ui::AnyShapeStyle::quinary(),
                                           ui::AnyShapeStyle::quinary()))
        .onSizeChange([containerSize](ui::Size size) { containerSize.set(size); });
}
