// Drags from another application over a real window: a small XDND source of the test's own (its
// own X connection and window) sends the enter, position, leave and drop messages that a file
// manager or an editor sends, and hands over the dropped data when the window asks for it.
#include "platform/backend/sdl/SdlWindowBackend.h"

#include "platform/appkit/application/Application.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/input/Drop.h"
#include "platform/views/layout/Stack.h"

// Google Test before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

/// The dragging application's side of XDND.
class XdndSource {
  public:
    // Opens a connection of its own to the display named by DISPLAY. If that fails, the source is
    // left unusable and ready() says so; every other method assumes display_ is set.
    XdndSource() : display_(XOpenDisplay(nullptr)) {
        if (!display_)
            return;
        // A 1-by-1 window that is never mapped. It names the source in every message and is the
        // owner of XdndSelection.
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        // Interning with False creates each atom now, so atom() can look it up later with
        // only-if-exists and never get None back.
        for (const char* name : {"XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop", "XdndSelection",
                                 "XdndActionCopy", "XdndTypeList"})
            atoms_.push_back(XInternAtom(display_, name, False));
    }
    // Destroys the window before closing the connection that owns it. Nothing is released when the
    // display never opened.
    ~XdndSource() {
        if (display_) {
            XDestroyWindow(display_, window_);
            XCloseDisplay(display_);
        }
    }
    bool ready() const { return display_ != nullptr; }

    /// Starts a drag of `data` as `type` over `target`.
    void enter(XID target, const std::string& type, std::string data) {
        // Interned with False because a MIME name may not exist as an atom yet. serve() hands data
        // only to requests for this atom.
        type_ = XInternAtom(display_, type.c_str(), False);
        data_ = std::move(data);
        // Owning XdndSelection routes the window's conversion requests to this connection after a
        // drop, where serve() answers them.
        XSetSelectionOwner(display_, atom("XdndSelection"), window_, CurrentTime);
        // The source window goes in the first word, the version in the top byte of the second, and
        // the single offered type in the third. The last two words stay zero because only one type
        // is offered.
        send(target, atom("XdndEnter"),
             {static_cast<long>(window_), 5L << 24, static_cast<long>(type_), 0, 0});
    }
    /// The pointer is at `x`, `y` in `target` (pixels from its top left).
    void moveTo(XID target, int x, int y) {
        // XdndPosition carries root-window coordinates, so the point given in target is translated
        // first. child is filled in by the call but not used.
        int rootX = 0, rootY = 0;
        XID child = 0;
        XTranslateCoordinates(display_, target, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        // Root x goes in the high 16 bits and root y in the low 16. For example, root (100, 350)
        // packs to 100 << 16 | 350 = 6553950. The last word proposes a copy.
        send(target, atom("XdndPosition"),
             {static_cast<long>(window_), 0, (static_cast<long>(rootX) << 16) | rootY, CurrentTime,
              static_cast<long>(atom("XdndActionCopy"))});
    }
    void leave(XID target) { send(target, atom("XdndLeave"), {static_cast<long>(window_), 0, 0, 0, 0}); }
    void drop(XID target) {
        send(target, atom("XdndDrop"), {static_cast<long>(window_), 0, CurrentTime, 0, 0});
    }

    /// Answers the window's requests for the dragged data; returns how many it answered.
    int serve() {
        // Drains only what is already queued, since XPending returns 0 rather than blocking.
        // until() therefore calls this again after every pump.
        int answered = 0;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            // Only selection requests matter here; any other event queued on this connection is
            // thrown away.
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // The reply starts zeroed, with property None, which refuses the conversion. Only a
            // request for the offered type gets the data and a named property.
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            if (request.target == type_) {
                // The data is stored as 8-bit items, replacing the requestor's property, before
                // the notify is sent. That way the property is already in place when the requestor
                // reads it.
                XChangeProperty(display_, request.requestor, request.property, type_, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data_.data()),
                                static_cast<int>(data_.size()));
                reply.xselection.property = request.property;
            }
            // With no event mask, Xlib delivers the event to the client that created the requestor
            // window.
            XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
            XFlush(display_);
            // Refused requests are counted as well.
            ++answered;
        }
        return answered;
    }

  private:
    Atom atom(const char* name) const { return XInternAtom(display_, name, True); }
    // Builds a 32-bit client message from at most five longs. Longs beyond the fifth are ignored,
    // and missing ones stay zero from the value-initialised event.
    void send(XID target, Atom type, std::vector<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display_;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size() && i < 5; ++i)
            event.xclient.data.l[i] = data[i];
        // Flushed at once because the window reads from a different connection and would otherwise
        // not see the message.
        XSendEvent(display_, target, False, NoEventMask, &event);
        XFlush(display_);
    }

    Display* display_ = nullptr;
    XID window_ = 0;
    std::vector<Atom> atoms_;
    Atom type_ = None;
    std::string data_;
};

/// Writes down what a drop target is told, with the pointer's place in the target.
class RecordingDelegate final : public ui::DropDelegate {
  public:
    // Each entry is what happened plus the location, as "entered 40,50".
    std::vector<std::string> log;
    std::vector<ui::DropItem> dropped;

    void dropEntered(const ui::DropInfo& info) override { note("entered", info); }
    // Offers no proposal; the tests check only what the delegate was told.
    std::optional<ui::DropProposal> dropUpdated(const ui::DropInfo& info) override {
        note("moved", info);
        return std::nullopt;
    }
    void dropExited(const ui::DropInfo& info) override { note("exited", info); }
    bool performDrop(const ui::DropInfo& info) override {
        note("dropped", info);
        dropped = info.items;
        return true;
    }

  private:
    void note(const char* what, const ui::DropInfo& info) {
        // int() truncates toward zero, so 40.9 would be recorded as 40.
        log.push_back(std::string(what) + " " + std::to_string(int(info.location.x)) + "," +
                      std::to_string(int(info.location.y)));
    }
};

class XdndDragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skips the test when there is no DISPLAY or the SDL backend cannot be installed.
        if (!std::getenv("DISPLAY") || !backend::installSdlBackend())
            GTEST_SKIP() << "no X display";
        // The source needs its own connection to the same display as the window.
        ASSERT_TRUE(source.ready());
        // Closes windows left by earlier tests so none sits under the drag.
        appkit::Application::shared().closeAllWindows();
        // Two targets side by side, each 150 by 200 points: files on the left, text on the right.
        const ui::View content = ui::HStack(
            {.spacing = 0},
            {ui::onDrop(ui::View(ui::Color(0, 0, 1)).frame(150, 200), {ui::DropContentType::fileURL}, files),
             ui::onDrop(ui::View(ui::Color(0, 1, 0)).frame(150, 200), {ui::DropContentType::text}, text)});
        // The window is exactly as large as the two 150-point targets placed side by side.
        window = std::make_shared<appkit::Window>(appkit::Rect{20, 300, 300, 200},
                                                  appkit::WindowStyleMask::borderless());
        window->setContentView(std::make_shared<appkit::HostingView>(content));
        window->makeKeyAndOrderFront();
        // Gives the window time to appear, so that it has a native identifier.
        pump(150ms);
        const auto id = appkit::currentBackend().nativeWindowIdentifier(*window);
        ASSERT_TRUE(id);
        target = *id;
        auto* presenter = backend::SdlWindowBackend::presenterOf(*window);
        // The point-to-pixel factor that moveTo() needs.
        scale = presenter->native()->scale();
    }
    void TearDown() override {
        appkit::Application::shared().closeAllWindows();
        window.reset(); // before its presenter's backend goes
        pump(20ms);
        // Done after the window is gone, since the window's presenter relies on the backend.
        appkit::setBackend(nullptr);
        dispatch::RunLoop::main().clearIdleHandler();
    }
    static void pump(std::chrono::milliseconds duration) { dispatch::RunLoop::main().runFor(duration); }
    /// Runs the window's loop and the source's until `done` holds (at most two seconds).
    bool until(const std::function<bool()>& done) {
        // Serving after each pump answers any conversion request the window made during that pump
        // before the next round starts.
        for (int i = 0; i < 100 && !done(); ++i) {
            pump(20ms);
            source.serve();
        }
        return done();
    }
    // Points become pixels with truncation; at scale 2, point (40, 50) becomes pixel (80, 100).
    void moveTo(double x, double y) { source.moveTo(target, int(x * scale), int(y * scale)); }

    XdndSource source;
    std::shared_ptr<RecordingDelegate> files = std::make_shared<RecordingDelegate>();
    std::shared_ptr<RecordingDelegate> text = std::make_shared<RecordingDelegate>();
    std::shared_ptr<appkit::Window> window;
    XID target = 0;
    double scale = 1;
};

} // namespace

TEST_F(XdndDragTest, AFileDraggedOverTheWindowEntersMovesAndLeavesTheTargetsUnderIt) {
    source.enter(target, "text/uri-list", "file:///tmp/Blue%20Folder.icns\r\n");
    moveTo(40, 50);
    // Waits until the files target has heard of the drag before sending any more moves.
    ASSERT_TRUE(until([&] { return !files->log.empty(); }));
    moveTo(60, 70);
    // Leaving the files target for one that rejects files records "exited" on the files target and
    // nothing at all on the text target.
    moveTo(200, 70); // over the text target, which takes no files
    moveTo(100, 120);
    source.leave(target);
    // Seven entries: entered and moved at 40,50, moved at 60,70, exited at 200,70, then entered,
    // moved and exited at 100,120.
    ASSERT_TRUE(until([&] { return files->log.size() >= 7; }));
    EXPECT_EQ(files->log,
              (std::vector<std::string>{"entered 40,50", "moved 40,50", "moved 60,70", "exited 200,70",
                                        "entered 100,120", "moved 100,120", "exited 100,120"}));
    EXPECT_TRUE(text->log.empty());
}

// Locations are relative to the target that receives them. Window x 220 minus the 150-point files
// target gives 70.
TEST_F(XdndDragTest, DroppedFilesAndTextReachTheTargetWhereTheDragWas) {
    source.enter(target, "text/uri-list", "file:///tmp/Blue%20Folder.icns\r\nfile:///tmp/Red.icns\r\n");
    moveTo(30, 40);
    source.drop(target);
    ASSERT_TRUE(until([&] { return !files->dropped.empty(); }));
    EXPECT_EQ(files->log.back(), "dropped 30,40");
    ASSERT_EQ(files->dropped.size(), 2u);
    // The two CRLF-separated URIs become two items, and %20 comes back as a space.
    EXPECT_EQ(files->dropped[0].url->path(), "/tmp/Blue Folder.icns");
    EXPECT_EQ(files->dropped[1].url->path(), "/tmp/Red.icns");

    // The source is reused: enter() takes the selection again and replaces the offered type and
    // data.
    source.enter(target, "text/plain", "Hello from elsewhere");
    moveTo(220, 90);
    source.drop(target);
    ASSERT_TRUE(until([&] { return !text->dropped.empty(); }));
    EXPECT_EQ(text->log,
              (std::vector<std::string>{"entered 70,90", "moved 70,90", "moved 70,90", "dropped 70,90"}));
    ASSERT_EQ(text->dropped.size(), 1u);
    EXPECT_EQ(text->dropped[0].type, ui::DropContentType::text);
    EXPECT_EQ(text->dropped[0].text, "Hello from elsewhere");
}
