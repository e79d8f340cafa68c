/*
 * Implements the element tree that mirrors the view tree: each Element holds its current node,
 * environment, traits, children and cached layout answers. update compares a new node and
 * environment with the stored ones, invalidates layout when they differ and lets the node build.
 * Building reconciles children by key (view type plus explicit id), so a matching element keeps
 * its state. Layout runs through sizeThatFits, explicitAlignment and place, using small caches
 * that are reset whenever layout is invalidated or the text-measurement generation moves on.
 * Removed children are unmounted and may stay in departing_, drawn until their removal transition
 * ends; drawing and hit testing follow z-index order.
 */
#include "platform/views/core/Element.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/Context.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/input/Input.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace ui {

const EnvironmentValues& DrawContext::environment() const {
    return current_->environment();
}

namespace {
/// The transform in force after `commands`: the product of the transforms pushed and not popped.
AffineTransform transformInForce(const std::vector<dl::Command>& commands) {
    // The stack starts with the identity and a Pop never removes that last entry. Clips, layers
    // and masks push a copy, so their matching Pop leaves the transform as it was; for example,
    // PushTransform(A), PushClip, Pop leaves A in force.
    std::vector<AffineTransform> stack{AffineTransform{}};
    for (const dl::Command& command : commands) {
        if (const auto* t = std::get_if<dl::PushTransform>(&command))
            stack.push_back(stack.back().concat(t->transform));
        else if (std::holds_alternative<dl::Pop>(command)) {
            if (stack.size() > 1)
                stack.pop_back();
        } else if (std::holds_alternative<dl::PushClip>(command) ||
                   std::holds_alternative<dl::PushLayer>(command) ||
                   std::holds_alternative<dl::PushMask>(command))
            stack.push_back(stack.back());
    }
    return stack.back();
}
} // namespace

void DrawContext::addAbove(dl::Command command, CGFloat margin) {
    // Without an above list the command goes into the current list, under the transforms already
    // in force there.
    if (!above_) {
        add(std::move(command));
        return;
    }
    // In the above list the command sits outside the pushes of list_, so it is wrapped in two
    // ways: a clip to the visible rect grown by margin, and the transform in force in list_. The
    // two Pops below close these two pushes.
    above_->add(dl::PushClip{Path::rect(visibleRect.insetBy(-margin, -margin))});
    above_->add(dl::PushTransform{transformInForce(list_.commands)});
    above_->add(std::move(command));
    above_->add(dl::Pop{});
    above_->add(dl::Pop{});
}

Element::Element(ViewHost* host, Element* parent, ChildKey key)
    : host_(host), parent_(parent), key_(std::move(key)), depth_(parent ? parent->depth_ + 1 : 0) {
    if (host_)
        ++host_->statistics().elementsCreated;
}

Element::~Element() {
    if (host_)
        ++host_->statistics().elementsDestroyed;
}

void Element::update(const ViewNodeRef& node, const EnvironmentValues& environment, TraitValues traits) {
    // sameNode means the node is the same one; node equivalence is checked further down and only
    // when they differ.
    const bool sameNode = node_ == node;
    const bool sameEnvironment = environment_.isIdentical(environment);
    // Traits are stored even when the rest of the update is skipped, so the caller's new traits
    // always take effect.
    traits_ = std::move(traits);
    // With the same node, the same environment and no pending rebuild, the node is not built again
    // and the children stay as they are.
    if (sameNode && sameEnvironment && !needsRebuild_)
        return;
    // previous_ holds the old node only while build runs, which lets a composite compare its
    // inputs through previousNode(); it is reset right after.
    previous_ = node_;
    node_ = node;
    environment_ = environment;
    const bool equivalent = previous_ && (sameNode || node_->isEquivalent(*previous_));
    // Layout is invalidated when the node is new or not equivalent. A changed environment alone
    // invalidates only an element without children; with children, build passes the environment
    // down to them and their own updates invalidate as needed.
    if (!equivalent || (!sameEnvironment && children_.empty()))
        invalidateLayout();
    // The handler is made once and then reused; each new node refreshes it through updateHandler
    // before building.
    if (!handler_)
        handler_ = node_->makeHandler();
    if (handler_)
        node_->updateHandler(*handler_);
    node_->build(*this);
    needsRebuild_ = false;
    previous_.reset();
}

void Element::rebuild() {
    // An element with no node yet, or one already unmounted, has nothing to rebuild.
    if (!node_ || !mounted_)
        return;
    // Setting needsRebuild_ gets update past its early return, even though the node and
    // environment are unchanged.
    needsRebuild_ = true;
    update(node_, environment_, traits_);
}

void Element::reconcileChild(const View& view, const EnvironmentValues& environment) {
    ChildKey key;
    TraitValues traits;
    readTraits(view, traits, key.explicitId);
    key.type = view.viewType();
    // A lone child with the same type and explicit id is updated in place, keeping its element and
    // state; in every other case all old children are retired and a fresh element is made.
    if (children_.size() == 1 && children_[0]->key_ == key) {
        children_[0]->update(view.nodeRef(), environment, std::move(traits));
        return;
    }
    for (auto& old : children_)
        retire(old);
    children_.clear();
    auto element = std::make_shared<Element>(host_, this, std::move(key));
    children_.push_back(element);
    invalidateLayout();
    element->update(view.nodeRef(), environment, std::move(traits));
}

// The hinted position is tried first, then a linear scan. The element taken is moved out, so its
// slot in old becomes null and cannot be claimed twice.
ElementRef Element::takeMatching(std::vector<ElementRef>& old, std::size_t hint, const ChildKey& key) {
    if (hint < old.size() && old[hint] && old[hint]->key_ == key)
        return std::move(old[hint]);
    for (auto& candidate : old)
        if (candidate && candidate->key_ == key)
            return std::move(candidate);
    return nullptr;
}

void Element::reconcileChildren(std::vector<FlatChild> children, const EnvironmentValues& environment) {
    std::vector<ElementRef> old = std::move(children_);
    children_.clear();
    children_.reserve(children.size());
    // A different child count is already a layout change; the loop below also flags moved, new and
    // removed children.
    bool changed = old.size() != children.size();

    // Large lists that changed order: find old elements by key through a map.
    std::unordered_map<std::size_t, std::vector<std::size_t>> index;
    bool indexBuilt = false;
    auto find = [&](std::size_t i, const ChildKey& key) -> ElementRef {
        if (i < old.size() && old[i] && old[i]->key_ == key)
            return std::move(old[i]);
        // With 16 or fewer old elements a linear scan is used. Beyond that, an index by key hash
        // is built on the first miss and reused for the rest of this call.
        if (old.size() <= 16)
            return takeMatching(old, i, key);
        if (!indexBuilt) {
            for (std::size_t j = 0; j < old.size(); ++j)
                if (old[j])
                    index[old[j]->key_.hash()].push_back(j);
            indexBuilt = true;
        }
        auto it = index.find(key.hash());
        if (it == index.end())
            return nullptr;
        // A hash bucket may hold keys that differ and slots already taken, so each candidate is
        // checked for null and for full key equality.
        for (std::size_t j : it->second)
            if (old[j] && old[j]->key_ == key)
                return std::move(old[j]);
        return nullptr;
    };

    for (std::size_t i = 0; i < children.size(); ++i) {
        FlatChild& flat = children[i];
        flat.resolve();
        ElementRef element = find(i, flat.key);
        if (!element) {
            element = std::make_shared<Element>(host_, this, flat.key);
            changed = true;
        } else if (i >= old.size() || old[i] != nullptr) {
            changed = true; // it came from another position
        }
        children_.push_back(element);
        element->update(flat.view.nodeRef(), environment, std::move(flat.traits));
    }
    // Old elements that no new child claimed are retired, and their removal invalidates layout.
    for (auto& gone : old)
        if (gone) {
            retire(gone);
            changed = true;
        }
    if (changed)
        invalidateLayout();
}

void Element::reconcileChildren(const ViewList& views, const EnvironmentValues& environment) {
    reconcileChildren(flattenChildren(views), environment);
}

ElementRef Element::makeOrUpdateChild(ElementRef existing, FlatChild child,
                                      const EnvironmentValues& environment) {
    child.resolve();
    // An existing element is reused only when its key matches; otherwise it is retired and
    // replaced, so state never carries over to a child of another type or id.
    if (!existing || !(existing->key_ == child.key)) {
        if (existing)
            retire(existing);
        existing = std::make_shared<Element>(host_, this, child.key);
    }
    existing->update(child.view.nodeRef(), environment, std::move(child.traits));
    return existing;
}

void Element::setChildren(std::vector<ElementRef> children, const std::vector<ElementRef>& parked) {
    // Old children that appear in neither the new list nor parked are retired; parked ones stay
    // unmounted-free and alive. This method does not invalidate layout itself.
    if (children == children_)
        return;
    auto contains = [](const std::vector<ElementRef>& list, const ElementRef& e) {
        return std::find(list.begin(), list.end(), e) != list.end();
    };
    for (auto& old : children_)
        if (!contains(children, old) && !contains(parked, old))
            retire(old);
    children_ = std::move(children);
}

void Element::removeAllChildren() {
    if (children_.empty())
        return;
    for (auto& c : children_)
        retire(c);
    children_.clear();
    invalidateLayout();
}

double beginRemovalTransition(Element& element);

void Element::retire(const ElementRef& child) {
    // A removal transition starts only during a host update. A positive duration keeps the child
    // in departing_, to be drawn until it ends; the child is unmounted in any case.
    const double duration = host_ && host_->isInUpdate() ? beginRemovalTransition(*child) : 0;
    child->unmount();
    if (duration > 0) {
        const double until = animationNow() + duration;
        departing_.push_back({child, until});
        host_->animationStarted(until);
    }
}

void Element::noteFrameChange(const Rect& from, const Rect& to) {
    auto* animated = findData<AnimatedValue<Rect>>();
    const auto animation = animationFor(*this);
    // A frame change animates only when an animation is in force here or an AnimatedValue already
    // exists from an earlier animated change.
    if (!animation && !animated)
        return;
    const double now = animationNow();
    auto& value = data<AnimatedValue<Rect>>();
    // On the first animated change the value is seeded at the old frame with no animation, so the
    // motion starts from where the element was.
    if (!animated)
        value.setTarget(from, std::nullopt, now);
    value.setTarget(to, animation, now);
    if (animation && host_)
        host_->animationStarted(now + animation->duration());
}

Rect Element::presentedFrame() const {
    const auto* animated = findData<AnimatedValue<Rect>>();
    // During an animation this is the frame shown at the current time; otherwise it is the
    // laid-out frame.
    return animated ? animated->presented(animationNow()) : frame_;
}

void Element::unmount() {
    // A second unmount does nothing. Children are unmounted recursively, and any pointer
    // interaction with the handler is cancelled.
    if (!mounted_)
        return;
    mounted_ = false;
    if (node_)
        node_->unmount(*this);
    for (auto& c : children_)
        c->unmount();
    if (handler_)
        handler_->pointerCancelled();
}

void Element::setNeedsRebuild() {
    // Unmounted elements ignore rebuild requests, such as those from a state slot or an observed
    // object that still fires after removal.
    if (!mounted_)
        return;
    needsRebuild_ = true;
    if (host_)
        host_->markDirty(*this);
}

void Element::invalidateLayout() {
    layoutValid_ = false;
    needsPlacement_ = true;
    if (host_ && host_->isInLayout())
        return; // the ancestors being laid out will see the change
    // Every ancestor up to the root is marked, since its size and placement may depend on this
    // element.
    for (Element* p = parent_; p; p = p->parent_) {
        p->layoutValid_ = false;
        p->needsPlacement_ = true;
    }
}

void Element::setNeedsLayout() {
    invalidateLayout();
    if (host_)
        host_->setNeedsUpdate();
}

void Element::dropStaleMeasurements() {
    // Answers measured under an older text-measurement generation are dropped by invalidating only
    // this element's own caches.
    if (measurementGeneration_ == textMeasurementGeneration())
        return;
    measurementGeneration_ = textMeasurementGeneration();
    layoutValid_ = false;
    needsPlacement_ = true;
}

void Element::validateLayoutCaches() {
    dropStaleMeasurements();
    if (layoutValid_)
        return;
    // Resetting the count and the next index empties the ring of size answers without touching its
    // entries.
    sizeCacheCount_ = 0;
    sizeCacheNext_ = 0;
    guideCache_.clear();
    layoutValid_ = true;
}

Size Element::sizeThatFits(ProposedSize proposal) {
    validateLayoutCaches();
    for (std::size_t i = 0; i < sizeCacheCount_; ++i)
        if (sizeCache_[i].first == proposal) {
            lastAnswer_ = sizeCache_[i];
            return sizeCache_[i].second;
        }
    const Size size = node_->sizeThatFits(*this, proposal);
    lastAnswer_ = {proposal, size};
    sizeCache_[sizeCacheNext_] = {proposal, size};
    // sizeCache_ is a ring buffer. next wraps to 0 after the last slot and overwrites the oldest
    // answer, while count stops growing at the capacity.
    sizeCacheNext_ = (sizeCacheNext_ + 1) % sizeCache_.size();
    sizeCacheCount_ = std::min(sizeCacheCount_ + 1, sizeCache_.size());
    return size;
}

std::optional<CGFloat> Element::explicitAlignment(ProposedSize proposal, AlignmentGuide guide) {
    validateLayoutCaches();
    for (const GuideAnswer& answer : guideCache_)
        if (answer.guide == guide && answer.proposal == proposal)
            return answer.value;
    const std::optional<CGFloat> value = node_->explicitAlignment(*this, proposal, guide);
    // A container asks its children for the guide it aligns them by, at the few proposals it
    // measures them with; a bounded cache keeps a long run of other proposals from growing it.
    constexpr std::size_t guideCacheCapacity = 16;
    // When the cache is full the oldest answer, at the front, is dropped before the new one is
    // appended.
    if (guideCache_.size() == guideCacheCapacity)
        guideCache_.erase(guideCache_.begin());
    guideCache_.push_back({proposal, guide, value});
    return value;
}

CGFloat Element::alignmentGuide(ProposedSize proposal, AlignmentGuide guide) {
    if (const auto value = explicitAlignment(proposal, guide))
        return *value;
    // With no explicit value, the guide's default is taken from the element's size at the same
    // proposal.
    return guide.defaultValue(sizeThatFits(proposal));
}

ProposedSize Element::placementProposal(Size size) const {
    // Finds the proposal that produced a given size. It checks the last answer first, then the
    // ring from newest to oldest, and otherwise proposes the size itself.
    if (lastAnswer_.second == size)
        return lastAnswer_.first;
    for (std::size_t k = 1; k <= sizeCacheCount_; ++k) {
        // k = 1 is the newest entry, at next minus one; adding the capacity before the modulo
        // keeps the unsigned index from wrapping below zero.
        const auto& entry = sizeCache_[(sizeCacheNext_ + sizeCache_.size() - k) % sizeCache_.size()];
        if (entry.second == size)
            return entry.first;
    }
    return ProposedSize(size);
}

void Element::place(Rect bounds) {
    dropStaleMeasurements();
    if (parent_) {
        // The safe rect is inherited from the parent, and a change in it forces placement even
        // when the bounds are the same.
        const Rect inherited = parent_->safeRect_;
        if (!(inherited == safeRect_)) {
            safeRect_ = inherited;
            needsPlacement_ = true;
        }
    }
    // Placement is skipped for an element already placed at these bounds with nothing invalidated.
    if (placed_ && !needsPlacement_ && bounds == frame_)
        return;
    // Only a move after the first placement can animate; the first placement sets the frame
    // directly.
    if (placed_ && !(bounds == frame_))
        noteFrameChange(frame_, bounds);
    frame_ = bounds;
    placed_ = true;
    needsPlacement_ = false;
    node_->place(*this, bounds);
}

Rect Element::visibleRect() const {
    // Without a host the search starts from a very large rect, so only clipping ancestors limit
    // it.
    Rect visible = host_ ? host_->bounds() : Rect{-1e9, -1e9, 2e9, 2e9};
    for (const Element* e = parent_; e; e = e->parent_)
        if (e->node_ && e->node_->clipsChildren()) {
            auto inside = visible.intersection(e->frame_);
            // A clip that misses the rect gives a zero-size rect at the clipping frame's origin,
            // not an empty result.
            visible = inside ? *inside : Rect{e->frame_.origin, Size{0, 0}};
        }
    return visible;
}

bool Element::isEmpty() const {
    const Element* e = this;
    // Walks down through single-child wrappers and composites. An empty view counts as empty, and
    // so does a list whose children are all empty, including a list with none; any other node ends
    // the walk as non-empty.
    while (e && e->node_) {
        if (e->node_->isEmptyView())
            return true;
        if (e->node_->isList()) {
            for (const auto& c : e->children_)
                if (!c->isEmpty())
                    return false;
            return true;
        }
        const bool transparent =
            e->node_->wrappedContent() || dynamic_cast<const detail::CompositeNodeBase*>(e->node_.get());
        if (!transparent || e->children_.size() != 1)
            return false;
        e = e->children_[0].get();
    }
    return false;
}

bool Element::isSpacer() const {
    // Follows the chain of single children; a spacer anywhere along it makes this element count as
    // a spacer.
    for (const Element* e = this; e; e = e->children_.size() == 1 ? e->children_[0].get() : nullptr)
        if (e->node_ && e->node_->isSpacer())
            return true;
    return false;
}

void Element::draw(DrawContext& dc) const {
    const Element* saved = dc.current_;
    dc.current_ = this;
    // drawRange_ spans the commands this element added to the list, its children's included.
    drawRange_.first = dc.list().commands.size();
    node_->draw(*this, dc);
    drawRange_.second = dc.list().commands.size();
    dc.current_ = saved;
}

namespace {
/// The children in drawing order: by z-index, the list order among equals. Null when that is
/// the list order itself (no child sets an index), so the common case costs no copy.
std::optional<std::vector<const Element*>> zOrdered(const std::vector<ElementRef>& children) {
    const bool anyIndex = std::any_of(children.begin(), children.end(),
                                      [](const ElementRef& c) { return c->traits()[zIndexTrait] != 0; });
    if (!anyIndex)
        return std::nullopt;
    std::vector<const Element*> ordered;
    ordered.reserve(children.size());
    for (const auto& c : children)
        ordered.push_back(c.get());
    // The stable sort keeps list order among equal indices; for example, z-indices [0, 1, 0] draw
    // the children in the order 0, 2, 1.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Element* a, const Element* b) {
        return a->traits()[zIndexTrait] < b->traits()[zIndexTrait];
    });
    return ordered;
}
} // namespace

void Element::drawChildren(DrawContext& dc) const {
    // Departing children are drawn first, below the current ones, and the expired ones are removed
    // here as drawing happens.
    if (!departing_.empty()) {
        const double now = animationNow();
        std::erase_if(departing_, [now](const Departing& d) { return d.until <= now; });
        for (const auto& d : departing_)
            d.element->draw(dc);
    }
    if (const auto ordered = zOrdered(children_)) {
        for (const Element* c : *ordered)
            c->draw(dc);
        return;
    }
    for (const auto& c : children_)
        c->draw(dc);
}

bool Element::hitTest(Point point, std::vector<Element*>& path) const {
    if (node_->hitTestsChildren(*this, point)) {
        const Point childPoint = node_->childHitTestPoint(*this, point);
        // The topmost child first: the last drawn.
        const auto ordered = zOrdered(children_);
        const std::size_t count = children_.size();
        // Children are checked in reverse drawing order, so the topmost child wins; path gathers
        // elements from the hit leaf up to this one.
        for (std::size_t i = count; i-- > 0;) {
            const Element* c = ordered ? (*ordered)[i] : children_[i].get();
            if (c->hitTest(childPoint, path)) {
                path.push_back(const_cast<Element*>(this));
                return true;
            }
        }
    }
    // The element tests itself only when no child was hit.
    if (node_->hitTestSelf(*this, point)) {
        path.push_back(const_cast<Element*>(this));
        return true;
    }
    return false;
}

std::string Element::debugDescription(int indent) const {
    std::ostringstream out;
    // Each indent level adds two spaces.
    out << std::string(static_cast<std::size_t>(indent) * 2, ' ') << (node_ ? node_->debugName() : "<none>")
        << " (" << frame_.minX() << ", " << frame_.minY() << ", " << frame_.width() << ", " << frame_.height()
        << ")";
    if (key_.explicitId.hasValue())
        out << " id=" << key_.explicitId.description();
    out << "\n";
    for (const auto& c : children_)
        out << c->debugDescription(indent + 1);
    return out.str();
}

} // namespace ui
