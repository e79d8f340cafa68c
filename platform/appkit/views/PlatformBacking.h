#pragma once
// The platform objects behind backed declarative views (see platform/views/PlatformBacking.h
// for what a view declares). The hosting view asks this file, after each update, for the
// platform views its tree holds and puts them in place below itself, nested as the
// declarative tree nests, so that a search up from a hosted view finds the platform views
// that enclose it (the scroll view around a text, the table cell around a row's content).
//
// A backed element keeps its platform view in its element data, so the object is made once per
// identity; a view that names another class gets a new object. A class name this file does
// not know is logged once and backs nothing. To back a new kind of view, add its class to the
// table in PlatformBacking.cpp (a factory, and optionally the properties the engine may read
// and the change count that tells the hosting view to draw again).
#include "platform/appkit/views/PlatformView.h"
#include "platform/views/core/Element.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appkit {

/// How to make and read the objects of one platform class.
struct PlatformBackingClass {
    std::function<std::shared_ptr<PlatformView>()> make;
    /// Named properties the engine may read (PlatformBackingLink); may be empty.
    std::function<std::optional<long long>(const PlatformView&, std::string_view)> property;
    /// A count that grows with every change made to the object from outside; may be empty.
    std::function<unsigned(const PlatformView&)> changeCount;
};

/// The class registered under a platform class name, or null.
const PlatformBackingClass* platformBackingClass(std::string_view name);

/// What a backed element keeps (one per identity).
struct PlatformBackingRecord {
    std::string className;
    const PlatformBackingClass* type = nullptr;
    std::shared_ptr<PlatformView> view;
    unsigned seenChanges = 0;
    /// Made by `attachPlatformBacking` rather than named by the node.
    bool attached = false;
};

/// Gives `element` a platform object of class `className` now, whatever its node names, for
/// views whose engine code asks for its object itself (the list's backing hook); the object is
/// kept with the element and joins the hosting view's tree like any other. Null for a class
/// this file does not know.
std::shared_ptr<PlatformView> attachPlatformBacking(ui::Element& element, std::string_view className);

/// Installs the window layer's side of the engine's own backing hooks: lists get a table view
/// (ui::setListBackingMaker), which decides whether the list draws the platform's selection
/// highlight. Every hosting view installs them when it is made, so that lists in windows get
/// their table even after someone else installed another maker.
void installPlatformBackingHooks();

/// One platform view of a hosted tree, with the views of the elements inside its element.
struct HostedPlatformView {
    std::shared_ptr<PlatformView> view;
    /// The element's frame, in the hosting view's coordinates.
    Rect frame;
    /// The view that holds `children`: the view itself, a scroll view's document view, or null
    /// for a hosted representable (its subviews are its own).
    std::shared_ptr<PlatformView> container;
    /// For a scroll view: the frame of its content (its document view), in the hosting view's
    /// coordinates; the difference with `frame` is the scroll position.
    std::optional<Rect> documentFrame;
    /// The platform views inside, front-most last.
    std::vector<HostedPlatformView> children;
};

/// The platform views of a tree, nested as their elements nest: the views of hosted
/// representables and those kept for backed elements, made here when first needed. A scroll
/// view holds the views of its content in its document view; a list's scroll view has the
/// list's table view as its document, and the table holds one table cell view per row, around
/// the views of that row.
struct HostedPlatformViews {
    /// The hosting view's own, front-most last.
    std::vector<HostedPlatformView> views;
    std::vector<std::shared_ptr<PlatformBackingRecord>> backings;
    /// The views made for the tree (backed views, document views, cells, clip views): the
    /// engine draws them, so their own display marks mean nothing.
    std::vector<std::shared_ptr<PlatformView>> structure;
};
HostedPlatformViews collectHostedPlatformViews(ui::Element& root);

/// Puts the views of `hosted` in place below `hosting`, at their elements' frames. In each
/// view that holds some, subviews added by hand stay behind the tree's own; views made for
/// elements that went away are removed. Returns whether any subview list changed (the caller
/// then tells the tree's controllers of their appearance).
bool placeHostedPlatformViews(PlatformView& hosting, const HostedPlatformViews& hosted);

/// Whether `view` was made for a backed element.
bool isPlatformBackingView(const PlatformView& view);

/// True when an object of `backings` changed since the last call (someone adjusted it), so
/// the views that read it draw again.
bool takePlatformBackingChanges(const std::vector<std::shared_ptr<PlatformBackingRecord>>& backings);

} // namespace appkit
