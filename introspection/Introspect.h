#pragma once
// The introspect modifier: reaching the platform object behind a declarative view.
//
//     list.modifier(introspection::IntrospectModifier(
//         ListType(), {PlatformViewVersionPredicate<ListType, appkit::TableView>::macOS(ListType::macOS13(),
//         orLater)}, std::nullopt, [](appkit::TableView& table) {
//             table.setSelectionHighlightStyle(appkit::TableViewSelectionHighlightStyle::none);
//         }));
//     // or: introspection::introspect(list, ListType(), {...}, [](appkit::TableView& table) { ... });
//
// The first predicate that applies on the running system gives the selector; when none does,
// the content is left as it is. Otherwise an invisible anchor goes behind the content and an
// invisible introspection view in front of it (IntrospectionView.h); the search runs from the
// latter, in the modifier's scope (the view kind's own unless one is given), and `customize`
// is called with what it finds: at the first success (when the introspection view has loaded
// or appeared), then again at every update of the view, so it may run many times for one
// object and must tolerate that. Every evaluation makes a new modifier (a new id), so each
// evaluation of the view that applies it updates the introspection view.
//
// The platform objects behind declarative views are those the hosting view keeps in its tree:
// hosted representables, and the objects of backed views (platform/views/PlatformBacking.h).
#include "introspection/IntrospectionSelector.h"
#include "introspection/IntrospectionView.h"
#include "introspection/PlatformViewVersion.h"
#include "platform/views/core/Modifier.h"
#include "platform/views/core/PlatformBacking.h"
#include "platform/views/core/View.h"
#include "platform/views/drawing/Color.h"

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace introspection {

/// A kind of declarative view introspection can look behind: an empty type that says where its
/// platform object is searched for when the caller gives no scope.
template <class T>
concept IntrospectableViewType = requires {
    { T::scope } -> std::convertible_to<IntrospectionScope>;
};

struct ViewType;

/// The view behind which a view kind's platform object of class `Entity` is looked for.
template <IntrospectableViewType ViewKind, PlatformEntity Entity>
class IntrospectModifier final : public ui::Modifier<IntrospectModifier<ViewKind, Entity>> {
  public:
    using Predicate = PlatformViewVersionPredicate<ViewKind, Entity>;
    using Customize = std::function<void(Entity&)>;

    IntrospectModifier(ViewKind, const std::vector<Predicate>& predicates,
                       std::optional<IntrospectionScope> scope, Customize customize)
        : scope_(scope.value_or(IntrospectionScope(ViewKind::scope))), customize_(std::move(customize)) {
        for (const Predicate& predicate : predicates) {
            if (predicate.selector) {
                selector_ = predicate.selector;
                break;
            }
        }
    }

    const foundation::UUID& id() const { return id_; }
    IntrospectionScope scope() const { return scope_; }
    const std::optional<IntrospectionSelector<Entity>>& selector() const { return selector_; }

    ui::View body(ui::Context&, ui::View content) const {
        if (!selector_)
            return content;
        ui::View result = std::move(content);
        if constexpr (std::is_same_v<ViewKind, ViewType>) {
            // A plain platform view right behind the content: something to find for any view.
            result = result.background(ui::platformBacked(ui::View(ui::Color::white(1, 0)), "NSView"));
        }
        auto select = [modifier = *this,
                       selector = *selector_](IntrospectionPlatformViewController& controller) {
            return selector.select(controller, modifier.scope_);
        };
        return result.background(ui::View(IntrospectionAnchorView(id_)).frame(0, 0))
            .overlay(ui::View(IntrospectionView<Entity>(id_, std::move(select), customize_)).frame(0, 0));
    }

    /// A new modifier is a new introspection view (and the engine updates it).
    friend bool operator==(const IntrospectModifier& a, const IntrospectModifier& b) {
        return a.id_ == b.id_;
    }

  private:
    foundation::UUID id_;
    IntrospectionScope scope_;
    std::optional<IntrospectionSelector<Entity>> selector_;
    Customize customize_;
};

/// `view` with an introspect modifier: the view kind, the predicates in order of preference,
/// an optional scope (none: the view kind's), and the action.
template <IntrospectableViewType ViewKind, PlatformEntity Entity>
ui::View introspect(const ui::View& view, ViewKind kind,
                    std::initializer_list<PlatformViewVersionPredicate<ViewKind, Entity>> predicates,
                    std::optional<IntrospectionScope> scope,
                    std::type_identity_t<std::function<void(Entity&)>> customize) {
    return view.modifier(
        IntrospectModifier<ViewKind, Entity>(kind, std::vector(predicates), scope, std::move(customize)));
}
template <IntrospectableViewType ViewKind, PlatformEntity Entity>
ui::View introspect(const ui::View& view, ViewKind kind,
                    std::initializer_list<PlatformViewVersionPredicate<ViewKind, Entity>> predicates,
                    std::type_identity_t<std::function<void(Entity&)>> customize) {
    return introspect(view, kind, predicates, std::nullopt, std::move(customize));
}

} // namespace introspection
