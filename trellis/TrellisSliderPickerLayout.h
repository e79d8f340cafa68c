#pragma once
// How the kit slider picker arranges its label, slider and text box: `regular` (label and text box on one
// row, the slider on a second row) or `compact` (one row, slider beside the text box, the text box
// optionally of a fixed width and optionally moving to the label's place while the slider is
// hovered or dragged). Coded with one key per case: {"regular": {}} or {"compact":
// {"textBoxWidth": 60, "moveTextBoxToLeadingOnDrag": true}}, the width written only when present.
#include "platform/foundation/Coder.h"
#include "platform/views/Geometry.h"
#include "trellis/TrellisHashing.h"

#include <optional>

class TrellisSliderPickerLayout {
  public:
    enum class Case { regular, compact };
    static constexpr std::string_view typeName = "TrellisSliderPickerLayout";

    struct Compact {
        /// None: the text box takes its natural width.
        std::optional<ui::CGFloat> textBoxWidth;
        bool moveTextBoxToLeadingOnDrag = false;
        friend bool operator==(const Compact&, const Compact&) = default;
    };

    static TrellisSliderPickerLayout regular() { return TrellisSliderPickerLayout(Case::regular, {}); }
    static TrellisSliderPickerLayout compact(std::optional<ui::CGFloat> textBoxWidth,
                                             bool moveTextBoxToLeadingOnDrag) {
        return TrellisSliderPickerLayout(Case::compact, {textBoxWidth, moveTextBoxToLeadingOnDrag});
    }

    Case kind() const { return kind_; }
    /// The payload of `compact`; null for `regular`.
    const Compact* asCompact() const { return kind_ == Case::compact ? &compact_ : nullptr; }

    friend bool operator==(const TrellisSliderPickerLayout&, const TrellisSliderPickerLayout&) = default;
    std::size_t hashValue() const {
        return trellisHash(static_cast<int>(kind_), compact_.textBoxWidth,
                           compact_.moveTextBoxToLeadingOnDrag);
    }

    void encode(foundation::Encoder& encoder) const;
    static TrellisSliderPickerLayout decode(const foundation::Decoder& decoder);

  private:
    TrellisSliderPickerLayout(Case kind, Compact compact) : kind_(kind), compact_(compact) {}
    Case kind_;
    Compact compact_; // the default payload unless compact
};

template <> struct std::hash<TrellisSliderPickerLayout> {
    std::size_t operator()(const TrellisSliderPickerLayout& layout) const noexcept {
        return layout.hashValue();
    }
};
