#pragma once
// The platform's control and container view classes that declarative views stand for. The
// engine draws these views itself; these objects exist so that the platform view tree holds an
// object of the right class behind each backed view (PlatformBacking.h), where introspection
// finds it. They carry no behaviour of their own yet: a view that needs a property of its
// platform object adds it to the class here and reads it back through the backing link.
#include "platform/appkit/views/PlatformView.h"

namespace appkit {

/// Base of the platform's controls.
class Control : public PlatformView {
  public:
    using PlatformView::PlatformView;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) {
        enabled_ = enabled;
        setNeedsDisplay(true);
    }

  private:
    bool enabled_ = true;
};

/// Push buttons with a bezel, check boxes (the declarative toggle's default style).
class Button : public Control {
  public:
    using Control::Control;
};
/// The on/off switch (the declarative toggle's switch style).
class Switch : public Control {
  public:
    using Control::Control;
};
/// Spinners and bars (the declarative progress view).
class ProgressIndicator : public PlatformView {
  public:
    using PlatformView::PlatformView;
};
class Slider : public Control {
  public:
    using Control::Control;
};
class Stepper : public Control {
  public:
    using Control::Control;
};
/// Editable text fields (text fields and secure fields).
class TextField : public Control {
  public:
    using Control::Control;
};
/// Multi-line text (the declarative text editor).
class TextView : public PlatformView {
  public:
    using PlatformView::PlatformView;
};
class ColorWell : public Control {
  public:
    using Control::Control;
};
class DatePicker : public Control {
  public:
    using Control::Control;
};
/// Pop-up menus of choices (the declarative picker's menu style).
class PopUpButton : public Button {
  public:
    using Button::Button;
};
class SegmentedControl : public Control {
  public:
    using Control::Control;
};
class SplitView : public PlatformView {
  public:
    using PlatformView::PlatformView;
};
class TabView : public PlatformView {
  public:
    using PlatformView::PlatformView;
};
/// The view of one cell of a table view (a list row).
class TableCellView : public PlatformView {
  public:
    using PlatformView::PlatformView;
};
/// The map view and the media player view of the platform's other frameworks: named as the
/// classes behind the declarative map and video player, never made by this stand-in.
class MapView : public PlatformView {
  public:
    using PlatformView::PlatformView;
};
class PlayerView : public PlatformView {
  public:
    using PlatformView::PlatformView;
};

} // namespace appkit
