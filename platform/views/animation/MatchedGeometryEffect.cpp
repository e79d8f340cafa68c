/*
 * Draws a view moving from the frame that another view with the same id and namespace was last
 * placed at to its own frame. A namespace's Storage maps ids to their last placed frames. Each
 * placement writes its bounds there, and a newly placed element reads the map once to seed its
 * per-element animated frame. Drawing maps the laid-out frame onto the animated one, so layout and
 * hit-testing keep the real frame.
 */
#include "platform/views/animation/MatchedGeometryEffect.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"

#include <unordered_map>

namespace ui {

struct GeometryNamespace::Storage {
    struct Hash {
        std::size_t operator()(const AnyHashable& value) const { return value.hash(); }
    };
    /// The frame each id was last laid out at.
    std::unordered_map<AnyHashable, Rect, Hash> frames;
};

GeometryNamespace::GeometryNamespace() : storage_(std::make_shared<Storage>()) {}

namespace {

struct MatchedState {
    bool placed = false;
    AnimatedValue<Rect> frame;
};

class MatchedGeometryNode final : public ModifierNode {
  public:
    MatchedGeometryNode(View content, AnyHashable id, std::shared_ptr<GeometryNamespace::Storage> storage)
        : ModifierNode(std::move(content)), id_(std::move(id)), storage_(std::move(storage)) {}

    bool isLayoutTransparent() const override { return false; }

    void place(Element& element, Rect bounds) const override {
        auto& state = element.data<MatchedState>();
        const double now = animationNow();
        const std::optional<Animation> animation = animationFor(element);
        // Only an element's first placement seeds the start frame.
        if (!state.placed) {
            state.placed = true;
            // A newcomer takes over from where its match was last laid out.
            const auto previous = storage_->frames.find(id_);
            // A target set without animation jumps there, so the animated retarget below starts at
            // the match's frame. With no match it starts at bounds and nothing moves.
            state.frame.setTarget(previous != storage_->frames.end() ? previous->second : bounds,
                                  std::nullopt, now);
        }
        state.frame.setTarget(bounds, animation, now);
        if (animation && state.frame.isAnimating(now))
            if (ViewHost* host = element.host())
                host->animationStarted(now + animation->duration());
        // Written on every placement, so the latest view placed under an id wins.
        storage_->frames[id_] = bounds;
        ModifierNode::place(element, bounds);
    }

    void draw(const Element& element, DrawContext& dc) const override {
        const auto* state = element.findData<MatchedState>();
        const Rect frame = element.frame();
        const Rect shown = state ? state->frame.presented(animationNow()) : frame;
        // An empty frame would divide by zero in the scale below.
        if (shown == frame || frame.width() <= 0 || frame.height() <= 0)
            return element.drawChildren(dc);
        // Applied right to left. For frame (0,0,100,50) shown at (20,10,50,25), corner (100,50)
        // scales by 0.5 to (50,25) and then shifts to (70,35), the shown frame's far corner.
        const AffineTransform toShown =
            AffineTransform::translation(shown.minX(), shown.minY())
                .concat(
                    AffineTransform::scale(shown.width() / frame.width(), shown.height() / frame.height()))
                .concat(AffineTransform::translation(-frame.minX(), -frame.minY()));
        dc.add(dl::PushTransform{toShown});
        element.drawChildren(dc);
        dc.add(dl::Pop{});
    }

    bool isEquivalent(const ViewNode& previous) const override {
        const auto* other = dynamic_cast<const MatchedGeometryNode*>(&previous);
        return other && other->id_ == id_ && other->storage_ == storage_;
    }
    std::string debugName() const override { return "matchedGeometryEffect"; }

  private:
    AnyHashable id_;
    std::shared_ptr<GeometryNamespace::Storage> storage_;
};

} // namespace

View matchedGeometryEffect(const View& view, AnyHashable id, const GeometryNamespace& space) {
    return View::make<MatchedGeometryNode>(view, std::move(id), space.storage());
}

} // namespace ui
