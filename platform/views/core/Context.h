#pragma once
// What a composite's body sees: its state, its environment and the objects it observes.
//
//     ui::View body(ui::Context& cx) const {
//         auto count = cx.state<int>("count", 0);                       // view state
//         auto manager = cx.stateObject<IconManager>("iconManager",     // owned observable object
//                                                    [] { return std::make_shared<IconManager>(); });
//         auto updater = cx.environmentObject<UpdaterController>();     // found by type
//         CGFloat minHeight = cx.environment(trellisMinHeight);         // environment value
//         ...
//     }
//
// Reading through the context records what the body depends on: the body runs again when its
// state or an observed object changes, when an environment value it read changes, or when the
// component's own value changes (compared with == when the component defines it).
#include "platform/views/core/Environment.h"
#include "platform/views/core/ObservableObject.h"
#include "platform/views/core/State.h"
#include "platform/views/core/View.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace ui {

class ViewHost;

namespace detail {

/// What a composite element keeps between evaluations.
struct CompositeState {
    struct Slot {
        std::string name;
        std::shared_ptr<StateSlotBase> slot;
    };
    struct Dependency {
        const EnvironmentKeyBase* key;
        std::shared_ptr<const void> value;
    };
    struct Observation {
        const ObservableObject* object;
        std::shared_ptr<const void> keepAlive;
        Subscription subscription;
        bool used = true;
    };
    std::vector<Slot> slots;
    std::vector<Dependency> dependencies;
    std::vector<Observation> observations;
    bool evaluated = false;

    bool dependenciesUnchanged(const EnvironmentValues& environment) const;
};

/// Base of composite nodes (components and modifiers with a body).
class CompositeNodeBase : public ViewNode {
  public:
    void build(Element& element) const override;
    bool isEquivalent(const ViewNode& previous) const override { return sameInputs(previous); }
    bool isLayoutTransparent() const override { return true; }
    virtual View evaluate(Context& cx) const = 0;
    /// Whether `previous` describes the same inputs (same component value).
    virtual bool sameInputs(const ViewNode& previous) const = 0;
};

} // namespace detail

class Context {
  public:
    Context(Element& element, detail::CompositeState& state) : element_(element), state_(state) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The state value named `name`, created with `initial` the first time this identity asks.
    template <class T> State<T> state(std::string_view name, T initial) {
        return State<T>(slot<T>(name, [&] { return std::move(initial); }));
    }
    /// As `state`, with an initial value made only when the state is created.
    template <class T, class Make> State<T> lazyState(std::string_view name, Make makeInitial) {
        return State<T>(slot<T>(name, makeInitial));
    }

    /// An observable object created once per identity by `factory` and observed.
    template <class T, class Factory> std::shared_ptr<T> stateObject(std::string_view name, Factory factory) {
        auto s = slot<std::shared_ptr<T>>(name, [&] { return std::shared_ptr<T>(factory()); });
        return observe(s->value);
    }

    /// Rebuilds this view whenever `object` announces a change (an observed object).
    template <class T> std::shared_ptr<T> observe(std::shared_ptr<T> object) {
        if (object)
            observeObject(object.get(), object);
        return object;
    }

    /// The environment object of type T placed above with `.environmentObject`, observed; null
    /// (and a logged error) when there is none.
    template <class T> std::shared_ptr<T> environmentObject() {
        auto object = environment(environmentObjectKey<T>());
        if (!object) {
            std::fprintf(stderr, "No environment object of type %s found for this view\n", typeid(T).name());
            return nullptr;
        }
        return observe(std::move(object));
    }

    /// Reads an environment value and records the dependency.
    template <class T> T environment(const EnvironmentKey<T>& key) {
        recordDependency(key);
        return environmentValues()[key];
    }
    /// All environment values, without recording dependencies.
    const EnvironmentValues& environmentValues() const;

    Element& element() { return element_; }
    ViewHost* host() const;

  private:
    template <class T, class Make>
    std::shared_ptr<detail::StateSlot<T>> slot(std::string_view name, Make&& make) {
        for (auto& s : state_.slots)
            if (s.name == name) {
                if (s.slot->type() == std::type_index(typeid(T)))
                    return std::static_pointer_cast<detail::StateSlot<T>>(s.slot);
                reportTypeChange(name);
                auto replacement = std::make_shared<detail::StateSlot<T>>(make());
                adopt(*replacement);
                s.slot = replacement;
                return replacement;
            }
        auto created = std::make_shared<detail::StateSlot<T>>(make());
        adopt(*created);
        state_.slots.push_back({std::string(name), created});
        return created;
    }
    void adopt(detail::StateSlotBase& slot);
    void reportTypeChange(std::string_view name) const;
    void recordDependency(const EnvironmentKeyBase& key);
    void observeObject(const ObservableObject* object, std::shared_ptr<const void> keepAlive);

    Element& element_;
    detail::CompositeState& state_;
};

} // namespace ui
