/*
 * Tests attach values to a view under address keys and check how long those values live, how typed
 * and weak reads behave, and how the notification center picks observers by name and sender.
 * Observers run in the order they were added. An observer ends either when its token is dropped or
 * through removeObserver. An observer removed while a post is under way is skipped.
 */
#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/application/Object.h"
#include "platform/appkit/views/PlatformView.h"

#include <gtest/gtest.h>

using namespace appkit;

namespace {
// Only the address of each constant is passed as a key; the stored value 0 is never read.
const char markKey = 0;
const char ownerKey = 0;

// Counts its own destruction through the pointer, so a test can see exactly when the view lets go
// of a stored value.
struct Tracked {
    int* destroyed;
    explicit Tracked(int* d) : destroyed(d) {}
    ~Tracked() { ++*destroyed; }
};
} // namespace

TEST(AssociatedObjectTest, ValuesLiveExactlyAsLongAsTheirObject) {
    int destroyed = 0;
    {
        auto view = std::make_shared<PlatformView>();
        // The temporary shared_ptr leaves the view's copy as the only owner, so destroyed stays 0
        // until the view drops it.
        setAssociatedObject(*view, &markKey, std::make_shared<Tracked>(&destroyed));
        EXPECT_NE(associatedValue<std::shared_ptr<Tracked>>(*view, &markKey), nullptr);
        EXPECT_EQ(destroyed, 0);
        // Replacing destroys the old value.
        setAssociatedObject(*view, &markKey, std::make_shared<Tracked>(&destroyed));
        EXPECT_EQ(destroyed, 1);
    }
    // One destruction came from the replacement and one from the view ending with the scope,
    // giving 2.
    EXPECT_EQ(destroyed, 2);
}

TEST(AssociatedObjectTest, TypedReadsAndWeakReferences) {
    auto view = std::make_shared<PlatformView>();
    EXPECT_EQ(associatedValue<bool>(*view, &markKey), nullptr);
    setAssociatedObject(*view, &markKey, true);
    ASSERT_NE(associatedValue<bool>(*view, &markKey), nullptr);
    EXPECT_TRUE(*associatedValue<bool>(*view, &markKey));
    // A read must name the exact type that was stored: a bool under this key reads as null when
    // asked for an int.
    EXPECT_EQ(associatedValue<int>(*view, &markKey), nullptr); // another type reads as absent
    // Storing an empty std::any removes the entry rather than keeping an empty value, so the
    // untyped read gives null.
    setAssociatedObject(*view, &markKey, std::any{});          // removal
    EXPECT_EQ(associatedObject(*view, &markKey), nullptr);

    // A weak association does not keep its target, and reads as absent once it is gone.
    auto owner = std::make_shared<PlatformView>();
    setAssociatedObject(*view, &ownerKey, std::weak_ptr<PlatformView>(owner));
    EXPECT_EQ(associatedReference<PlatformView>(*view, &ownerKey), owner);
    EXPECT_EQ(associatedReference<Object>(*view, &ownerKey), nullptr); // stored as a view reference
    owner.reset();
    EXPECT_EQ(associatedReference<PlatformView>(*view, &ownerKey), nullptr);
}

TEST(NotificationCenterTest, ObserversFilterByNameAndObjectAndEndWithTheirToken) {
    NotificationCenter center;
    auto a = std::make_shared<PlatformView>();
    auto b = std::make_shared<PlatformView>();
    std::vector<std::string> seen;
    auto fromA =
        center.addObserver("changed", a.get(), [&](const Notification& n) { seen.push_back("a:" + n.name); });
    auto fromAnyone =
        center.addObserver("changed", nullptr, [&](const Notification&) { seen.push_back("any"); });
    auto everything =
        center.addObserver("", nullptr, [&](const Notification& n) { seen.push_back("all:" + n.name); });
    center.post("changed", a.get());
    center.post("changed", b.get());
    center.post("other", b.get());
    // Trace: the post from a reaches fromA, fromAnyone and everything in that order; the post from
    // b skips fromA; "other" matches only the observer with an empty name. An empty name therefore
    // matches every name, and a null object matches every sender.
    EXPECT_EQ(seen, (std::vector<std::string>{"a:changed", "any", "all:changed", "any", "all:changed",
                                              "all:other"}));
    seen.clear();
    fromAnyone.reset(); // dropping the token removes the observer
    center.removeObserver(everything);
    center.post("changed", a.get());
    EXPECT_EQ(seen, (std::vector<std::string>{"a:changed"}));
    // Both ways of ending an observer leave only fromA registered.
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenterTest, AnObserverRemovedDuringPostingIsNotCalled) {
    NotificationCenter center;
    ObserverToken second;
    int secondCalls = 0;
    auto first =
        center.addObserver("n", nullptr, [&](const Notification&) { center.removeObserver(second); });
    second = center.addObserver("n", nullptr, [&](const Notification&) { ++secondCalls; });
    center.post("n", nullptr);
    EXPECT_EQ(secondCalls, 0);
}
