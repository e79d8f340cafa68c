#include "platform/views/core/ChildList.h"

namespace ui {
namespace {
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
    return h * 1099511628211ULL;
}
} // namespace

void readTraits(const View& view, TraitValues& traits, AnyHashable& explicitId) {
    for (const ViewNode* node = &view.node(); node;) {
        node->addTraits(traits);
        if (!explicitId.hasValue())
            if (const AnyHashable* id = node->explicitId())
                explicitId = *id;
        const View* content = node->wrappedContent();
        node = content ? &content->node() : nullptr;
    }
}

AnyHashable FlatChild::id() const {
    if (key.explicitId.hasValue())
        return key.explicitId;
    return AnyHashable(static_cast<std::int64_t>(key.structural));
}

void FlatChild::resolve() {
    if (resolved)
        return;
    view = source->viewAt(index);
    AnyHashable innerId;
    readTraits(view, traits, innerId);
    key.type = view.viewType();
    resolved = true;
}

void ChildListBuilder::addView(const View& view) {
    const ViewNode& node = view.node();
    if (node.isList())
        node.flatten(view.nodeRef(), *this);
    else
        addNode(view.nodeRef());
}

void ChildListBuilder::addNode(const ViewNodeRef& node) {
    FlatChild child;
    child.view = View(node);
    AnyHashable peeledId;
    readTraits(child.view, child.traits, peeledId);
    child.key.structural = mix(path_, siblingIndex_++);
    child.key.explicitId = forEachId_ ? *forEachId_ : peeledId;
    child.key.type = node->viewType();
    children_.push_back(std::move(child));
}

void ChildListBuilder::addNested(std::uint64_t step, const View& view) {
    const auto savedPath = path_;
    const auto savedIndex = siblingIndex_;
    path_ = mix(path_, step + 1);
    siblingIndex_ = 0;
    addView(view);
    path_ = savedPath;
    siblingIndex_ = savedIndex;
}

void ChildListBuilder::addForEach(const std::shared_ptr<const LazyViewSource>& source,
                                  const std::vector<AnyHashable>& ids) {
    const auto savedPath = path_;
    const auto savedIndex = siblingIndex_;
    const auto savedId = forEachId_;
    const auto forEachPath = mix(path_, 0xF0E4C8ULL + siblingIndex_++);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (resolveLazy_) {
            path_ = forEachPath;
            siblingIndex_ = 0;
            forEachId_ = ids[i];
            addView(source->viewAt(i));
        } else {
            FlatChild child;
            child.key.structural = mix(forEachPath, 0);
            child.key.explicitId = ids[i];
            child.source = source;
            child.index = i;
            child.resolved = false;
            children_.push_back(std::move(child));
        }
    }
    path_ = savedPath;
    siblingIndex_ = savedIndex;
    forEachId_ = savedId;
}

std::vector<FlatChild> flattenChildren(const View& content, bool resolveLazy) {
    ChildListBuilder builder(resolveLazy);
    builder.addView(content);
    return builder.take();
}

std::vector<FlatChild> flattenChildren(const ViewList& views, bool resolveLazy) {
    ChildListBuilder builder(resolveLazy);
    for (std::size_t i = 0; i < views.size(); ++i)
        builder.addNested(i, views[i]);
    return builder.take();
}

} // namespace ui
