/*
 * Checks drag and drop between views. Each RecordingDelegate appends what its target is told to
 * one shared Journal, so a test can compare the whole ordered run of enter, update, exit and drop
 * lines across several targets. DropScene builds a drag source beside two drop targets, and
 * TestHost plays a mouse down, drags and a release through them. performFileDrop plays a drop of
 * files arriving from outside the window. The tests check which target gets the drop, the order of
 * calls, the drop location in the target's coordinates, and that targets which refuse or want
 * other content types are passed over.
 */
#include "tests/views/ViewTestSupport.h"

#include "platform/views/input/Drop.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace viewtest;

namespace {

// Records what a target is told, in order ("enter A", "update A", "exit A", "drop A: text").
struct Journal {
    std::vector<std::string> lines;
};

// validateDrop answers with the constructor's accepts flag, so passing false gives a target that
// refuses every drop; dropUpdated always proposes a move.
class RecordingDelegate final : public DropDelegate {
  public:
    RecordingDelegate(std::string name, std::shared_ptr<Journal> journal, bool accepts = true)
        : name_(std::move(name)), journal_(std::move(journal)), accepts_(accepts) {}
    bool validateDrop(const DropInfo&) override { return accepts_; }
    void dropEntered(const DropInfo&) override { journal_->lines.push_back("enter " + name_); }
    std::optional<DropProposal> dropUpdated(const DropInfo&) override {
        journal_->lines.push_back("update " + name_);
        return DropProposal{DropOperation::move};
    }
    void dropExited(const DropInfo&) override { journal_->lines.push_back("exit " + name_); }
    // Items are joined with no separator, each as its URL path if it has one and its text
    // otherwise, so two files give "/tmp/a.icns/tmp/b.icns". The drop location is kept and the
    // drop always reports success.
    bool performDrop(const DropInfo& info) override {
        std::string what;
        for (const DropItem& item : info.items)
            what += item.url ? item.url->path() : item.text;
        journal_->lines.push_back("drop " + name_ + ": " + what);
        lastLocation = info.location;
        return true;
    }
    Point lastLocation;

  private:
    std::string name_;
    std::shared_ptr<Journal> journal_;
    bool accepts_;
};

// A source box on the left and two text targets on the right, stacked, 100 points square each;
// the lower one also takes files.
struct DropScene {
    // Members initialize in declaration order, so the journal exists before the two delegates that
    // share it.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<RecordingDelegate> upper = std::make_shared<RecordingDelegate>("upper", journal);
    std::shared_ptr<RecordingDelegate> lower = std::make_shared<RecordingDelegate>("lower", journal);
    int dragsStarted = 0;

    View view() {
        // The closure captures this, so the scene must outlive the host built from view(); each
        // test keeps it in scope. It counts one start per drag.
        auto source = onDrag(Box().frame(100, 100), [this] {
            ++dragsStarted;
            return DropItem::plainText("payload");
        });
        // With no spacing, the source covers x 0 to 100, the upper target (100,0) to (200,100) and
        // the lower one (100,100) to (200,200).
        return HStack({.spacing = 0},
                      {source, VStack({.spacing = 0},
                                      {onDrop(Box().frame(100, 100), {DropContentType::text}, upper),
                                       onDrop(Box().frame(100, 100),
                                              {DropContentType::text, DropContentType::fileURL}, lower)})});
    }
};

TEST(DropTests, aDragEntersUpdatesLeavesAndDropsOnTheTargetsItCrosses) {
    DropScene scene;
    TestHost t(scene.view(), {200, 200});
    t.mouseDown({50, 50});
    t.mouseDrag({51, 51}); // under the start distance: no drag yet
    EXPECT_EQ(scene.dragsStarted, 0);
    // Traced against the expected journal: (150,50) enters and updates the upper target, and
    // (150,60) updates it again. (150,150) exits it and enters and updates the lower one. The
    // release at (150,160) updates the lower one once more and drops there.
    t.mouseDrag({150, 50});
    t.mouseDrag({150, 60});
    t.mouseDrag({150, 150});
    t.mouseUp({150, 160});
    t.flush();
    EXPECT_EQ(scene.dragsStarted, 1);
    EXPECT_EQ(scene.journal->lines, (std::vector<std::string>{"enter upper", "update upper", "update upper",
                                                              "exit upper", "enter lower", "update lower",
                                                              "update lower", "drop lower: payload"}));
    // The release point (150,160) minus the lower target's origin (100,100) gives (50,60).
    EXPECT_EQ(scene.lower->lastLocation, (Point{50, 60})); // in the target's own coordinates
}

TEST(DropTests, releasingOutsideEveryTargetDropsNothing) {
    DropScene scene;
    // The unbounded frame aligned top-leading keeps the 200 by 200 content in the host's left
    // part, so x 200 to 300 holds no target.
    TestHost t(scene.view().frame(FrameOptions{
                   .maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading()}),
               {300, 200});
    t.drag({50, 50}, {250, 50}); // right of both targets
    EXPECT_EQ(scene.dragsStarted, 1);
    // It crossed the upper target on the way and left it; nothing was dropped.
    ASSERT_FALSE(scene.journal->lines.empty());
    EXPECT_EQ(scene.journal->lines.back(), "exit upper");
    for (const std::string& line : scene.journal->lines)
        EXPECT_EQ(line.rfind("drop", 0), std::string::npos) << line;
}

TEST(DropTests, aTargetThatRefusesOrTakesOtherTypesIsPassedOver) {
    auto journal = std::make_shared<Journal>();
    auto outer = std::make_shared<RecordingDelegate>("outer", journal);
    auto refusing = std::make_shared<RecordingDelegate>("refusing", journal, false);
    auto filesOnly = std::make_shared<RecordingDelegate>("files", journal);
    // The text payload meets three targets nested at one spot. The innermost takes text but
    // refuses in validateDrop, the middle one takes files only, and the outer one takes text, so
    // only the outer one can get the drop.
    View inner = onDrop(onDrop(Box().frame(100, 100), {DropContentType::text}, refusing),
                        {DropContentType::fileURL}, filesOnly);
    View view =
        HStack({.spacing = 0}, {onDrag(Box().frame(100, 100), [] { return DropItem::plainText("x"); }),
                                onDrop(inner, {DropContentType::text}, outer)});
    TestHost t(view, {200, 100});
    t.drag({50, 50}, {150, 50});
    EXPECT_EQ(journal->lines.back(), "drop outer: x");
    // The outer target is entered once, so passing over the inner targets that decline does not
    // make it exit and enter again.
    EXPECT_EQ(std::count(journal->lines.begin(), journal->lines.end(), "enter outer"), 1);
}

TEST(DropTests, filesFromOutsideGoToTheInnermostFileTargetUnderThePoint) {
    DropScene scene;
    TestHost t(scene.view(), {200, 200});
    // Both calls return false: the upper target takes no files, and an empty list at the lower
    // target is not delivered. Neither adds to the journal, as the check below shows.
    EXPECT_FALSE(performFileDrop(t.host(), {"/tmp/a.icns"}, {150, 50})); // the upper target takes text only
    EXPECT_FALSE(performFileDrop(t.host(), {}, {150, 150}));
    EXPECT_TRUE(performFileDrop(t.host(), {"/tmp/a.icns", "/tmp/b.icns"}, {150, 150}));
    // A drop from outside still runs enter and update before the drop, with no exit line after it.
    EXPECT_EQ(scene.journal->lines, (std::vector<std::string>{"enter lower", "update lower",
                                                              "drop lower: /tmp/a.icns/tmp/b.icns"}));
}

TEST(DropTests, theActionFormGetsTheMatchingItemsAndShowsWhileTargeted) {
    std::vector<DropItem> received;
    bool targeted = false;
    std::vector<bool> targetedChanges;
    // The setter logs every value it is given, so the test sees the targeted flag turn on and off.
    Binding<bool> isTargeted([&] { return targeted; },
                             [&](bool value) {
                                 targeted = value;
                                 targetedChanges.push_back(value);
                             });
    View view = onDrop(Box().frame(100, 100), {DropContentType::fileURL}, isTargeted,
                       [&](const std::vector<DropItem>& items, Point) {
                           received = items;
                           return true;
                       });
    TestHost t(view, {100, 100});
    EXPECT_TRUE(performFileDrop(t.host(), {"/x/One.icns"}, {10, 10}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].url->path(), "/x/One.icns");
    // The flag goes true as the file arrives over the view and back to false after the drop.
    EXPECT_EQ(targetedChanges, (std::vector<bool>{true, false}));
}

} // namespace
