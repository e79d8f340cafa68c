/*
 * Splits the built content into its individual children and hands them to a vertical or horizontal
 * variadic component. Each of those puts a divider after every child but the last, inside a stack
 * with zero spacing. Children and dividers share one asymmetric transition, so removing a child
 * also fades the divider that followed it.
 */
#include "trellis/containers/TrellisDividedStack.h"

#include "childviews/UnaryVariadicView.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/core/Group.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "trellis/foundation/TrellisBackgroundEffectModifier.h"

namespace {

/// Children come in at once and leave with a short fade.
ui::AnyTransition childTransition() {
    return ui::AnyTransition::asymmetric(
        ui::AnyTransition::identity(),
        ui::AnyTransition::opacity().animation(ui::Animation::easeInOut(0.25)));
}

/// Each child followed, unless it is the last one, by `divider`; every view gets the
/// transition.
ui::View childrenWithDividers(const VariadicViewChildren& children, const ui::View& divider) {
    using Index = VariadicViewChildren::Index;
    // The last child's id is looked up once. With no children it stays a default AnyHashable, and
    // ForEach then yields no views.
    const ui::AnyHashable lastId =
        children.isEmpty() ? ui::AnyHashable() : children[children.endIndex() - Index(1)].id();
    const ui::AnyTransition transition = childTransition();
    return ui::ForEach(
        children, [](const VariadicViewChildren::Element& child) { return child.id(); },
        [lastId, transition, divider](const VariadicViewChildren::Element& child) {
            return ui::Group({
                child.transition(transition),
                ui::If(!(child.id() == lastId), divider.transition(transition)),
            });
        });
}

} // namespace

ui::View TrellisDividedStack::body(ui::Context&) const {
    // Any orientation other than vertical takes the horizontal path below.
    if (orientation_ == TrellisDividedStackOrientation::vertical)
        return UnaryVariadicView(callViewBuilderClosure(content_), [](const VariadicViewChildren& children) {
            return TrellisDividedVStackVariadic(children);
        });
    return UnaryVariadicView(callViewBuilderClosure(content_), [](const VariadicViewChildren& children) {
        return TrellisDividedHStackVariadic(children);
    });
}

ui::View TrellisDividedVStackVariadic::body(ui::Context&) const {
    const ui::View divider = ui::Divider().modifier(TrellisBackgroundEffectModifier{});
    // Zero spacing leaves the dividers as the only separation between children.
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                      childrenWithDividers(children_, divider));
}

ui::View TrellisDividedHStackVariadic::body(ui::Context&) const {
    const ui::View divider = ui::Divider()
                                 .ignoresSafeArea(ui::SafeAreaRegions::all, ui::EdgeSet::top())
                                 .modifier(TrellisBackgroundEffectModifier{});
    return ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 0},
                      childrenWithDividers(children_, divider));
}
