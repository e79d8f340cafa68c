#pragma once
// A headless harness for view tests of every layer: builds a view at a size on the virtual
// clock, lets a test find elements and read their frames (window coordinates), environment and
// drawing, send pointer and key events, advance time and flush updates.
//
//     ui::TestHost t(MyView(), {400, 300});
//     ui::Element* title = t.findText("General");
//     EXPECT_EQ(t.frame(title), ui::Rect(12, 8, 49, 16));
//     t.click(t.findIdentifier("add"));
//     t.flush();
//
// It uses the installed text engine; when none is installed it installs a deterministic one:
// each character is 7/13 of the point size wide (7 points at 13), a line is 1.2 times the point
// size high, and text wraps at spaces.
#include "platform/views/core/Element.h"
#include "platform/views/core/ViewHost.h"
#include "platform/views/input/Input.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace dispatch {
class VirtualTimeScope;
}

namespace ui {

class TestHost {
  public:
    explicit TestHost(View root, Size size = {650, 500});
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    ViewHost& host() { return host_; }
    Element* root() const { return host_.rootElement(); }
    void setRoot(View root);
    void resize(Size size);

    /// Runs what is due on the main queue and any pending update.
    void flush();
    /// Advances the virtual clock by `seconds` (running timers and tasks that fall due), then flushes.
    void advance(double seconds);
    const DisplayList& displayList();

    // ---- finding elements (depth-first, in view order) -----------------------------------------
    std::vector<Element*> findAll(const std::function<bool(const Element&)>& predicate) const;
    Element* find(const std::function<bool(const Element&)>& predicate) const;
    /// The text leaf showing exactly `text`.
    Element* findText(const std::string& text) const;
    /// The symbol image of that name.
    Element* findSymbol(const std::string& name) const;
    /// The element marked with `.accessibilityIdentifier(identifier)`.
    Element* findIdentifier(const std::string& identifier) const;
    /// Elements of a view type: a component class, or a node class.
    std::vector<Element*> findAllOfType(const std::type_info& type) const;
    template <class T> Element* findType() const {
        auto all = findAllOfType(typeid(T));
        return all.empty() ? nullptr : all.front();
    }
    /// The frame in window coordinates (a zero rectangle for null).
    Rect frame(const Element* element) const { return element ? element->frame() : Rect{}; }
    /// The drawing commands of an element's subtree in the last display list.
    std::vector<dl::Command> commandsOf(const Element* element);
    /// An outline of the tree with frames.
    std::string dump() const;

    // ---- input ---------------------------------------------------------------------------------
    void moveMouse(Point location);
    void mouseDown(Point location, int clickCount = 1, ModifierFlags modifiers = {});
    void mouseDrag(Point location);
    void mouseUp(Point location, int clickCount = 1, ModifierFlags modifiers = {});
    /// Down and up at the point (after moving there), then flush.
    void click(Point location, int clickCount = 1, ModifierFlags modifiers = {});
    void click(const Element* element, int clickCount = 1);
    void hover(const Element* element);
    /// Down at `from`, `steps` drags towards `to`, up at `to`, then flush.
    void drag(Point from, Point to, int steps = 4);
    void scroll(Point at, CGFloat dx, CGFloat dy, bool precise = true);
    bool key(std::uint16_t keyCode, std::string characters = {}, ModifierFlags modifiers = {});

  private:
    static Point center(const Element* element);
    std::unique_ptr<dispatch::VirtualTimeScope> virtualTime_;
    ViewHost host_;
};

/// The deterministic text measurer the harness installs when no engine is installed.
class FallbackTextEngine final : public TextEngine {
  public:
    TextLayoutRef layout(const TextRequest& request) override;
};

} // namespace ui
