#pragma once
// The kit's multi-line text box: the platform's text editor inside the kit's hover look. The
// editor never scrolls by itself; it grows with its text inside a vertical scroll view that moves
// it as one piece, and it is at least as tall as the kit's minimum height or the room the box is
// given, whichever is larger, so a click anywhere in the box lands in it. Its text starts 14
// points below the top and `trellisHorizontalPadding` in from the side. With a selection
// binding (on systems that report text selections) it reads and writes the selection too.
//
//     TrellisTextEditor(notes.binding()).frame({.height = 200})
#include "platform/views/core/Component.h"
#include "platform/views/input/TextInput.h"

#include <optional>
#include <string>

class TrellisTextEditor final : public ui::Component<TrellisTextEditor> {
  public:
    /// No selection binding: selection changes are dropped.
    explicit TrellisTextEditor(ui::Binding<std::string> text);
    TrellisTextEditor(ui::Binding<std::string> text, ui::Binding<std::optional<ui::TextSelection>> selection);

    ui::View body(ui::Context& cx) const;

  private:
    ui::Binding<std::string> text_;
    ui::Binding<std::optional<ui::TextSelection>> selection_;
};
