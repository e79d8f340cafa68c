/*
 * Animates a leaf that changes in an animated update by cross-fading it from its previous node.
 * `build` decides whether a change animates and keeps a Crossfade (old node plus a progress
 * running from 0 to 1) in the element's data, telling the host when the animation ends. `draw`
 * reads that progress and layers the old and new looks at complementary opacities, or lets numeric
 * text roll through `drawChange`.
 */
#include "platform/views/core/Primitive.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/animation/ContentTransition.h"
#include "platform/views/core/ViewHost.h"

namespace ui {

namespace {
struct Crossfade {
    ViewNodeRef from;
    AnimatedValue<double> progress;
    ContentTransition::Kind kind = ContentTransition::Kind::interpolate;
    bool countsDown = false;
};

/// The value a leaf under `numericText(value:)` showed at its last update: the way its next
/// change rolls is found against it.
struct NumericTextValue {
    std::optional<double> value;
};

// Renders both leaves into throwaway display lists with the same context and frame; equal command
// lists mean a fade would show nothing.
bool drawsTheSame(const Primitive& old, const Primitive& current, const DrawContext& dc, Rect frame) {
    DisplayList before, after;
    DrawContext beforeContext(before, dc), afterContext(after, dc);
    old.draw(beforeContext, frame);
    current.draw(afterContext, frame);
    return before == after;
}

/// Whether the leaf's content changes count down, remembering the value it shows now.
bool countsDownNow(Element& element, const ContentTransition& transition) {
    // Without a value the memory is cleared, so a later numeric change is not compared with a
    // stale number; the direction comes from the transition alone.
    if (!transition.value()) {
        if (auto* memory = element.findData<NumericTextValue>())
            memory->value.reset();
        return transition.countsDown();
    }
    auto& memory = element.data<NumericTextValue>();
    // Compared before the memory is overwritten; the first valued update compares against no
    // value.
    const bool countsDown = transition.countsDownFrom(memory.value);
    memory.value = transition.value();
    return countsDown;
}
} // namespace

void Primitive::build(Element& element) const {
    buildAnimatableData(element);
    const ContentTransition& transition = element.environment()[env::contentTransition];
    const bool countsDown = transition.isNumericText() && countsDownNow(element, transition);
    const ViewNodeRef& previous = element.previousNode();
    // No fade without a previous node, when the same node is reused, or when the leaf reports the
    // same look.
    if (!previous || previous.get() == this || isEquivalent(*previous))
        return;
    const auto animation = animationFor(element);
    if (!animation || transition.kind() == ContentTransition::Kind::identity) {
        // Clearing the old node stops a fade still running from an earlier change.
        if (auto* fade = element.findData<Crossfade>())
            fade->from.reset();
        return;
    }
    const double now = animationNow();
    auto& fade = element.data<Crossfade>();
    fade.from = previous;
    fade.progress = {};
    // Snapping to 0 first makes the animated target run from 0 to 1.
    fade.progress.setTarget(0.0, std::nullopt, now);
    fade.progress.setTarget(1.0, animation, now);
    fade.kind = transition.kind();
    fade.countsDown = countsDown;
    if (element.host())
        element.host()->animationStarted(now + animation->duration());
}

void Primitive::draw(const Element& element, DrawContext& dc) const {
    const Rect frame = element.presentedFrame();
    auto* fade = element.findData<Crossfade>();
    if (fade && fade->from) {
        const double p = fade->progress.presented(animationNow());
        const auto* old = dynamic_cast<const Primitive*>(fade->from.get());
        if (p < 1 && old && drawsTheSame(*old, *this, dc, frame)) {
            // A leaf rebuilt with the same look (a shape without an equivalence test) has nothing
            // to fade; fading it with itself would only wash it out halfway.
            fade->from.reset();
        } else if (p < 1) {
            if (old && fade->kind == ContentTransition::Kind::numericText &&
                drawChange(dc, frame, *old, p, fade->countsDown))
                return;
            if (old) {
                dc.add(dl::PushLayer{.opacity = 1 - p});
                old->draw(dc, frame);
                dc.add(dl::Pop{});
            }
            dc.add(dl::PushLayer{.opacity = p});
            draw(dc, frame);
            dc.add(dl::Pop{});
            return;
        }
        // At progress 1 the old node is released and the leaf draws alone from then on.
        fade->from.reset();
    }
    draw(dc, frame);
}

} // namespace ui
