/*
 * Builds a section in three layers. DividedVStack resolves the caller's content into child views,
 * and DividedVStackVariadic stacks them with dividers, marking the first and last rows by
 * identity. DividedVStackChildView crops and pads each row, reading its padding request from the
 * preference bound into its own state.
 */
#include "trellis/containers/DividedVStack.h"

#include "childviews/UnaryVariadicView.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/containers/TrellisCroppedSectionItemModifier.h"
#include "trellis/foundation/ViewExtensions.h"

const ui::PreferenceKey<std::optional<bool>> DisableDividedStackInnerPaddingKey{
    "DisableDividedStackInnerPaddingKey", std::nullopt,
    [](std::optional<bool>& value, const std::optional<bool>& next) {
        // Example: the values unset, true, false reduce to true; an unset value never replaces a
        // set one.
        if (!value)
            value = next;
    }};

ui::View DividedVStack::body(ui::Context&) const {
    const bool isMasked = isMasked_;
    const bool hasDividers = hasDividers_;
    return UnaryVariadicView(callViewBuilderClosure(content_), [=](const VariadicViewChildren& children) {
        return DividedVStackVariadic(children, innerPadding, isMasked, hasDividers);
    });
}

ui::View DividedVStackVariadic::body(ui::Context&) const {
    using Index = VariadicViewChildren::Index;
    // With no children both identities are empty, but ForEach then yields no rows to compare them
    // with.
    const ui::AnyHashable firstId =
        children_.isEmpty() ? ui::AnyHashable() : children_[children_.startIndex()].id();
    const ui::AnyHashable lastId =
        children_.isEmpty() ? ui::AnyHashable() : children_[children_.endIndex() - Index(1)].id();
    return ui::VStack(
        {.alignment = ui::HorizontalAlignment::center, .spacing = 0},
        ui::ForEach(
            children_, [](const VariadicViewChildren::Element& child) { return child.id(); },
            [firstId, lastId, innerPadding = innerPadding_, isMasked = isMasked_,
             hasDividers = hasDividers_](const VariadicViewChildren::Element& child) {
                const bool isLast = child.id() == lastId;
                return ui::Group({
                    DividedVStackChildView(child, innerPadding, child.id() == firstId, isLast, isMasked),
                    ui::If(hasDividers && !isLast, ui::Divider().padding(ui::EdgeSet::horizontal(), 1)),
                });
            }));
}

ui::View DividedVStackChildView::body(ui::Context& cx) const {
    const auto overrideDisableInnerPadding =
        cx.state<std::optional<bool>>("overrideDisableInnerPadding", std::nullopt);
    const ui::View row = [&] {
        // Unmasked rows are clipped to their own rectangle and get neither the crop nor any
        // padding.
        if (!isMasked_)
            return child_.mask(ui::Rectangle().fill(ui::Color::black()));
        // Only an explicit true drops the padding; false and unset both keep innerPadding.
        const ui::CGFloat p = overrideDisableInnerPadding.get() == true ? 0 : innerPadding_;
        // With a padding of 4, the first row gets 5 points above (1 plus 4) and the last row 5
        // points below. Middle rows get 4 on each side, and every row gets 1 point beside the
        // crop.
        return child_.compositingGroup()
            .modifier(TrellisCroppedSectionItemModifier{
                .innerPadding = p, .isFirstChild = isFirstChild_, .isLastChild = isLastChild_})
            .padding(ui::EdgeSet::top(), isFirstChild_ ? 1 : 0)
            .padding(ui::EdgeSet::bottom(), isLastChild_ ? 1 : 0)
            .padding(ui::EdgeSet::horizontal(), 1)
            .padding(ui::EdgeSet::top(), p)
            .padding(ui::EdgeSet::bottom(), p);
    }();
    // The reduced value from the row's descendants lands in the row's state, and the next render
    // reads it to choose p.
    return row.modifier(
        bindPreference(DisableDividedStackInnerPaddingKey, overrideDisableInnerPadding.binding()));
}
