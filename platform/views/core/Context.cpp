/*
 * Implements the non-template half of Context and the build step shared by composite nodes. build
 * decides whether a body must run again by checking three things: a pending rebuild, the
 * component's equality with the previous node, and the environment values the body read last time.
 * When the body does run, build clears the dependencies, marks every observation unused, evaluates
 * the body through a Context that records again what it reads, then drops the observations it no
 * longer touched. State slots and observed objects keep only weak references to the element and
 * ask it to rebuild through setNeedsRebuild.
 */
#include "platform/views/core/Context.h"

#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"

#include <algorithm>

namespace ui {
namespace detail {

void StateSlotBase::changed() {
    if (auto owner = owner_.lock())
        owner->setNeedsRebuild();
}

bool CompositeState::dependenciesUnchanged(const EnvironmentValues& environment) const {
    for (const auto& d : dependencies) {
        const void* now = environment.find(*d.key);
        const void* then = d.value.get();
        // The same stored pointer is the very same value, so no comparison is needed; a key absent
        // both then and now gives two nulls and also counts as unchanged.
        if (now == then)
            continue;
        // When only one side is null, the value was added or removed since the body read it, so
        // the body must run again.
        if (!now || !then || !d.key->storedValuesEqual(now, then))
            return false;
    }
    return true;
}

void CompositeNodeBase::build(Element& element) const {
    auto& state = element.data<CompositeState>();
    const bool environmentSame = state.dependenciesUnchanged(element.environment());
    // inputsSame requires evaluated, so the first build always runs the body, even when the
    // previous node would compare equal.
    const bool inputsSame = state.evaluated && element.previousNode() && sameInputs(*element.previousNode());
    if (!element.needsRebuild() && inputsSame && environmentSame) {
        // The body would be the same; only hand a changed environment on.
        if (Element* child = element.child();
            child && !child->environment().isIdentical(element.environment()))
            child->update(child->nodeRef(), element.environment(), child->traits());
        return;
    }
    state.dependencies.clear();
    // Each observation is reset so that observeObject can mark again every object the body reads;
    // the erase after evaluate then drops the rest, along with their subscription and keepAlive.
    for (auto& o : state.observations)
        o.used = false;
    Context cx(element, state);
    if (ViewHost* host = element.host())
        ++host->statistics().bodyEvaluations;
    View body = evaluate(cx);
    std::erase_if(state.observations, [](const CompositeState::Observation& o) { return !o.used; });
    state.evaluated = true;
    element.reconcileChild(body, element.environment());
}

} // namespace detail

const EnvironmentValues& Context::environmentValues() const {
    return element_.environment();
}

ViewHost* Context::host() const {
    return element_.host();
}

void Context::adopt(detail::StateSlotBase& slot) {
    slot.setOwner(element_.weak_from_this());
}

void Context::reportTypeChange(std::string_view name) const {
    std::fprintf(stderr, "State \"%.*s\" of %s changed its type; it starts over\n",
                 static_cast<int>(name.size()), name.data(), element_.node().debugName().c_str());
}

void Context::recordDependency(const EnvironmentKeyBase& key) {
    // A key read several times is recorded once, keeping the value stored when it was first read.
    for (const auto& d : state_.dependencies)
        if (d.key == &key)
            return;
    state_.dependencies.push_back({&key, element_.environment().storage(key)});
}

void Context::observeObject(const ObservableObject* object, std::shared_ptr<const void> keepAlive) {
    // An object already observed is only marked used, so a body that reads it on every evaluation
    // never piles up subscriptions.
    for (auto& o : state_.observations)
        if (o.object == object) {
            o.used = true;
            return;
        }
    std::weak_ptr<Element> weak = element_.weak_from_this();
    detail::CompositeState::Observation observation{object, std::move(keepAlive), {}, true};
    // The sink holds a weak pointer, so the subscription does not keep the element alive; once the
    // element is gone the callback does nothing.
    observation.subscription = object->objectWillChange().sink([weak] {
        if (auto e = weak.lock())
            e->setNeedsRebuild();
    });
    state_.observations.push_back(std::move(observation));
}

} // namespace ui
