#pragma once
// The two invisible views the introspect modifier puts around its content: the anchor behind
// it and the introspection view in front of it. Each is backed by a view controller with a
// plain view, so both take a place in the platform view tree, around the platform objects of
// the content (a hosting view keeps the platform views of its tree in tree order, nested as
// the declarative views nest). The two controllers are paired by a shared id in a process-wide store.
//
// The introspection view runs its search (a selector of IntrospectionSelector.h) when its
// controller's view has loaded and when it has appeared, until the first success, which it
// remembers (weakly) and hands to `customize`; afterwards, every update of the view calls
// `customize` again, with the remembered object while it lives, else with a fresh search.
#include "introspection/PlatformEntity.h"
#include "platform/appkit/views/PlatformViewRepresentable.h"
#include "platform/appkit/views/ViewController.h"
#include "platform/foundation/UUID.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace introspection {

class IntrospectionPlatformViewController;
class IntrospectionAnchorPlatformViewController;

/// A weak reference in a box.
template <class Wrapped> struct Weak {
    explicit Weak(const std::shared_ptr<Wrapped>& value) : wrappedValue(value) {}
    std::weak_ptr<Wrapped> wrappedValue;
};

/// Pairs each introspection controller with its anchor controller by their shared id. Entries
/// are made by whichever controller of a pair comes first and stay for the life of the
/// process (their references empty when the controllers go). Main thread only.
class IntrospectionStore {
  public:
    struct Pair {
        std::weak_ptr<IntrospectionPlatformViewController> controller;
        std::weak_ptr<IntrospectionAnchorPlatformViewController> anchor;
    };
    static std::unordered_map<foundation::UUID, Pair>& shared();
};

/// The controller of the anchor: a plain, marked view.
class IntrospectionAnchorPlatformViewController final : public appkit::ViewController {
  public:
    /// Makes the controller, marks it, and records it in the store under `id`.
    static std::shared_ptr<IntrospectionAnchorPlatformViewController> create(const foundation::UUID& id);
    void loadView() override;

  private:
    IntrospectionAnchorPlatformViewController() = default;
};

/// The controller of the introspection view; its `handler` runs at load and appearance.
class IntrospectionPlatformViewController final : public appkit::ViewController {
  public:
    using Handler = std::function<void(IntrospectionPlatformViewController&)>;

    /// Makes the controller with the action to run at load and appearance (none: nothing
    /// runs), marks it, and records it in the store under `id`.
    static std::shared_ptr<IntrospectionPlatformViewController> create(const foundation::UUID& id,
                                                                       Handler handler);

    const foundation::UUID& id() const { return id_; }
    /// Runs at viewDidLoad and viewDidAppear while set.
    std::function<void()> handler;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;

    /// Where a search for an entity of the family `Family` starts: the view, only once it has
    /// loaded (it is not loaded for this); the controller itself; nothing for other families.
    template <class Family> Family* entity() {
        if constexpr (std::is_same_v<Family, appkit::PlatformView>)
            return viewIfLoaded().get();
        else if constexpr (std::is_same_v<Family, appkit::ViewController>)
            return this;
        else
            return nullptr;
    }

  private:
    explicit IntrospectionPlatformViewController(const foundation::UUID& id) : id_(id) {}
    foundation::UUID id_;
};

/// The invisible view behind the content.
class IntrospectionAnchorView final
    : public appkit::PlatformViewControllerRepresentable<IntrospectionAnchorView,
                                                         IntrospectionAnchorPlatformViewController> {
  public:
    explicit IntrospectionAnchorView(const foundation::UUID& anchorId) : id(anchorId) {}
    std::shared_ptr<IntrospectionAnchorPlatformViewController> makePlatformViewController(Context&) const {
        return IntrospectionAnchorPlatformViewController::create(id);
    }
    void updatePlatformViewController(IntrospectionAnchorPlatformViewController&, Context&) const {}

    foundation::UUID id;
};

/// The introspection view's coordinator: the object found first, while it lives.
template <class Target> struct TargetCache : std::enable_shared_from_this<TargetCache<Target>> {
    std::weak_ptr<Target> target;
};

/// The invisible view in front of the content.
template <PlatformEntity Target>
class IntrospectionView final
    : public appkit::PlatformViewControllerRepresentable<
          IntrospectionView<Target>, IntrospectionPlatformViewController, TargetCache<Target>> {
  public:
    using Selector = std::function<std::shared_ptr<Target>(IntrospectionPlatformViewController&)>;
    using Customize = std::function<void(Target&)>;
    using Context = appkit::RepresentableContext<TargetCache<Target>>;

    IntrospectionView(const foundation::UUID& viewId, Selector select, Customize action)
        : id(viewId), selector(std::move(select)), customize(std::move(action)) {}

    std::shared_ptr<TargetCache<Target>> makeCoordinator() const {
        return std::make_shared<TargetCache<Target>>();
    }

    std::shared_ptr<IntrospectionPlatformViewController> makePlatformViewController(Context& context) const {
        // Until the first success, with the selection and action of the view it was made from.
        std::weak_ptr<TargetCache<Target>> cache = context.coordinator.weak_from_this();
        return IntrospectionPlatformViewController::create(
            id, [value = *this, cache](IntrospectionPlatformViewController& controller) {
                std::shared_ptr<Target> found = value.selector ? value.selector(controller) : nullptr;
                if (!found)
                    return; // the next load or appearance tries again
                if (auto coordinator = cache.lock())
                    coordinator->target = found;
                if (value.customize)
                    value.customize(*found);
                controller.handler = nullptr;
            });
    }

    void updatePlatformViewController(IntrospectionPlatformViewController& controller,
                                      Context& context) const {
        std::shared_ptr<Target> target = context.coordinator.target.lock();
        if (!target && selector)
            target = selector(controller); // not remembered
        if (target && customize)
            customize(*target);
    }

    static void dismantlePlatformViewController(IntrospectionPlatformViewController& controller,
                                                TargetCache<Target>&) {
        controller.handler = nullptr;
    }

    foundation::UUID id;
    Selector selector;
    Customize customize;
};

} // namespace introspection
