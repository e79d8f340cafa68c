/*
 * Tests the icon settings screen end to end. The screen lists the files in iconsFolder() as a grid
 * of cells, decodes each cell's image in the background, and shows a delete button with a
 * confirmation while a cell is hovered. It adds icons from the open panel or from file drops, and
 * reorders by dragging while saving each step. IconsScreenTest drives the view in a test host with
 * a recording presenter. IconsWindowTest hosts it in an appkit window and sends real window
 * events, so a drag can end outside every cell. The last two tests call moveIcons and
 * IconDropDelegate directly.
 */
#include "AppTestSupport.h"

#include "app/IconDropDelegate.h"
#include "app/IconGridItem.h"
#include "app/IconsSettingsView.h"
#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/events/EventMonitors.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"
#include "platform/views/input/Drop.h"
#include "platform/views/presentation/Alert.h"

#include "tests/support/EncodedImages.h"
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <typeindex>
#include <unistd.h>

using namespace apptest;
using app::IconItem;
using foundation::URL;

namespace {

// Collects each icon's display name in vector order. The move tests join these into a string such
// as "CAB" so a whole order is checked at once.
std::vector<std::string> names(const std::vector<IconItem>& icons) {
    std::vector<std::string> result;
    for (const IconItem& icon : icons)
        result.push_back(icon.displayName());
    return result;
}

// Drives IconsSettingsView inside a 400 by 700 ui::TestHost. show or showUndecoded must run before
// any helper that reads t, since they create it. Each writes its files into iconsFolder() first,
// so the view finds them when it is first built.
class IconsScreenTest : public AppFixture {
  protected:
    // Records what the screen presents, so deleteWithConfirmation can find the confirmation alert
    // and check that it closed after an answer.
    RecordingPresenter presenter;
    std::unique_ptr<ui::TestHost> t;

    // Shows the screen, with the images of the cells drawn and decoded.
    void show(std::vector<std::string> iconNames) {
        showUndecoded(std::move(iconNames));
        finishDecodes();
    }
    // Every file gets the same non-image bytes, so each cell ends on the question-mark placeholder
    // once decoded. The final flush lays out and draws the first frame, which is what starts the
    // decodes.
    void showUndecoded(std::vector<std::string> iconNames) {
        std::filesystem::create_directories(iconsFolder());
        for (const std::string& name : iconNames)
            testsupport::writeFile(iconsFolder() / (name + ".icns"), "not really an icon");
        t = std::make_unique<ui::TestHost>(ui::View(), ui::Size{400, 700});
        t->host().setPresentationHost(&presenter);
        t->setRoot(app::IconsSettingsView());
        t->flush();
    }
    void finishDecodes() { finishImageDecodes(*t); }
    std::vector<ui::Element*> cells() const { return t->findAllOfType(typeid(app::IconGridItem)); }
    // Gathers every text inside each cell in grid order. Each cell shows only its name here, so
    // the result is the names in display order.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> result;
        for (ui::Element* cell : cells())
            for (const std::string& text : textsIn(*t, cell))
                result.push_back(text);
        return result;
    }
    // Reads the order the screen saved under its key; the optional is empty when nothing has been
    // saved.
    std::optional<std::vector<std::string>> savedOrder() const {
        return suite()->stringArray("tarnu_icon_order");
    }
    ui::Point centre(const ui::Element* e) const {
        const ui::Rect f = t->frame(e);
        return {f.midX(), f.midY()};
    }
    // Presses the cell's delete button and answers the confirmation with `answer`.
    void deleteWithConfirmation(std::size_t cell, const std::string& answer, std::string* message = nullptr) {
        // Hovers first, because the delete button exists only while its cell is hovered.
        t->hover(cells()[cell]);
        t->flush();
        t->click(t->findIdentifier("delete-icon"));
        t->flush();
        // Exactly one presentation must be open. Its content is rendered in a separate 300 by 200
        // host so its texts can be read and clicked.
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

TEST_F(IconsScreenTest, AHoverRebuildsOnlyTheCellsWhoseHoverChanged) {
    show({"A", "B", "C", "D", "E", "F"});
    // A body that runs again makes a new description of the cell.
    auto bodies = [&] {
        std::vector<const ui::ViewNode*> described;
        for (const ui::Element* cell : cells())
            described.push_back(&cell->child()->node());
        return described;
    };
    // Node addresses are compared before and after. Hovering cell 2 must rebuild only cell 2.
    // Moving to cell 4 must rebuild cell 2, which loses the hover, and cell 4, while the other
    // four cells keep their nodes.
    const auto shown = bodies();
    ASSERT_EQ(shown.size(), 6u);
    t->hover(cells()[2]);
    t->flush();
    const auto hovered = bodies();
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(hovered[i] != shown[i], i == 2) << "cell " << i;
    t->hover(cells()[4]);
    t->flush();
    const auto moved = bodies();
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(moved[i] != hovered[i], i == 2 || i == 4) << "cell " << i;
}

// With no files, the count reads zero, and neither the grid nor the reorder hint appears.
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
    // The files are written as Blue, Red, Green but shown as Blue, Green, Red: with no saved
    // order, the names come sorted.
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
    // Equal top edges show that the first two cells share a row in the 400-point-wide host.
    EXPECT_EQ(t->frame(all[0]).minY(), t->frame(all[1]).minY());
    EXPECT_EQ(t->frame(all[0]).width(), 88);
}

TEST_F(IconsScreenTest, aDividerSeparatesTheGridFromTheHint) {
    show({"A", "B"});
    const ui::Rect grid =
        t->frame(t->find([](const ui::Element& e) { return e.node().debugName() == "LazyVGrid"; }));
    const ui::Rect hint = t->frame(t->findText("Drag and drop icons to reorder them in the Finder menu"));
    // Only dividers lying wholly between the grid's bottom and the hint's top count, and exactly
    // one must.
    const auto dividers = t->findAll([&](const ui::Element& e) {
        return e.node().debugName() == "Divider" && e.frame().minY() >= grid.maxY() &&
               e.frame().maxY() <= hint.minY();
    });
    EXPECT_EQ(dividers.size(), 1u);
}

TEST_F(IconsScreenTest, aCellShowsTheImageInItsFileWhateverTheFileIsNamed) {
    std::filesystem::create_directories(iconsFolder());
    using testsupport::RGB8;
    auto write = [&](const std::string& name, const testsupport::Bytes& data) {
        testsupport::writeFile(iconsFolder() / name, std::string(data.begin(), data.end()));
    };
    // The contents ignore the names: an icns wrapping a PNG, a bare PNG and a JPEG, all saved with
    // the .icns extension, and then a text file written by showUndecoded.
    write("Icon.icns", testsupport::icnsWithPNG(testsupport::solidPNG(128, {0, 0, 255})));
    write("Picture.icns", testsupport::solidPNG(64, {0, 255, 0}));
    write("Photo.icns", testsupport::encodeJPEG(48, 32, 3, [](int, int) { return RGB8{255, 0, 0}; }));
    showUndecoded({"Text"}); // and one that holds no image at all
    auto imagesIn = [&](ui::Element* cell) {
        std::vector<ui::BitmapRef> bitmaps;
        for (const ui::dl::Command& command : t->commandsOf(cell))
            if (const auto* image = std::get_if<ui::dl::DrawImage>(&command))
                bitmaps.push_back(image->bitmap);
        return bitmaps;
    };
    auto questionMarks = [&] {
        return t
            ->findAll([&](const ui::Element& e) { return e.node().symbolName() == "questionmark.square"; })
            .size();
    };
    // Sorted by name, so cells 0 to 2 hold the three images and cell 3 holds the text.
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"Icon", "Photo", "Picture", "Text"}));
    // The first drawing starts the decodes in the background: it shows placeholder tiles only,
    // no image and no question mark yet.
    const std::vector<ui::dl::Command> firstDrawing = t->displayList().commands;
    EXPECT_EQ(
        std::count_if(firstDrawing.begin(), firstDrawing.end(),
                      [](const ui::dl::Command& c) { return std::holds_alternative<ui::dl::DrawImage>(c); }),
        0);
    EXPECT_EQ(questionMarks(), 0u);

    finishDecodes();
    const auto all = cells();
    // After decoding, cells 0 to 2 draw exactly one image each, and only the Text cell shows a
    // question mark.
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_EQ(imagesIn(all[i]).size(), 1u) << shownNames()[i];
    EXPECT_EQ(questionMarks(), 1u);
    // Each decoded for the 56 points it is drawn at, and no larger.
    EXPECT_EQ(imagesIn(all[0]).front()->width, 56); // the 128-pixel icon
    EXPECT_EQ(imagesIn(all[1]).front()->width, 48); // the JPEG, smaller already
    EXPECT_EQ(imagesIn(all[2]).front()->width, 56); // the 64-pixel PNG
    EXPECT_TRUE(imagesIn(all[3]).empty());          // the question mark instead
}

// Images are decoded up to 4,096 pixels a side; a larger one shows as a file that holds no image.
TEST_F(IconsScreenTest, anImageOverFourThousandNinetySixPixelsASideShowsTheQuestionMark) {
    std::filesystem::create_directories(iconsFolder());
    using testsupport::RGB8;
    auto write = [&](const std::string& name, const testsupport::Bytes& data) {
        testsupport::writeFile(iconsFolder() / name, std::string(data.begin(), data.end()));
    };
    auto blue = [](int, int) { return RGB8{0, 0, 255}; };
    // Edge sits exactly at the 4,096 limit and decodes. Wide and Tall each exceed it by one pixel,
    // on one side only.
    write("Edge.icns", testsupport::encodeJPEG(4096, 4, 3, blue));
    write("Wide.icns", testsupport::encodeJPEG(4097, 4, 3, blue));
    write("Tall.icns", testsupport::encodeJPEG(4, 4097, 3, blue));
    show({});
    // show({}) writes no placeholder files, so only the three JPEGs appear, in the name order
    // Edge, Tall, Wide.
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"Edge", "Tall", "Wide"}));
    const auto all = cells();
    // True when the cell draws no image, which means the placeholder symbol stands in for it.
    auto showsQuestionMark = [&](ui::Element* cell) {
        for (const ui::dl::Command& command : t->commandsOf(cell))
            if (std::holds_alternative<ui::dl::DrawImage>(command))
                return false;
        return true;
    };
    EXPECT_FALSE(showsQuestionMark(all[0])) << "Edge";
    EXPECT_TRUE(showsQuestionMark(all[1])) << "Tall";
    EXPECT_TRUE(showsQuestionMark(all[2])) << "Wide";
    EXPECT_EQ(t->findAll([&](const ui::Element& e) {
                   return e.node().symbolName() == "questionmark.square";
               }).size(),
              2u);
}

TEST_F(IconsScreenTest, aFileThatShowsThePlaceholderIsLoggedOnceWithTheReason) {
    std::filesystem::create_directories(iconsFolder());
    testsupport::Bytes cut = testsupport::icnsWithPNG(testsupport::solidPNG(128, {0, 0, 255}));
    // Halving the bytes cuts the icns entry short, which gives the "truncated entry" reason in the
    // log.
    cut.resize(cut.size() / 2);
    testsupport::writeFile(iconsFolder() / "Cut.icns", std::string(cut.begin(), cut.end()));
    ::testing::internal::CaptureStderr();
    show({"Text"});
    finishImageDecodes(*t);
    t->hover(cells()[0]); // builds the cells again
    t->flush();
    // Moving the hover rebuilds the cells once more, and the decodes are finished a second time.
    // Each file's line must still appear only once.
    t->hover(cells()[1]);
    t->flush();
    finishImageDecodes(*t);
    const std::string log = ::testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& line) {
        std::size_t n = 0;
        // Searching again from one past each hit counts every occurrence in the captured log.
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Cannot show the icon " + (iconsFolder() / "Cut.icns").string() + ": truncated entry\n"),
              1u)
        << log;
    EXPECT_EQ(
        count("Cannot show the icon " + (iconsFolder() / "Text.icns").string() + ": not an image file\n"), 1u)
        << log;
}

TEST_F(IconsScreenTest, theDeleteButtonFadesInAndOutWithTheBackground) {
    show({"A", "B"});
    std::string deleteGlyph;
    // The opacity of the layers around the delete button's symbol, when it is drawn.
    auto deleteButtonOpacity = [&]() -> std::optional<double> {
        // Starts at full opacity, and each layer multiplies its opacity in. Clips, transforms and
        // masks push a copy, so each Pop removes exactly one entry. The value on top when the
        // delete glyph is drawn is the button's effective opacity.
        std::vector<double> layers{1};
        for (const ui::dl::Command& command : t->displayList().commands) {
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
                layers.push_back(layers.back() * layer->opacity);
            else if (std::holds_alternative<ui::dl::Pop>(command))
                layers.pop_back();
            else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                     std::holds_alternative<ui::dl::PushTransform>(command) ||
                     std::holds_alternative<ui::dl::PushMask>(command))
                layers.push_back(layers.back());
            else if (const auto* symbol = std::get_if<ui::dl::DrawSymbol>(&command);
                     symbol && symbol->glyph == deleteGlyph)
                return layers.back();
        }
        return std::nullopt;
    };
    EXPECT_EQ(deleteButtonOpacity(), std::nullopt);
    t->hover(cells()[0]);
    t->advance(0.05); // within the 0.12-second fade
    // The glyph is taken from the button's own commands once the button exists. It is then looked
    // up in the whole drawing, so the layers around the button count.
    for (const ui::dl::Command& command : t->commandsOf(t->findIdentifier("delete-icon")))
        if (const auto* symbol = std::get_if<ui::dl::DrawSymbol>(&command))
            deleteGlyph = symbol->glyph;
    ASSERT_FALSE(deleteGlyph.empty());
    ASSERT_TRUE(deleteButtonOpacity());
    EXPECT_GT(*deleteButtonOpacity(), 0);
    EXPECT_LT(*deleteButtonOpacity(), 0.9);
    t->advance(0.2);
    EXPECT_EQ(deleteButtonOpacity(), 1);

    // This point near the bottom-left of the 400 by 700 host is outside both cells, so the hover
    // ends.
    t->moveMouse({5, 690});
    t->advance(0.05);
    ASSERT_TRUE(deleteButtonOpacity()); // still there, fading out
    EXPECT_LT(*deleteButtonOpacity(), 0.9);
    t->advance(0.2);
    // Once the fade-out is over, the button leaves the drawing entirely.
    EXPECT_EQ(deleteButtonOpacity(), std::nullopt);
}

TEST_F(IconsScreenTest, addingThroughTheOpenPanelCopiesEveryChosenFile) {
    show({});
    for (const char* name : {"One", "Two", "Three"})
        testsupport::writeFile(temp / (std::string("picked/") + name + ".icns"), name);
    // The panel answers with the three picked files. The screen copies them into the icons folder
    // and lists them sorted as One, Three, Two.
    panelAnswer = std::vector<URL>{URL::fileURLWithPath(temp / "picked/One.icns"),
                                   URL::fileURLWithPath(temp / "picked/Two.icns"),
                                   URL::fileURLWithPath(temp / "picked/Three.icns")};
    t->click(t->findText("Add Icon"));
    t->flush();
    ASSERT_EQ(panelMessages.size(), 1u);
    // The recorded message joins the panel's message and its prompt with a bar.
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
    // Cancel leaves both the list and the file untouched. Delete then removes the chosen cell's
    // file and lowers the count.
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
    // The button's centre must lie inside the hovered first cell.
    EXPECT_TRUE(t->frame(cells()[0]).contains({button.midX(), button.midY()}));
    t->moveMouse({5, 690});
    t->flush();
    EXPECT_EQ(t->findIdentifier("delete-icon"), nullptr);
}

TEST_F(IconsScreenTest, draggingACellOverAnotherMovesItThereAndSavesEachStep) {
    show({"A", "B", "C"});
    // Moving C over B moves it at once, mid-drag, and the new order is saved before the mouse is
    // released.
    t->mouseDown(centre(cells()[2]));
    t->mouseDrag(centre(cells()[1]));
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(savedOrder(), (std::vector<std::string>{"A", "C", "B"}));
    // cells() is read again here, so index 0 is A in the new order A, C, B. Dragging C over A
    // gives C, A, B.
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
    // The upper-case extension is still accepted as an icon, and the text file is skipped.
    testsupport::writeFile(temp / "outside/New.ICNS", "icon");
    testsupport::writeFile(temp / "outside/notes.txt", "text");
    EXPECT_TRUE(ui::performFileDrop(t->host(), {temp / "outside/New.ICNS", temp / "outside/notes.txt"},
                                    centre(cells()[0])));
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "New"}));
    // A drop holding no icns file reports failure.
    EXPECT_FALSE(ui::performFileDrop(t->host(), {temp / "outside/notes.txt"}, centre(cells()[0])));
}

// A named pipe dropped with an icon is refused at once, with the add's error line, and the icon
// is still added. Should the drop wait for a writer, the watchdog opens one after ten seconds so
// the test fails rather than hangs.
TEST_F(IconsScreenTest, aDroppedPipeIsRefusedWithoutWaiting) {
    show({"A"});
    testsupport::writeFile(temp / "outside/New.icns", "icon");
    // Creates a named pipe with an icns name. Opening it for reading would block until a writer
    // appears.
    ASSERT_EQ(mkfifo((temp / "outside/Pipe.icns").c_str(), 0644), 0);
    std::atomic<bool> dropped = false, unblocked = false;
    std::thread watchdog([&] {
        for (int tenth = 0; tenth < 100 && !dropped; ++tenth)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (dropped)
            return;
        // A non-blocking open for writing succeeds only if some reader has the pipe open. Success
        // therefore means the drop was stuck opening the pipe, and unblocked records that.
        const int writer = open((temp / "outside/Pipe.icns").c_str(), O_WRONLY | O_NONBLOCK);
        unblocked = writer >= 0;
        if (writer >= 0)
            close(writer);
    });
    // The pipe's error line goes to standard output, which is captured until stop().
    testsupport::OutputCapture out(STDOUT_FILENO);
    ui::performFileDrop(t->host(), {temp / "outside/Pipe.icns", temp / "outside/New.icns"},
                        centre(cells()[0]));
    dropped = true;
    watchdog.join();
    EXPECT_FALSE(unblocked) << "the drop waited for a writer of the pipe";
    EXPECT_EQ(out.stop(), "Error a\u00F1adiendo icono: \u201CPipe.icns\u201D couldn\u2019t be copied to "
                          "\u201CIcons\u201D because it isn\u2019t a regular file.\n");
    t->flush();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "New"}));
}

// The screen in a window, driven by the window's own events: a drag can end outside every cell,
// even outside the window, as it does on a desktop.
class IconsWindowTest : public AppFixture {
  protected:
    dispatch::VirtualTimeScope time;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<appkit::HostingView> hosting;

    // Clears the backend, the screens and all windows, so each test starts without leftovers from
    // an earlier one.
    IconsWindowTest() {
        appkit::setBackend(nullptr);
        appkit::Screen::setScreens({});
        appkit::Application::shared().closeAllWindows();
    }
    // Closes the window, then drains the run loop so queued work finishes before the next test.
    ~IconsWindowTest() override {
        if (window)
            window->close();
        appkit::Application::shared().closeAllWindows();
        dispatch::RunLoop::main().runUntilIdle();
    }
    void show(const std::vector<std::string>& iconNames) {
        std::filesystem::create_directories(iconsFolder());
        for (const std::string& name : iconNames)
            testsupport::writeFile(iconsFolder() / (name + ".icns"), "not really an icon");
        // Creates a borderless 400 by 600 window, hosts the view in it and makes it key, so the
        // mouse events sent by send reach the view.
        window = std::make_shared<appkit::Window>(appkit::Rect{100, 200, 400, 600},
                                                  appkit::WindowStyleMask::borderless());
        hosting = std::make_shared<appkit::HostingView>(app::IconsSettingsView());
        window->setContentView(hosting);
        window->makeKeyAndOrderFront();
        dispatch::RunLoop::main().runUntilIdle();
    }
    // Sends a mouse event at a point given in the window's top-left coordinates.
    void send(appkit::EventType type, ui::Point topLeft) {
        // Flips y into the window's bottom-left coordinates. With the window 600 points tall, a
        // top-left y of 560 becomes 40. The run loop is drained and the view updated so later
        // checks see the event's effect.
        appkit::Application::shared().sendEvent(appkit::Event::mouseEvent(
            {.type = type, .location = {topLeft.x, window->frame().height() - topLeft.y}, .window = window}));
        dispatch::RunLoop::main().runUntilIdle();
        hosting->updateIfNeeded();
    }
    // Updates the view first so the frames are current. It then walks the whole element tree from
    // the root and collects the frames of IconGridItem elements in visit order.
    std::vector<ui::Rect> cellFrames() {
        hosting->updateIfNeeded();
        std::vector<ui::Rect> frames;
        std::function<void(ui::Element*)> visit = [&](ui::Element* e) {
            if (e->node().viewType() == std::type_index(typeid(app::IconGridItem)))
                frames.push_back(e->frame());
            for (const auto& child : e->children())
                visit(child.get());
        };
        visit(hosting->host().rootElement());
        return frames;
    }
    // How many layers of the window's drawing are drawn at half opacity (a dragged cell).
    std::size_t halfOpaqueLayers() {
        window->displayIfNeeded();
        std::size_t count = 0;
        // Only an opacity of exactly 0.5 counts, the value this test treats as the dragged cell.
        for (const ui::dl::Command& command : window->drawing().commands)
            if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command); layer && layer->opacity == 0.5)
                ++count;
        return count;
    }
};

TEST_F(IconsWindowTest, aDragEndingOutsideEveryCellShowsTheDraggedCellInFullAgain) {
    const std::size_t monitorsBefore = appkit::EventMonitors::count();
    show({"A", "B", "C"});
    const auto cells = cellFrames();
    ASSERT_EQ(cells.size(), 3u);
    struct Case {
        const char* where;
        ui::Point release;
    };
    // Two releases are tried: inside the window but below the cells, and left of and below the
    // window.
    for (const Case& c : {Case{"below the grid", {200, 560}}, Case{"outside the window", {-40, 700}}}) {
        const ui::Point start{cells[2].midX(), cells[2].midY()};
        send(appkit::EventType::leftMouseDown, start);
        // A 10-point move turns the press into a drag, so exactly one cell is drawn half opaque.
        send(appkit::EventType::leftMouseDragged, start + ui::Point{10, 10});
        EXPECT_EQ(halfOpaqueLayers(), 1u) << c.where; // the dragged cell
        send(appkit::EventType::leftMouseDragged, c.release);
        send(appkit::EventType::leftMouseUp, c.release);
        EXPECT_EQ(halfOpaqueLayers(), 0u) << c.where;
    }
    // The monitor that watched for the end went with it.
    EXPECT_EQ(appkit::EventMonitors::count(), monitorsBefore);
}

TEST(IconDropDelegateTests, moveIconsFollowsTheMoveWithOffsetsRule) {
    struct Case {
        std::vector<std::size_t> sources;
        std::size_t destination;
        std::string expected;
    };
    // Traced cases on A, B, C. Moving C to 0 gives CAB. Moving A to 3 gives BCA. Moving A to 2
    // inserts it after B, giving BAC. B onto its own place changes nothing. A and C to 2 keep only
    // B before the destination, giving BAC. An out-of-range source 5 changes nothing. Destination
    // 9 puts B at the end, giving ACB.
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
    // The drop carries plain text at (1, 1), as if it came from outside the grid.
    const ui::DropInfo info{{1, 1}, {ui::DropItem::plainText("from elsewhere")}};
    // With nothing dragged from the grid, entering reorders nothing, yet dropUpdated still
    // proposes a move.
    delegate.dropEntered(info);
    EXPECT_EQ(reorders, 0);
    EXPECT_EQ(delegate.dropUpdated(info), ui::DropProposal{ui::DropOperation::move});
    // Dragging the second item into the first item's delegate asks for exactly one reorder.
    dragging = items[1];
    delegate.dropEntered(info);
    EXPECT_EQ(reorders, 1);
    dragging = IconItem(URL::fileURLWithPath("/i/B.icns")); // a copy from before a reload: no match
    delegate.dropEntered(info);
    EXPECT_EQ(reorders, 1);
    // The drop succeeds and clears the dragged item, whatever it held.
    EXPECT_TRUE(delegate.performDrop(info));
    EXPECT_FALSE(dragging.has_value());
}

} // namespace
