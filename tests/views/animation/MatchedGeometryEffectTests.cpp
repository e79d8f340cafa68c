// Matched geometry: a view that appears where its match was drawn moves from there, with the
// change's animation only, and each namespace is its own id space.
#include "platform/views/animation/MatchedGeometryEffect.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/layout/Stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace ui;

namespace {

struct Switcher {
    std::function<void(int)> select;
};

/// Two 100 by 20 slots, the marker in the selected one; a second namespace for slot 1's marker
/// when `separateSpaces` is set.
struct Slots final : Component<Slots> {
    std::shared_ptr<Switcher> switcher;
    bool separateSpaces = false;
    View body(Context& cx) const {
        auto selected = cx.state<int>("selected", 0);
        auto first = cx.lazyState<GeometryNamespace>("first", [] { return GeometryNamespace(); }).get();
        auto second = cx.lazyState<GeometryNamespace>("second", [] { return GeometryNamespace(); }).get();
        switcher->select = [selected](int value) { selected.set(value); };
        const auto slot = [&](int index) {
            const View marker =
                matchedGeometryEffect(View(Color::blue()).accessibilityIdentifier("marker"), "marker",
                                      separateSpaces && index == 1 ? second : first);
            return View(Color::clear()).frame(100, 20).background(selected.get() == index ? marker : View());
        };
        return HStack({.spacing = 0}, {slot(0), slot(1)}).frame(200, 20);
    }
};

/// Where the marker is drawn: its frame moved by the transform pushed around it, if any.
std::optional<Rect> drawnMarker(TestHost& t) {
    const Element* marker = t.findIdentifier("marker");
    if (!marker)
        return std::nullopt;
    AffineTransform transform;
    for (const dl::Command& c : t.displayList().commands) {
        if (const auto* push = std::get_if<dl::PushTransform>(&c))
            transform = push->transform;
        if (const auto* fill = std::get_if<dl::FillPath>(&c)) {
            const Rect bounds = fill->path.boundingRect();
            const Point origin = transform.apply(bounds.origin);
            const Point end = transform.apply({bounds.maxX(), bounds.maxY()});
            return Rect{origin.x, origin.y, end.x - origin.x, end.y - origin.y};
        }
    }
    return std::nullopt;
}

TEST(MatchedGeometryEffectTest, AnAnimatedMoveStartsWhereTheMatchWasAndEndsInPlace) {
    auto switcher = std::make_shared<Switcher>();
    TestHost t(Slots{.switcher = switcher}, {200, 20});
    EXPECT_EQ(drawnMarker(t), (Rect{0, 0, 100, 20}));

    withAnimation(Animation::linear(1), [&] { switcher->select(1); });
    t.flush();
    EXPECT_EQ(t.frame(t.findIdentifier("marker")), (Rect{100, 0, 100, 20})); // laid out in place at once
    t.advance(0.5);
    const std::optional<Rect> halfway = drawnMarker(t);
    ASSERT_TRUE(halfway.has_value());
    EXPECT_NEAR(halfway->minX(), 50, 1);
    EXPECT_NEAR(halfway->width(), 100, 1e-6);
    t.advance(1);
    EXPECT_EQ(drawnMarker(t), (Rect{100, 0, 100, 20}));
}

TEST(MatchedGeometryEffectTest, WithoutAnimationOrInAnotherNamespaceItAppearsInPlace) {
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "another namespace" : "no animation");
        auto switcher = std::make_shared<Switcher>();
        TestHost t(Slots{.switcher = switcher, .separateSpaces = separate}, {200, 20});
        if (separate)
            withAnimation(Animation::linear(1), [&] { switcher->select(1); });
        else
            switcher->select(1);
        t.flush();
        t.advance(0.5);
        EXPECT_EQ(drawnMarker(t), (Rect{100, 0, 100, 20}));
    }
}

} // namespace
