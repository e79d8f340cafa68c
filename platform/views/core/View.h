#pragma once
// The declarative view engine's value type.
//
// A `ui::View` is a cheap, immutable description of a piece of user interface: a shared pointer
// to a `ViewNode`. Primitives (Text, shapes, stacks, spacers, ...) are nodes; modifiers wrap a
// view in a new node; composites (`ui::Component`) describe themselves with a `body`. The engine
// (`ui::ViewHost`) turns a root View into a tree of `ui::Element`s, which live across rebuilds and
// hold state, layout caches and input handlers; see Element.h for the pipeline.
//
// ---- Where things are ---------------------------------------------------------------------
//   Component.h, Context.h, State.h  composites, their state, state objects, environment reads
//   Binding.h, ObservableObject.h     two-way bindings; observable reference types
//   Environment.h, Preference.h       environment keys (and built-ins in ui::env), preferences
//   Modifier.h                        modifiers with a body; AnyModifier
//   Group.h, ChildList.h, Traits.h    EmptyView, Group, If, ForEach; flattening lists with ids
//                                     and traits (for child enumeration)
//   Stack.h, Spacer.h, LazyStack.h    HStack/VStack/ZStack, Spacer/Divider, LazyVStack/LazyVGrid
//   ScrollView.h, GeometryReader.h    scrolling; geometry during layout
//   Layout.h, Primitive.h, Shape.h    extension points: containers, leaves, shapes
//   Animation.h, Input.h              animations/transactions/transitions; events and handlers
//   TextField.h, TextEditor.h         text entry (TextInput.h, EditableText.h), FocusState.h,
//                                     onSubmit (SubmitAction.h), the clipboard (Clipboard.h)
//   ContentTransition.h               how a leaf shows its own change (rolling digits)
//   Slider.h                          the platform slider
//   ViewHost.h, TestHost.h, Element.h running a tree; the test harness; the live tree
//   Sheet.h, Popover.h                presentations the window layer shows
//
// ---- Writing a composite view --------------------------------------------------------------
//
//     class Badge final : public ui::Component<Badge> {
//     public:
//         explicit Badge(std::string text) : text_(std::move(text)) {}
//         ui::View body(ui::Context& cx) const {
//             auto hovering = cx.state<bool>("hovering", false);
//             return ui::Text::verbatim(text_).padding(4).opacity(hovering.get() ? 1 : 0.5);
//         }
//         bool operator==(const Badge&) const = default;   // optional: lets the engine skip
//     private:                                            // an unchanged body
//         std::string text_;
//     };
//
// ---- Writing a modifier (a value with a body that wraps content) ----------------------------
//
//     struct Card final : ui::Modifier<Card> {
//         CGFloat radius = 8;
//         ui::View body(ui::Context& cx, ui::View content) const {
//             return content.padding(8).background(ui::RoundedRectangle(radius).fill(ui::Color::white()));
//         }
//     };
//     view.modifier(Card{.radius = 12});
//
// ---- Adding a primitive (a leaf that measures and draws itself), in its own file ------------
//
//     class Dot final : public ui::Primitive {
//     public:
//         explicit Dot(ui::RGBA c) : color_(c) {}
//         ui::Size sizeThatFits(ui::ProposedSize p, const ui::LeafContext&) const override {
//             return p.replacingUnspecified({4, 4});
//         }
//         void draw(ui::DrawContext& dc, ui::Rect frame) const override {
//             dc.add(ui::dl::FillPath{ui::Path::ellipse(frame), color_});
//         }
//         // Optional: hitTest (default: the whole frame), isEquivalent (skip re-measuring).
//     private:
//         ui::RGBA color_;
//     };
//     ui::View dot(ui::RGBA c) { return ui::View::make<Dot>(c); }
//
// A primitive that wants its own chainable members (`Text::bold()`) can be a small class
// deriving from `ui::ViewModifiers`, passing to its constructor the function that makes its
// View; every View modifier then works on it and it converts to View implicitly:
//
//     class Text : public ui::ViewModifiers {
//     public:
//         Text(...) : ViewModifiers(&make) {}   // also in the copy constructor
//         Text bold() const;
//     private:
//         static ui::View make(const ui::ViewModifiers& self) {
//             return ui::View::make<TextNode>(static_cast<const Text&>(self)...);
//         }
//     };
//
// ---- Adding an engine-level modifier node, in its own file ----------------------------------
//
// Derive from `ui::ModifierNode` (Modifiers.h): it holds the content and forwards build, layout,
// drawing and hit-testing to it. Override what the modifier changes:
//   * `childEnvironment(env)`          — environment writers (font, foregroundStyle, tint, ...);
//   * `sizeThatFits(e, p)`/`place(e, r)` — layout modifiers (see Padding.cpp, Frame.cpp);
//   * `draw(e, dc)`                    — effects: push a clip/layer/transform, draw the content,
//                                        pop (see Effects.cpp);
//   * `makeHandler()`/`updateHandler()` — input: a `ui::InputHandler` stored on the element that
//                                        receives pointer, hover, scroll and key events routed
//                                        by hit-testing (see Input.h; gestures build on this).
// Then declare the member function in `ViewModifiers` below (or write a free function taking a
// View) and define it next to the node: `View ViewModifiers::foo(...) const { return
// View::make<FooNode>(asView(), ...); }`.
#include "platform/views/core/AnyHashable.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Environment.h"
#include "platform/views/core/Preference.h"
#include "platform/views/core/Traits.h"
#include "platform/views/drawing/BlendMode.h"
#include "platform/views/layout/Alignment.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace ui {

class View;
class ViewNode;
class Element;
class Context;
class DrawContext;
class ChildListBuilder;
class AnyShape;
class Animation;
class AnyTransition;
class ContentTransition;
class InputHandler;
struct KeyPress;
enum class KeyPressResult;
struct GeometryProxy;
class FocusBinding;
class PopoverAttachmentAnchor;
// Styles and text types of the drawing layer (ShapeStyle.h, Font.h, Color.h).
class Font;
class Color;
class AnyShapeStyle;
enum class FontWeight;
enum class TextAlignment;
enum class TruncationMode;
enum class TextCase;
enum class ImageScale;
enum class SymbolRenderingMode;
struct HoverPhase;
class DragGesture;
class AnyButtonStyle;
class AnyToggleStyle;
struct KeyboardShortcut;

using ViewNodeRef = std::shared_ptr<const ViewNode>;

/// What a view can be: the base of every node. Node authors override the hooks they need; the
/// defaults describe a node with no children that takes no space and draws nothing.
class ViewNode {
  public:
    virtual ~ViewNode() = default;

    // ---- identity and structure --------------------------------------------------------------
    /// The type that structural identity compares (a composite answers its component's type).
    virtual std::type_index viewType() const { return typeid(*this); }
    virtual std::string debugName() const;
    /// List nodes (EmptyView, Group, ForEach, conditional content) contribute their children to
    /// the enclosing list instead of themselves.
    virtual bool isList() const { return false; }
    virtual void flatten(const ViewNodeRef& self, ChildListBuilder& out) const;
    /// Unary wrappers that carry their content's traits and identity outward (modifiers do).
    virtual const View* wrappedContent() const { return nullptr; }
    virtual const AnyHashable* explicitId() const { return nullptr; }
    virtual void addTraits(TraitValues&) const {}
    /// The preference this node publishes for its content, with the value; null for the others.
    /// (A virtual call, as a preference is looked for through whole subtrees after each layout.)
    virtual const PreferenceKeyBase* publishedPreference(const void*& /*value*/) const { return nullptr; }
    virtual bool isEmptyView() const { return false; }
    virtual bool isSpacer() const { return false; }
    /// What the view shows, for tests and accessibility: a text leaf's string, a symbol image's
    /// name, an `.accessibilityIdentifier`.
    virtual std::optional<std::string> text() const { return std::nullopt; }
    virtual std::optional<std::string> symbolName() const { return std::nullopt; }
    virtual std::optional<std::string> accessibilityIdentifier() const { return std::nullopt; }
    /// The platform class (by the platform's name, "NSScrollView") whose object the window layer
    /// keeps for this view; empty when none (PlatformBacking.h).
    virtual std::string_view platformBackingClass() const { return {}; }

    // ---- build -------------------------------------------------------------------------------
    /// Reconciles the element's children with this node's description (see Element.h).
    virtual void build(Element&) const {}
    /// Called when the element leaves the tree (before its children), for disappear actions
    /// and cancelling work.
    virtual void unmount(Element&) const {}
    /// Called after layout for nodes that registered with `ViewHost::addLayoutObserver`.
    virtual void afterLayout(Element&) const {}
    /// True when an element that showed `previous` needs no new layout for this node (same
    /// description). Implement for nodes whose new copies are usually equal (text, padding).
    virtual bool isEquivalent(const ViewNode& /*previous*/) const { return false; }

    // ---- layout ------------------------------------------------------------------------------
    virtual Size sizeThatFits(Element& element, ProposedSize proposal) const;
    /// `bounds` is in window coordinates.
    virtual void place(Element& element, Rect bounds) const;
    virtual CGFloat layoutPriority(const Element& element) const;
    /// Where `guide` lies, in the view's own coordinates at the size it answers `proposal` with,
    /// when the view or its content sets it (a text's baselines, an `alignmentGuide`); none
    /// leaves the guide's default. A node with one child, laid out in the same box, passes the
    /// child's on; nodes that move or re-propose their content say where it ends up.
    virtual std::optional<CGFloat> explicitAlignment(Element& element, ProposedSize proposal,
                                                     AlignmentGuide guide) const;
    /// Whether a container may look through this node to the views it wraps: a modifier that
    /// only sets the environment, handles input or marks the view, around a list of several
    /// views (a Group, a composite whose body is a list), lets each of them be a child of the
    /// container, as the platform does. Modifiers that lay out, clip or transform say no.
    virtual bool isLayoutTransparent() const { return false; }

    // ---- drawing and hit-testing -------------------------------------------------------------
    virtual void draw(const Element& element, DrawContext& dc) const;
    /// Whether this node itself takes a pointer at `point` (window coordinates).
    virtual bool hitTestSelf(const Element&, Point) const { return false; }
    /// Whether the children are searched at `point` (clips and disabled hit-testing say no).
    virtual bool hitTestsChildren(const Element&, Point) const { return true; }
    /// Whether the node clips its children to its frame (lazy containers build only what shows).
    virtual bool clipsChildren() const { return false; }
    /// The point the children are hit-tested at (transform effects map it back).
    virtual Point childHitTestPoint(const Element&, Point point) const { return point; }
    /// The handler this node attaches to its element, created once per element and updated on
    /// each rebuild with this node's closures.
    virtual std::shared_ptr<InputHandler> makeHandler() const { return nullptr; }
    virtual void updateHandler(InputHandler&) const {}
};

/// Options of `frame`. Width/height alone make a fixed frame; any of the min/ideal/max values
/// make a flexible one (applied around the fixed one when both are given).
struct FrameOptions {
    std::optional<CGFloat> width, height;
    std::optional<CGFloat> minWidth, idealWidth, maxWidth;
    std::optional<CGFloat> minHeight, idealHeight, maxHeight;
    Alignment alignment = Alignment::center();
};

enum class ContentMode { fit, fill };

/// Regions of the safe area (`ignoresSafeArea`).
enum class SafeAreaRegions { container = 1, keyboard = 2, all = 3 };

struct ShadowOptions {
    CGFloat radius = 0;
    CGFloat x = 0, y = 0;
    std::optional<RGBA> color; // default: black at 33 %
};

/// The platform's default padding.
inline constexpr CGFloat defaultPadding = 16;

/// Every modifier a view offers. `View` and the classes that want to read like views (Component,
/// the drawing layer's Text, shapes) derive from it.
///
/// It has no virtual functions, so a component with public fields stays an aggregate and can be
/// written with designated initializers (`Row{.title = "General"}`). A class deriving from it
/// passes the function that makes its View to the constructor.
class ViewModifiers {
  public:
    using MakeView = View (*)(const ViewModifiers&);

    /// This view as a type-erased View.
    View view() const;

    // ---- identity and traits -----------------------------------------------------------------
    /// Explicit identity: a new value gives a new view (fresh state, appear/disappear).
    View id(AnyHashable identity) const;
    /// The value a picker or a child enumeration reads for this view.
    View tag(AnyHashable value) const;
    template <class T, class U> View trait(const ViewTraitKey<T>& key, U&& value) const;

    // ---- environment -------------------------------------------------------------------------
    template <class T, class U> View environment(const EnvironmentKey<T>& key, U&& value) const;
    template <class T>
    View transformEnvironment(const EnvironmentKey<T>& key, std::function<void(T&)> transform) const;
    template <class T> View environmentObject(std::shared_ptr<T> object) const;
    /// Sets a stored value for a key given as its base (used by the typed forms).
    View environmentStored(const EnvironmentKeyBase& key, std::shared_ptr<const void> value) const;
    View disabled(bool isDisabled = true) const;

    // ---- preferences and geometry ------------------------------------------------------------
    template <class T> View preference(const PreferenceKey<T>& key, T value) const;
    template <class T>
    View onPreferenceChange(const PreferenceKey<T>& key, std::function<void(const T&)> action) const;
    /// Calls `action` after layout with the view's size whenever it changes (and once at first).
    View onSizeChange(std::function<void(Size)> action) const;
    /// Calls `action` after layout with the view's frame in window coordinates when it changes.
    View onFrameChange(std::function<void(Rect)> action) const;

    // ---- composition -------------------------------------------------------------------------
    template <class M> View modifier(const M& modifier) const;
    View background(const View& view, Alignment alignment = Alignment::center()) const;
    /// A background that reaches into the safe area on `edges` (shape styles convert to views).
    View background(const View& view, EdgeSet ignoresSafeAreaEdges) const;
    View overlay(const View& view, Alignment alignment = Alignment::center()) const;

    // ---- layout ------------------------------------------------------------------------------
    View frame(const FrameOptions& options) const;
    View frame(std::optional<CGFloat> width, std::optional<CGFloat> height,
               Alignment alignment = Alignment::center()) const;
    View padding() const;
    View padding(CGFloat length) const;
    View padding(EdgeSet edges, std::optional<CGFloat> length = std::nullopt) const;
    View padding(EdgeInsets insets) const;
    View fixedSize() const;
    View fixedSize(bool horizontal, bool vertical) const;
    View aspectRatio(std::optional<CGFloat> ratio = std::nullopt, ContentMode mode = ContentMode::fit) const;
    View aspectRatio(Size ratio, ContentMode mode = ContentMode::fit) const;
    /// Sets where the view's `guide` lies, computed from its size and its other guides; the
    /// containers that align by the guide line it up with their other children's.
    View alignmentGuide(HorizontalAlignment guide,
                        std::function<CGFloat(const ViewDimensions&)> computeValue) const;
    View alignmentGuide(VerticalAlignment guide,
                        std::function<CGFloat(const ViewDimensions&)> computeValue) const;
    View offset(CGFloat x, CGFloat y) const;
    View offset(Size size) const;
    View layoutPriority(CGFloat priority) const;
    View ignoresSafeArea(SafeAreaRegions regions = SafeAreaRegions::all,
                         EdgeSet edges = EdgeSet::all()) const;
    View ignoresSafeArea(EdgeSet edges) const;
    View safeAreaPadding(EdgeInsets insets) const;
    View safeAreaInset(Edge edge, const View& content, CGFloat spacing = 0) const;

    // ---- effects -----------------------------------------------------------------------------
    View opacity(double value) const;
    View hidden() const;
    View clipped(bool antialiased = true) const;
    View clipShape(const AnyShape& shape) const;
    View mask(const View& mask, Alignment alignment = Alignment::center()) const;
    View contentShape(const AnyShape& shape) const;
    View shadow(const ShadowOptions& options) const;
    View blur(CGFloat radius) const;
    View scaleEffect(CGFloat scale, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(CGFloat x, CGFloat y, UnitPoint anchor = UnitPoint::center()) const;
    View rotationEffect(double radians, UnitPoint anchor = UnitPoint::center()) const;
    View compositingGroup() const;
    /// The view drawn as one layer combined with what lies beneath it by `mode`.
    View blendMode(BlendMode mode) const;
    /// The order among siblings: a higher index draws later (above) and takes the pointer first;
    /// equal indices keep the order of the list. The layout is unchanged.
    View zIndex(double value) const;
    View allowsHitTesting(bool enabled) const;
    /// A name tests and accessibility find the view by.
    View accessibilityIdentifier(std::string identifier) const;

    // ---- life cycle --------------------------------------------------------------------------
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    /// Calls `action(old, new)` after an update in which `value` changed (never for the first).
    template <class T>
    View onChange(const T& value, std::function<void(const T&, const T&)> action, bool initial = false) const;
    template <class T>
    View onChange(const T& value, std::function<void()> action, bool initial = false) const;
    /// Main-actor work started when the view appears and cancelled when it disappears (it sees
    /// `dispatch::Task::current()->isCancelled()`); with an id, restarted when the id changes.
    View task(std::function<void()> action) const;
    View task(AnyHashable id, std::function<void()> action) const;

    // ---- input -------------------------------------------------------------------------------
    /// Key presses that reach this view (it or a view inside it has focus).
    View onKeyPress(std::function<KeyPressResult(const KeyPress&)> action) const;
    /// Makes the view able to take keyboard focus by a click.
    View focusable(bool isFocusable = true) const;
    /// Ties the view's focus to a Boolean: true focuses it, losing focus writes false.
    View focused(Binding<bool> isFocused) const;
    /// Ties the view's focus to an optional value: it has focus while the binding holds `value`.
    template <class T> View focused(Binding<std::optional<T>> focus, T value) const;
    /// Runs `action` when a one-line text input inside presses Return (SubmitAction.h).
    View onSubmit(std::function<void()> action) const;

    // ---- animation ---------------------------------------------------------------------------
    View animation(const Animation& animation, AnyHashable value) const;
    View transition(const AnyTransition& transition) const;
    /// How leaves inside show a change of their content (ContentTransition.h).
    View contentTransition(const ContentTransition& transition) const;

    // ---- presentations (Sheet.h) -------------------------------------------------------------
    /// Shows `content` as a sheet over this view's window while `isPresented` is true.
    View sheet(Binding<bool> isPresented, std::function<void()> onDismiss, const View& content) const;
    View sheet(Binding<bool> isPresented, const View& content) const;
    /// Shows `content` in a popover beside this view while `isPresented` is true (Popover.h).
    View popover(Binding<bool> isPresented, const PopoverAttachmentAnchor& attachmentAnchor,
                 std::optional<Edge> arrowEdge, const View& content) const;

    // ---- drawing layer (declared here, defined with their types in the drawing components) ---
    View font(const Font& font) const;
    View foregroundStyle(const AnyShapeStyle& style) const;
    View foregroundStyle(const AnyShapeStyle& primary, const AnyShapeStyle& secondary) const;
    View foregroundStyle(const AnyShapeStyle& primary, const AnyShapeStyle& secondary,
                         const AnyShapeStyle& tertiary) const;
    View tint(const Color& color) const;
    View onTapGesture(std::function<void()> action) const;
    View onTapGesture(int count, std::function<void()> action) const;
    View onHover(std::function<void(bool)> action) const;
    View help(const std::string& text) const;
    View fontWeight(FontWeight weight) const;
    View backgroundStyle(const AnyShapeStyle& style) const;
    View lineLimit(std::optional<int> limit) const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View truncationMode(TruncationMode mode) const;
    View textCase(std::optional<TextCase> textCase) const;
    View imageScale(ImageScale scale) const;
    View symbolRenderingMode(SymbolRenderingMode mode) const;
    View onContinuousHover(std::function<void(const HoverPhase&)> action) const;
    View gesture(const DragGesture& gesture) const;
    View buttonStyle(const AnyButtonStyle& style) const;
    View toggleStyle(const AnyToggleStyle& style) const;
    View labelsHidden() const;
    View keyboardShortcut(const KeyboardShortcut& shortcut) const;
    View controlSize(ControlSize size) const;

  protected:
    explicit ViewModifiers(MakeView makeView) : makeView_(makeView) {}
    View asView() const;

  private:
    MakeView makeView_;
};

/// The type-erased view handle. A default View is the empty view.
class View final : public ViewModifiers {
  public:
    View();
    explicit View(ViewNodeRef node) : ViewModifiers(&self), node_(std::move(node)) {}
    View(const View& other) : ViewModifiers(&self), node_(other.node_) {}
    View(View&& other) noexcept : ViewModifiers(&self), node_(std::move(other.node_)) {}
    View& operator=(const View& other) {
        node_ = other.node_;
        return *this;
    }
    View& operator=(View&& other) noexcept {
        node_ = std::move(other.node_);
        return *this;
    }
    /// Anything that reads like a view (a Component, a Text, a shape) converts implicitly.
    template <class V>
    requires(std::derived_from<V, ViewModifiers> && !std::same_as<V, View>) View(const V& v)
        : View(v.view()) {}
    /// A colour or a shape style as a view fills its frame (defined in ShapeView.cpp).
    View(const Color& color);
    View(const AnyShapeStyle& style);

    template <class Node, class... Args> static View make(Args&&... args) {
        return View(std::make_shared<const Node>(std::forward<Args>(args)...));
    }

    const ViewNode& node() const { return *node_; }
    const ViewNodeRef& nodeRef() const { return node_; }
    bool isEmpty() const { return node_->isEmptyView(); }
    std::type_index viewType() const { return node_->viewType(); }

  private:
    static View self(const ViewModifiers& v) { return static_cast<const View&>(v); }
    /// Views compare by identity of their description.
    friend bool operator==(const View& a, const View& b) { return a.node_ == b.node_; }
    ViewNodeRef node_;
};

inline View ViewModifiers::asView() const {
    return makeView_(*this);
}
inline View ViewModifiers::view() const {
    return asView();
}

/// A node that wraps one content view: the base of modifiers. By default it is transparent:
/// the content gets the same environment, size, frame, drawing and hit-testing.
class ModifierNode : public ViewNode {
  public:
    explicit ModifierNode(View content) : content_(std::move(content)) {}
    const View& content() const { return content_; }
    const View* wrappedContent() const override { return &content_; }
    bool isLayoutTransparent() const override { return true; }
    void build(Element& element) const override;
    /// The environment the content sees.
    virtual EnvironmentValues childEnvironment(Element&, const EnvironmentValues& environment) const {
        return environment;
    }

  protected:
    View content_;
};

/// Whether a view is the empty view (the platform's EmptyView type).
inline bool isEmptyView(const View& v) {
    return v.isEmpty();
}

/// A list of views (a stack's or group's children).
using ViewList = std::vector<View>;

} // namespace ui

// The templates declared above are defined with their nodes.
#include "platform/views/core/ViewTemplates.h"
