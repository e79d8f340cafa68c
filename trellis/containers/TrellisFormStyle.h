#pragma once
// The kit's form style: each section of the form becomes a `TrellisSection`, the sections are
// stacked in a lazy vertical stack with the kit's form spacing, 12 points in from the edges, and
// the whole scrolls (with indicators) only when it does not fit. Toggles in a form section draw
// as switches, buttons in `TrellisCompactButtonStyle`.
//
//     ui::Form(sections).modifier(ui::formStyle(TrellisFormStyle()))
//
// It takes the form apart with the platform's per-section enumeration, which the platform
// offers from macOS 15; the kit's pane uses it only there.
#include "platform/views/controls/Form.h"
#include "platform/views/core/Component.h"

struct TrellisFormStyle final : ui::FormStyle {
    /// The spacing between sections is read from `trellisFormSpacing` when the form is built.
    ui::View makeBody(ui::Context& cx, const ui::FormStyleConfiguration& configuration) const override;

    /// One section of the form drawn as a kit section.
    class FormSection final : public ui::Component<FormSection> {
      public:
        explicit FormSection(ui::SectionConfiguration section) : section_(std::move(section)) {}
        ui::View body(ui::Context& cx) const;

      private:
        ui::SectionConfiguration section_;
    };
};
