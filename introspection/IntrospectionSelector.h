#pragma once
// Where introspection looks (`IntrospectionScope`) and how it finds its target there
// (`IntrospectionSelector`): a receiver part, searching the platform objects of the content
// itself, and an ancestor part, searching those that enclose it. Both start from the
// introspection view's controller.
#include "introspection/IntrospectionView.h"
#include "introspection/PlatformEntity.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

namespace introspection {

/// The directions of a search, as a set of options.
struct IntrospectionScope {
    std::uintptr_t rawValue = 0;

    static const IntrospectionScope receiver;
    static const IntrospectionScope ancestor;

    constexpr IntrospectionScope() = default;
    constexpr explicit IntrospectionScope(std::uintptr_t raw) : rawValue(raw) {}
    constexpr IntrospectionScope(std::initializer_list<IntrospectionScope> options) {
        for (IntrospectionScope option : options)
            rawValue |= option.rawValue;
    }

    constexpr bool contains(IntrospectionScope option) const {
        return (rawValue & option.rawValue) == option.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr IntrospectionScope unionWith(IntrospectionScope other) const {
        return IntrospectionScope(rawValue | other.rawValue);
    }
    constexpr IntrospectionScope intersection(IntrospectionScope other) const {
        return IntrospectionScope(rawValue & other.rawValue);
    }
    constexpr IntrospectionScope operator|(IntrospectionScope other) const { return unionWith(other); }
    constexpr IntrospectionScope operator&(IntrospectionScope other) const { return intersection(other); }
    friend constexpr bool operator==(IntrospectionScope, IntrospectionScope) = default;
};

inline constexpr IntrospectionScope IntrospectionScope::receiver{1};
inline constexpr IntrospectionScope IntrospectionScope::ancestor{2};

template <PlatformEntity Target> struct IntrospectionSelector {
    using Part = std::function<std::shared_ptr<Target>(IntrospectionPlatformViewController&)>;

    Part receiverSelector;
    Part ancestorSelector;

    /// The receiver part's result when the scope holds `receiver` and it finds something;
    /// otherwise the ancestor part's when the scope holds `ancestor`; otherwise nothing.
    std::shared_ptr<Target> select(IntrospectionPlatformViewController& controller,
                                   IntrospectionScope scope) const {
        if (scope.contains(IntrospectionScope::receiver) && receiverSelector)
            if (auto found = receiverSelector(controller))
                return found;
        if (scope.contains(IntrospectionScope::ancestor) && ancestorSelector)
            return ancestorSelector(controller);
        return nullptr;
    }

    /// A selector whose parts search for an `Entry` from the controller's starting entity of
    /// `Entry`'s family, and map what they find to the target (the mapping may give nothing).
    template <PlatformEntity Entry>
    static IntrospectionSelector from(std::function<std::shared_ptr<Target>(Entry&)> mapping) {
        auto part = [mapping](bool receiverPart) -> Part {
            return [mapping, receiverPart](
                       IntrospectionPlatformViewController& controller) -> std::shared_ptr<Target> {
                EntityBase<Entry>* start = controller.entity<EntityBase<Entry>>();
                if (!start)
                    return nullptr;
                std::shared_ptr<Entry> found =
                    receiverPart ? receiver<Entry>(*start) : ancestor<Entry>(*start);
                if (!found)
                    return nullptr;
                return mapping(*found);
            };
        };
        return {part(true), part(false)};
    }

    /// The selector of a target class that needs no mapping: it searches for the target itself.
    static IntrospectionSelector defaultSelector() {
        return from<Target>([](Target& found) { return found.template sharedAs<Target>(); });
    }

    IntrospectionSelector withReceiverSelector(Part part) const {
        return {std::move(part), ancestorSelector};
    }
    IntrospectionSelector withAncestorSelector(Part part) const {
        return {receiverSelector, std::move(part)};
    }
};

} // namespace introspection
