#include "platform/views/layout/GeometryReader.h"

#include "platform/views/core/Element.h"

namespace ui {

namespace {

/// Marks a rebuilt content subtree for a fresh layout. Reconciling during layout marks only the
/// elements that changed, not the unchanged wrappers above them inside the content, which would
/// otherwise keep their old placement and never place the changed element again.
void invalidateSubtree(Element& element) {
    element.invalidateLayout();
    for (const auto& child : element.children())
        invalidateSubtree(*child);
}

struct GeometryReaderState {
    std::optional<GeometryProxy> built; // the geometry the content was last built for
};

class GeometryReaderNode final : public ViewNode {
  public:
    explicit GeometryReaderNode(std::function<View(const GeometryProxy&)> content)
        : content_(std::move(content)) {}

    void build(Element& element) const override {
        // A new description rebuilds the content at the next placement with the same geometry.
        element.data<GeometryReaderState>().built.reset();
        element.invalidateLayout();
    }
    Size sizeThatFits(Element&, ProposedSize p) const override { return p.replacingUnspecified(); }
    // The content is placed by the reader's own rule; it passes no guide on.
    std::optional<CGFloat> explicitAlignment(Element&, ProposedSize, AlignmentGuide) const override {
        return std::nullopt;
    }
    void place(Element& element, Rect bounds) const override {
        auto& state = element.data<GeometryReaderState>();
        const Rect safe = element.safeRect();
        const GeometryProxy proxy{bounds.size,
                                  EdgeInsets{std::max<CGFloat>(0, safe.minY() - bounds.minY()),
                                             std::max<CGFloat>(0, safe.minX() - bounds.minX()),
                                             std::max<CGFloat>(0, bounds.maxY() - safe.maxY()),
                                             std::max<CGFloat>(0, bounds.maxX() - safe.maxX())},
                                  bounds};
        if (!state.built || !(*state.built == proxy)) {
            state.built = proxy;
            element.reconcileChild(content_(proxy), element.environment());
            if (Element* child = element.child())
                invalidateSubtree(*child);
        }
        if (Element* child = element.child()) {
            const Size size = child->sizeThatFits(ProposedSize(bounds.size));
            child->place(Rect{bounds.origin, size});
        }
    }
    bool isEquivalent(const ViewNode&) const override { return true; }
    std::string debugName() const override { return "GeometryReader"; }

  private:
    std::function<View(const GeometryProxy&)> content_;
};

} // namespace

View GeometryReader(std::function<View(const GeometryProxy&)> content) {
    return View::make<GeometryReaderNode>(std::move(content));
}

} // namespace ui
