#include "AppTestSupport.h"

#include "app/IconDropDelegate.h"
#include "app/IconGridItem.h"
#include "app/IconsSettingsView.h"
#include "platform/views/input/Drop.h"
#include "platform/views/presentation/Alert.h"

using namespace apptest;
using app::IconItem;
using foundation::URL;

namespace {

std::vector<std::string> names(const std::vector<IconItem>& icons) {
    std::vector<std::string> result;
    for (const IconItem& icon : icons)
        result.push_back(icon.displayName());
    return result;
}

class IconsScreenTest : public AppFixture {
  protected:
    RecordingPresenter presenter;
    std::unique_ptr<ui::TestHost> t;

    void show(std::vector<std::string> iconNames) {
        std::filesystem::create_directories(iconsFolder());
        for (const std::string& name : iconNames)
            testsupport::writeFile(iconsFolder() / (name + ".icns"), "not really an icon");
        t = std::make_unique<ui::TestHost>(ui::View(), ui::Size{400, 700});
        t->host().setPresentationHost(&presenter);
        t->setRoot(app::IconsSettingsView());
        t->flush();
    }
    std::vector<ui::Element*> cells() const { return t->findAllOfType(typeid(app::IconGridItem)); }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> result;
        for (ui::Element* cell : cells())
            for (const std::string& text : textsIn(*t, cell))
                result.push_back(text);
        return result;
    }
    std::optional<std::vector<std::string>> savedOrder() const {
        return suite()->stringArray("tarnu_icon_order");
    }
    ui::Point centre(const ui::Element* e) const {
        const ui::Rect f = t->frame(e);
        return {f.midX(), f.midY()};
    }
    // Presses the cell's delete button and answers the confirmation with `answer`.
    void deleteWithConfirmation(std::size_t cell, const std::string& answer, std::string* message = nullptr) {
        t->hover(cells()[cell]);
        t->flush();
        t->click(t->findIdentifier("delete-icon"));
        t->flush();
        auto open = presenter.shown();
        ASSERT_EQ(open.size(), 1u);
        ui::TestHost alert(open.front()->content, {300, 200});
        alert.flush();
        ASSERT_TRUE(hasText(alert, "Delete Icon"));
        if (message)
            *message = textsIn(alert)[1];
        alert.click(alert.findText(answer));
        alert.flush();
        t->flush();
        EXPECT_TRUE(presenter.shown().empty());
    }
};

TEST_F(IconsScreenTest, anEmptyLibraryShowsTheEmptyStateWithoutGridOrHint) {
    show({});
    EXPECT_TRUE(hasText(*t, "0 icons available"));
    EXPECT_TRUE(hasText(*t, "No icons"));
    EXPECT_TRUE(hasText(*t, "Add Icon"));
    EXPECT_TRUE(cells().empty());
    EXPECT_FALSE(hasText(*t, "Drag and drop icons to reorder them in the Finder menu"));
}

TEST_F(IconsScreenTest, showsACellPerIconInOrderWithTheCountAndHint) {
    show({"Blue", "Red", "Green"});
    EXPECT_TRUE(hasText(*t, "3 icons available"));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Blue", "Green", "Red"}));
    EXPECT_TRUE(hasText(*t, "My Icons"));
    EXPECT_TRUE(hasText(*t, "Drag and drop icons to reorder them in the Finder menu"));
    EXPECT_FALSE(hasText(*t, "No icons"));
    // The files are not real icons: each shows the placeholder.
    EXPECT_EQ(t->findAll([](const ui::Element& e) {
                   return e.node().symbolName() == "questionmark.square";
               }).size(),
              3u);
    // Cells are 88 points wide with padding, in adaptive columns of 85 to 100 points.
    const auto all = cells();
    EXPECT_EQ(t->frame(all[0]).minY(), t->frame(all[1]).minY());
    EXPECT_EQ(t->frame(all[0]).width(), 88);
}

TEST_F(IconsScreenTest, addingThroughTheOpenPanelCopiesEveryChosenFile) {
    show({});
    for (const char* name : {"One", "Two", "Three"})
        testsupport::writeFile(temp / (std::string("picked/") + name + ".icns"), name);
    panelAnswer = std::vector<URL>{URL::fileURLWithPath(temp / "picked/One.icns"),
                                   URL::fileURLWithPath(temp / "picked/Two.icns"),
                                   URL::fileURLWithPath(temp / "picked/Three.icns")};
    t->click(t->findText("Add Icon"));
    t->flush();
    ASSERT_EQ(panelMessages.size(), 1u);
    EXPECT_EQ(panelMessages[0], "Select one or more .icns files|Add");
    EXPECT_TRUE(hasText(*t, "3 icons available"));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"One", "Three", "Two"}));

    panelAnswer.reset(); // cancelled: nothing changes
    t->click(t->findText("Add"));
    t->flush();
    EXPECT_TRUE(hasText(*t, "3 icons available"));
}

TEST_F(IconsScreenTest, theConfirmationDeletesExactlyTheChosenIconAndCancelKeepsIt) {
    show({"A", "B", "C"});
    std::string message;
    deleteWithConfirmation(1, "Cancel", &message);
    EXPECT_EQ(message, "Are you sure you want to delete \"B\"?");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "B", "C"}));
    deleteWithConfirmation(1, "Delete");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "C"}));
    EXPECT_FALSE(std::filesystem::exists(iconsFolder() / "B.icns"));
    EXPECT_TRUE(hasText(*t, "2 icons available"));
}

TEST_F(IconsScreenTest, hoveringACellShowsItsDeleteButtonOnly) {
    show({"A", "B"});
    EXPECT_EQ(t->findIdentifier("delete-icon"), nullptr);
    t->hover(cells()[0]);
    t->flush();
    ASSERT_NE(t->findIdentifier("delete-icon"), nullptr);
    const ui::Rect button = t->frame(t->findIdentifier("delete-icon"));
    EXPECT_TRUE(t->frame(cells()[0]).contains({button.midX(), button.midY()}));
    t->moveMouse({5, 690});
    t->flush();
    EXPECT_EQ(t->findIdentifier("delete-icon"), nullptr);
}

TEST_F(IconsScreenTest, draggingACellOverAnotherMovesItThereAndSavesEachStep) {
    show({"A", "B", "C"});
    t->mouseDown(centre(cells()[2]));
    t->mouseDrag(centre(cells()[1]));
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(savedOrder(), (std::vector<std::string>{"A", "C", "B"}));
    t->mouseDrag(centre(cells()[0]));
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(savedOrder(), (std::vector<std::string>{"C", "A", "B"}));
    t->mouseUp(centre(cells()[0]));
    t->flush();

    // And forward: the first over the third goes to the third place.
    t->mouseDown(centre(cells()[0]));
    t->mouseDrag(centre(cells()[0]) + ui::Point{5, 0}); // over its own cell: nothing moves
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"C", "A", "B"}));
    t->mouseDrag(centre(cells()[2]));
    t->flush();
    t->mouseUp(centre(cells()[2]));
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(savedOrder(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(IconsScreenTest, droppedIcnsFilesAreAddedAndOtherFilesIgnored) {
    show({"A"});
    testsupport::writeFile(temp / "outside/New.ICNS", "icon");
    testsupport::writeFile(temp / "outside/notes.txt", "text");
    EXPECT_TRUE(ui::performFileDrop(t->host(), {temp / "outside/New.ICNS", temp / "outside/notes.txt"},
                                    centre(cells()[0])));
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "New"}));
    EXPECT_FALSE(ui::performFileDrop(t->host(), {temp / "outside/notes.txt"}, centre(cells()[0])));
}

TEST(IconDropDelegateTests, moveIconsFollowsTheMoveWithOffsetsRule) {
    struct Case {
        std::vector<std::size_t> sources;
        std::size_t destination;
        std::string expected;
    };
    for (const Case& c : {Case{{2}, 0, "CAB"}, Case{{0}, 3, "BCA"}, Case{{0}, 2, "BAC"}, Case{{1}, 1, "ABC"},
                          Case{{0, 2}, 2, "BAC"}, Case{{5}, 0, "ABC"}, Case{{1}, 9, "ACB"}}) {
        std::vector<IconItem> icons;
        for (const char* name : {"A", "B", "C"})
            icons.emplace_back(URL::fileURLWithPath(std::string("/i/") + name + ".icns"));
        app::moveIcons(icons, c.sources, c.destination);
        std::string order;
        for (const std::string& name : names(icons))
            order += name;
        EXPECT_EQ(order, c.expected) << c.destination;
    }
}

TEST(IconDropDelegateTests, aDragThatDidNotStartInTheGridReordersNothingAndDropOnlyEndsIt) {
    std::vector<IconItem> items{IconItem(URL::fileURLWithPath("/i/A.icns")),
                                IconItem(URL::fileURLWithPath("/i/B.icns"))};
    std::optional<IconItem> dragging;
    int reorders = 0;
    app::IconDropDelegate delegate(
        items[0],
        ui::Binding<std::vector<IconItem>>([&] { return items; },
                                           [&](std::vector<IconItem> v) { items = v; }),
        ui::Binding<std::optional<IconItem>>([&] { return dragging; },
                                             [&](std::optional<IconItem> v) { dragging = v; }),
        [&](std::vector<std::size_t>, std::size_t) { ++reorders; });
    const ui::DropInfo info{{1, 1}, {ui::DropItem::plainText("from elsewhere")}};
    delegate.dropEntered(info);
    EXPECT_EQ(reorders, 0);
    EXPECT_EQ(delegate.dropUpdated(info), ui::DropProposal{ui::DropOperation::move});
    dragging = items[1];
    delegate.dropEntered(info);
    EXPECT_EQ(reorders, 1);
    dragging = IconItem(URL::fileURLWithPath("/i/B.icns")); // a copy from before a reload: no match
    delegate.dropEntered(info);
    EXPECT_EQ(reorders, 1);
    EXPECT_TRUE(delegate.performDrop(info));
    EXPECT_FALSE(dragging.has_value());
}

} // namespace
