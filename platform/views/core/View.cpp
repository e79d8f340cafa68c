/*
 * Gives ViewNode its default hooks, which pass layout, placement and drawing through to the
 * element's children, and defines the engine-level modifier nodes behind `id`, `tag`,
 * `environmentStored`, `disabled` and `accessibilityIdentifier`. Each ViewModifiers function wraps
 * the current view (`asView()`) in one of these nodes with `View::make`. The environment-writing
 * nodes keep a WrittenEnvironment record in their element's data, so an identical inherited
 * environment and an equal value hand the content the same environment object again. IdNode drops
 * the element's children when its id changes, so the content is rebuilt with fresh state.
 */
#include "platform/views/core/View.h"

#include "platform/views/core/Element.h"
#include "platform/views/core/Group.h"
#include "platform/views/core/ViewHost.h"

#include <cxxabi.h>

namespace ui {

// ---- ViewNode defaults ----------------------------------------------------------------------

std::string ViewNode::debugName() const {
    // `__cxa_demangle` allocates the result with malloc and reports failure through `status`; on
    // failure the mangled name is used, and `std::free` of a null pointer does nothing.
    int status = 0;
    const char* mangled = typeid(*this).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

// A non-list node stands for itself as one entry; list nodes override this to add their children
// instead.
void ViewNode::flatten(const ViewNodeRef& self, ChildListBuilder& out) const {
    out.addNode(self);
}

// With no child the default node takes no space; `place` below gives every child the same bounds.
Size ViewNode::sizeThatFits(Element& element, ProposedSize proposal) const {
    Element* child = element.child();
    return child ? child->sizeThatFits(proposal) : Size{0, 0};
}

void ViewNode::place(Element& element, Rect bounds) const {
    for (const auto& c : element.children())
        c->place(bounds);
}

// The child's priority passes through only when there is exactly one child; with none or several
// the node answers 0.
CGFloat ViewNode::layoutPriority(const Element& element) const {
    Element* child = element.child();
    return child && element.children().size() == 1 ? child->layoutPriority() : 0;
}

std::optional<CGFloat> ViewNode::explicitAlignment(Element& element, ProposedSize proposal,
                                                   AlignmentGuide guide) const {
    Element* child = element.child();
    // Same rule as `layoutPriority`: a guide is passed on only from a single child laid out in the
    // same box.
    if (!child || element.children().size() != 1)
        return std::nullopt;
    return child->explicitAlignment(proposal, guide);
}

void ViewNode::draw(const Element& element, DrawContext& dc) const {
    element.drawChildren(dc);
}

void ModifierNode::build(Element& element) const {
    // Reconciles the content under the environment `childEnvironment` returns, so an environment
    // writer only overrides that hook.
    element.reconcileChild(content_, childEnvironment(element, element.environment()));
}

// A default View holds an EmptyView node, so `node()` always has something to dereference for it.
View::View() : View(EmptyView()) {}

// ---- identity and traits --------------------------------------------------------------------

namespace {

class IdNode final : public ModifierNode {
  public:
    // Unlike other modifiers, a container may not look through an id to a list inside it.
    bool isLayoutTransparent() const override { return false; }
    IdNode(View content, AnyHashable id) : ModifierNode(std::move(content)), id_(std::move(id)) {}
    const AnyHashable* explicitId() const override { return &id_; }
    std::type_index viewType() const override { return content_.viewType(); }
    bool isEquivalent(const ViewNode& previous) const override {
        const auto* other = dynamic_cast<const IdNode*>(&previous);
        return other && other->id_ == id_;
    }
    // When the previous node is not an IdNode (or there is none), the children are kept and
    // reconciled as usual.
    void build(Element& element) const override {
        // A new identity replaces the content (fresh state) even where the parent kept us.
        const auto* previous = dynamic_cast<const IdNode*>(element.previousNode().get());
        if (previous && !(previous->id_ == id_))
            element.removeAllChildren();
        ModifierNode::build(element);
    }
    std::string debugName() const override { return "id(" + id_.description() + ")"; }

  private:
    AnyHashable id_;
};

class TagNode final : public ModifierNode {
  public:
    TagNode(View content, AnyHashable tag) : ModifierNode(std::move(content)), tag_(std::move(tag)) {}
    void addTraits(TraitValues& traits) const override { traits.setTag(tag_); }
    // Any previous TagNode counts as equivalent, whatever its tag value.
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const TagNode*>(&previous);
    }
    std::string debugName() const override { return "tag(" + tag_.description() + ")"; }

  private:
    AnyHashable tag_;
};

/// Environment writers keep handing the same environment object to their content while
/// neither the inherited environment nor the written value changed, so the content's caches stay.
struct WrittenEnvironment {
    EnvironmentValues input, output;
    std::shared_ptr<const void> value;
    bool valid = false;
};

class EnvironmentWriterNode final : public ModifierNode {
  public:
    EnvironmentWriterNode(View content, const EnvironmentKeyBase& key, std::shared_ptr<const void> value)
        : ModifierNode(std::move(content)), key_(key), value_(std::move(value)) {}
    EnvironmentValues childEnvironment(Element& element,
                                       const EnvironmentValues& environment) const override {
        auto& cache = element.data<WrittenEnvironment>();
        // The cache is reused when the inherited environment is the identical object and the value
        // is either the same pointer or, per `storedValuesEqual`, an equal value; e.g. a rebuild
        // that makes a new shared_ptr holding the same font still returns `cache.output`.
        if (cache.valid && cache.input.isIdentical(environment) &&
            (cache.value == value_ || key_.storedValuesEqual(cache.value.get(), value_.get())))
            return cache.output;
        // Otherwise the record is replaced with this input, the derived output and the new value,
        // for the next build to compare against.
        cache = {environment, environment.withStored(key_, value_), value_, true};
        return cache.output;
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const EnvironmentWriterNode*>(&previous);
    }
    std::string debugName() const override { return "environment(" + key_.name() + ")"; }

  private:
    const EnvironmentKeyBase& key_;
    std::shared_ptr<const void> value_;
};

class DisabledNode final : public ModifierNode {
  public:
    DisabledNode(View content, bool disabled) : ModifierNode(std::move(content)), disabled_(disabled) {}
    EnvironmentValues childEnvironment(Element& element,
                                       const EnvironmentValues& environment) const override {
        // Enabling, or disabling an already disabled subtree, passes the environment through
        // unchanged and leaves the cache untouched.
        if (!disabled_ || !environment[env::isEnabled])
            return environment;
        auto& cache = element.data<WrittenEnvironment>();
        if (cache.valid && cache.input.isIdentical(environment))
            return cache.output;
        // The stored value is null because the written value is always false and only the input
        // identity is compared.
        cache = {environment, environment.with(env::isEnabled, false), nullptr, true};
        return cache.output;
    }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const DisabledNode*>(&previous);
    }
    std::string debugName() const override { return disabled_ ? "disabled" : "enabled"; }

  private:
    bool disabled_;
};

class AccessibilityIdentifierNode final : public ModifierNode {
  public:
    AccessibilityIdentifierNode(View content, std::string identifier)
        : ModifierNode(std::move(content)), identifier_(std::move(identifier)) {}
    std::optional<std::string> accessibilityIdentifier() const override { return identifier_; }
    bool isEquivalent(const ViewNode& previous) const override {
        return dynamic_cast<const AccessibilityIdentifierNode*>(&previous);
    }
    std::string debugName() const override { return "accessibilityIdentifier(" + identifier_ + ")"; }

  private:
    std::string identifier_;
};

} // namespace

View ViewModifiers::accessibilityIdentifier(std::string identifier) const {
    // `identifier_` is returned from `accessibilityIdentifier()`, where tests and accessibility
    // look it up.
    return View::make<AccessibilityIdentifierNode>(asView(), std::move(identifier));
}

View ViewModifiers::id(AnyHashable identity) const {
    return View::make<IdNode>(asView(), std::move(identity));
}
View ViewModifiers::tag(AnyHashable value) const {
    return View::make<TagNode>(asView(), std::move(value));
}

View ViewModifiers::environmentStored(const EnvironmentKeyBase& key,
                                      std::shared_ptr<const void> value) const {
    return View::make<EnvironmentWriterNode>(asView(), key, std::move(value));
}

View ViewModifiers::disabled(bool isDisabled) const {
    return View::make<DisabledNode>(asView(), isDisabled);
}

} // namespace ui
