/*
 * Tests a scroll view whose 200 by 100 frame holds a flipped 200 by 400 document, and one table
 * view. The scroll view cases cover the clip view's frame under insets and resizing, trackpad,
 * momentum and line-wheel scrolling clamped to the document, animated bounds changes, scroll
 * events routed from a window, and hover moving to the row scrolled under a still pointer. The
 * fixture observes the scroll view's three live-scroll notifications and records their names, so
 * the tests can check both order and count.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/application/NotificationCenter.h"
#include "platform/appkit/views/ScrollView.h"
#include "platform/appkit/views/TableView.h"
#include "platform/appkit/windows/Window.h"

#include <string>
#include <vector>

using namespace appkit;

namespace {

// Flipped so that y grows down the document: a clip bounds origin y of 0 shows the top, and
// scrolling toward the end raises it.
struct FlippedDocument : PlatformView {
    using PlatformView::PlatformView;
    bool isFlipped() const override { return true; }
};

// Only the vertical delta is set; a negative dy scrolls toward the document's end. With precise
// false the tests show the delta counted in lines of ScrollView::lineScroll, not points.
Event scroll(CGFloat dy, EventPhase phase, bool precise = true, EventPhase momentum = EventPhase::none()) {
    return Event::scrollEvent({.scrollingDeltaY = dy,
                               .hasPreciseScrollingDeltas = precise,
                               .phase = phase,
                               .momentumPhase = momentum});
}

class ScrollViewTest : public AppKitTest {
  protected:
    void SetUp() override {
        AppKitTest::SetUp();
        scrollView = std::make_shared<ScrollView>(Rect{0, 0, 200, 100});
        document = std::make_shared<FlippedDocument>(Rect{0, 0, 200, 400});
        scrollView->setDocumentView(document);
        // Each observer is registered for this scroll view only, and substr(12) drops the first 12
        // characters of each name, so the tests compare the shorter forms such as
        // "WillStartLiveScrollNotification".
        for (const auto& name :
             {ScrollView::willStartLiveScrollNotification, ScrollView::didLiveScrollNotification,
              ScrollView::didEndLiveScrollNotification})
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, scrollView.get(),
                [this](const Notification& n) { notes.push_back(n.name.substr(12)); }));
    }
    // The clip view's bounds origin y is the scroll offset into the flipped document, from 0 at
    // the top to 300 at the end (400 minus the 100-point view).
    CGFloat position() const { return scrollView->contentView()->bounds().origin.y; }

    std::shared_ptr<ScrollView> scrollView;
    std::shared_ptr<FlippedDocument> document;
    std::vector<ObserverToken> tokens;
    std::vector<std::string> notes;
};

} // namespace

// With top 10 and bottom 5 insets the clip view starts 5 up from the scroll view's bottom and is
// 100 - 15 = 85 high; after resizing to 300 by 200 it is 200 - 15 = 185 high and 300 wide.
TEST_F(ScrollViewTest, ClipViewFollowsTheDocumentsOrientationAndFillsTheScrollView) {
    auto clip = scrollView->contentView();
    EXPECT_TRUE(clip->isFlipped());
    EXPECT_EQ(clip->frame(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(document->superview(), clip.get());
    scrollView->setContentInsets({.top = 10, .leading = 0, .bottom = 5, .trailing = 0});
    EXPECT_EQ(clip->frame(), (Rect{0, 5, 200, 85}));
    scrollView->setFrameSize({300, 200});
    EXPECT_EQ(clip->frame(), (Rect{0, 5, 300, 185}));
}

// Deltas -30 then -50 give 80. The -1000 delta is clamped at 300. The began event moves the
// content, so it posts a DidLive after WillStart; each changed event posts one more; the ended
// event with no delta posts only DidEnd.
TEST_F(ScrollViewTest, TrackpadGestureScrollsWithinTheDocumentAndPostsLiveScrollNotifications) {
    scrollView->scrollWheel(scroll(-30, EventPhase::began()));
    scrollView->scrollWheel(scroll(-50, EventPhase::changed()));
    EXPECT_EQ(position(), 80);
    EXPECT_TRUE(scrollView->isLiveScrolling());
    scrollView->scrollWheel(scroll(-1000, EventPhase::changed()));
    EXPECT_EQ(position(), 300); // the end of the document
    scrollView->scrollWheel(scroll(0, EventPhase::ended()));
    EXPECT_EQ(notes, (std::vector<std::string>{"WillStartLiveScrollNotification", "DidLiveScrollNotification",
                                               "DidLiveScrollNotification", "DidLiveScrollNotification",
                                               "DidEndLiveScrollNotification"}));
    // The visible rect is in document coordinates: the last 100 points, from y 300.
    EXPECT_EQ(scrollView->documentVisibleRect(), (Rect{0, 300, 200, 100}));
}

// The gesture phase ends after its first event, yet the events carrying only a momentum phase keep
// it live. All three -10 deltas move the content, for 30 in total, and the momentum end posts
// DidEnd.
TEST_F(ScrollViewTest, MomentumKeepsTheGestureLiveUntilItEnds) {
    scrollView->scrollWheel(scroll(-10, EventPhase::began()));
    scrollView->scrollWheel(scroll(-10, EventPhase::none(), true, EventPhase::began()));
    scrollView->scrollWheel(scroll(-10, EventPhase::none(), true, EventPhase::changed()));
    EXPECT_TRUE(scrollView->isLiveScrolling());
    scrollView->scrollWheel(scroll(0, EventPhase::none(), true, EventPhase::ended()));
    EXPECT_FALSE(scrollView->isLiveScrolling());
    EXPECT_EQ(notes.back(), "DidEndLiveScrollNotification");
    EXPECT_EQ(position(), 30);
}

// Events without a phase are plain wheel steps: -3 lines scroll 3 * lineScroll, and +10 lines
// would go past the top, so the position is clamped to 0. No live-scroll notifications are posted.
TEST_F(ScrollViewTest, WheelScrollsByLinesWithoutLiveScrollNotifications) {
    scrollView->scrollWheel(scroll(-3, EventPhase::none(), false));
    EXPECT_EQ(position(), 3 * ScrollView::lineScroll);
    scrollView->scrollWheel(scroll(10, EventPhase::none(), false));
    EXPECT_EQ(position(), 0); // not above the top
    EXPECT_TRUE(notes.empty());
}

// Inside the group the new origin is animated over 0.2 seconds, so the position is still 0 right
// after the call. After 0.1 seconds it lies between the ends, and after 0.3 seconds in total it is
// at 100.
TEST_F(ScrollViewTest, BoundsChangesAnimateInsideAnImplicitAnimationGroup) {
    auto clip = scrollView->contentView();
    AnimationContext::runAnimationGroup([&](AnimationContext& context) {
        context.setDuration(0.2);
        context.setAllowsImplicitAnimation(true);
        clip->setBoundsOrigin({0, 100});
    });
    EXPECT_EQ(position(), 0);
    EXPECT_TRUE(clip->isAnimatingScroll());
    advance(0.1);
    EXPECT_GT(position(), 0);
    EXPECT_LT(position(), 100);
    advance(0.2);
    EXPECT_EQ(position(), 100);
    clip->setBoundsOrigin({0, 50}); // outside a group: at once
    EXPECT_EQ(position(), 50);
}

// The window is the scroll view's size, so the point {100, 50} lies over the scroll view. The
// event leaves hasPreciseScrollingDeltas unset, and the result shows it scrolled by 2 lines.
TEST_F(ScrollViewTest, ScrollingRoutesFromTheWindowToTheViewUnderThePointer) {
    auto window = std::make_shared<Window>(Rect{0, 0, 200, 100}, WindowStyleMask::fullSizeContentView());
    window->contentView()->addSubview(scrollView);
    window->orderFront();
    Application::shared().sendEvent(
        Event::scrollEvent({.scrollingDeltaY = -2, .location = {100, 50}, .window = window}));
    EXPECT_EQ(position(), 2 * ScrollView::lineScroll);
    window->close();
}

// Setting the highlight style to none stores the raw value -1 and counts one change. The effective
// style is inset.
TEST(TableViewTest, HighlightStyleAndChangesAreRecorded) {
    auto table = std::make_shared<TableView>();
    EXPECT_TRUE(table->isFlipped());
    EXPECT_EQ(table->selectionHighlightStyle(), TableViewSelectionHighlightStyle::regular);
    table->setSelectionHighlightStyle(TableViewSelectionHighlightStyle::none);
    EXPECT_EQ(static_cast<int>(table->selectionHighlightStyle()), -1);
    EXPECT_EQ(table->changeCount(), 1u);
    EXPECT_EQ(table->effectiveStyle(), TableViewStyle::inset);
}

namespace {

/// A row of the document that logs the pointer moving over it and leaving it.
struct TrackedRow : FlippedDocument {
    // The log is the test's vector, held by pointer. Rows append "name moved" for moves and
    // "name-" on exit.
    TrackedRow(Rect frame, std::string rowName, std::vector<std::string>* rowLog)
        : FlippedDocument(frame), name(std::move(rowName)), log(rowLog) {}
    void mouseMoved(const Event&) override { log->push_back(name + " moved"); }
    void mouseExited(const Event&) override { log->push_back(name + "-"); }
    std::string name;
    std::vector<std::string>* log;
};

} // namespace

// The first row covers document y 0 to 100 and fills the view, so the point {100, 50} is over it.
// A precise -100 scroll brings the second row under the same point, and the display pass that
// follows sends the exit and then the move without any new pointer motion.
TEST_F(ScrollViewTest, AWheelUnderAStillPointerMovesHoverToTheRowScrolledUnderIt) {
    std::vector<std::string> log;
    document->addSubview(std::make_shared<TrackedRow>(Rect{0, 0, 200, 100}, "first", &log));
    document->addSubview(std::make_shared<TrackedRow>(Rect{0, 100, 200, 100}, "second", &log));
    auto window = std::make_shared<Window>(Rect{100, 100, 200, 100}, WindowStyleMask::borderless());
    window->setContentView(scrollView);
    window->makeKeyAndOrderFront();
    drain();
    const Point pointer{100, 50};
    Application::shared().sendEvent(
        Event::mouseEvent({.type = EventType::mouseMoved, .location = pointer, .window = window}));
    ASSERT_EQ(log, (std::vector<std::string>{"first moved"}));
    log.clear();
    Application::shared().sendEvent(Event::scrollEvent(
        {.scrollingDeltaY = -100, .hasPreciseScrollingDeltas = true, .location = pointer, .window = window}));
    drain(); // the display pass after the scroll
    ASSERT_EQ(position(), 100);
    EXPECT_EQ(log, (std::vector<std::string>{"first-", "second moved"}));
}
