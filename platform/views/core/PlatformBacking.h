#pragma once
// Views that the window layer backs with a platform object.
//
// Some declarative views stand for a platform view of a known class: a scroll view for an
// `NSScrollView`, a list for an `NSTableView`, a button for an `NSButton`. The engine draws
// them itself, but the window layer keeps one platform view per such element in the hosting
// view's tree, so that code looking for the platform object behind a view (introspection)
// finds it there, and can adjust it.
//
// A node says which class stands behind it by overriding `ViewNode::platformBackingClass()`
// with the platform's class name; a composite whose body has no node of its own to mark wraps
// its body instead:
//
//     std::string_view platformBackingClass() const override { return "NSScrollView"; }
//     return ui::platformBacked(StyledToggleBody(...), "NSSwitch");
//
// The hosting view (appkit::HostingView) then makes the object once per identity of the
// element, keeps it in its tree at the element's laid-out frame, in tree order (back to front)
// among the hosted representables, holding the platform views of the element's content, and
// removes it when the element goes away (or makes a new one when the element names another
// class). The classes it can make are listed in
// platform/appkit/views/PlatformBacking.cpp; a new class name is added there.
//
// What the platform object says back: a backed node reads the object's properties while it
// lays out or draws, with `platformBackingProperty(element, "selectionHighlightStyle")`. When
// someone changes the object, the hosting view runs another update, so the node draws again.
#include "platform/views/core/Element.h"
#include "platform/views/core/View.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

/// `content` backed by a platform object of class `className` (empty: not backed).
View platformBacked(View content, std::string className);

/// Per-element link the window layer fills in for a backed element: reads a named property of
/// its platform object as an integer (enumerations by their raw values, flags as 0 or 1).
struct PlatformBackingLink {
    std::function<std::optional<long long>(std::string_view name)> property;
};

/// A named property of the platform object behind `element`; none when the element is not
/// backed (yet), or its object has no such property.
std::optional<long long> platformBackingProperty(const Element& element, std::string_view name);

} // namespace ui
