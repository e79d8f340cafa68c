#pragma once
// The shared form of the slider's and the slider picker's layouts: `regular` (label and text box
// on one row, the slider on a second row) or `compact` (one row, slider beside the text box, the
// text box optionally of a fixed width and optionally moving to the label's place while the
// slider is hovered or dragged). Coded with one key per case: {"regular": {}} or {"compact":
// {"textBoxWidth": 60, "moveTextBoxToLeadingOnDrag": true}}, the width written only when present.
// `Names` gives the type's name, used in decoding errors; each control has its own type.
#include "platform/foundation/Coder.h"
#include "platform/views/core/Geometry.h"
#include "trellis/foundation/TrellisHashing.h"

#include <optional>

template <class Names> class TrellisTextBoxLayout {
  public:
    enum class Case { regular, compact };
    static constexpr std::string_view typeName = Names::typeName;

    struct Compact {
        /// None: the text box takes its natural width.
        std::optional<ui::CGFloat> textBoxWidth;
        bool moveTextBoxToLeadingOnDrag = false;
        friend bool operator==(const Compact&, const Compact&) = default;
    };

    static TrellisTextBoxLayout regular() { return TrellisTextBoxLayout(Case::regular, {}); }
    static TrellisTextBoxLayout compact(std::optional<ui::CGFloat> textBoxWidth,
                                        bool moveTextBoxToLeadingOnDrag) {
        return TrellisTextBoxLayout(Case::compact, {textBoxWidth, moveTextBoxToLeadingOnDrag});
    }

    Case kind() const { return kind_; }
    /// The payload of `compact`; null for `regular`.
    const Compact* asCompact() const { return kind_ == Case::compact ? &compact_ : nullptr; }

    friend bool operator==(const TrellisTextBoxLayout&, const TrellisTextBoxLayout&) = default;
    std::size_t hashValue() const {
        return trellisHash(static_cast<int>(kind_), compact_.textBoxWidth,
                           compact_.moveTextBoxToLeadingOnDrag);
    }

    void encode(foundation::Encoder& encoder) const {
        auto container = encoder.container();
        if (kind_ == Case::regular) {
            container.nestedContainer("regular");
            return;
        }
        auto payload = container.nestedContainer("compact");
        payload.encodeIfPresent("textBoxWidth", compact_.textBoxWidth);
        payload.encode("moveTextBoxToLeadingOnDrag", compact_.moveTextBoxToLeadingOnDrag);
    }

    static TrellisTextBoxLayout decode(const foundation::Decoder& decoder) {
        const auto container = decoder.container();
        if (container.onlyCaseKey({"regular", "compact"}, typeName) == "regular") {
            container.nestedContainer("regular"); // must be an object; what it holds is ignored
            return regular();
        }
        const auto payload = container.nestedContainer("compact");
        return compact(payload.decodeIfPresent<ui::CGFloat>("textBoxWidth"),
                       payload.decode<bool>("moveTextBoxToLeadingOnDrag"));
    }

  private:
    TrellisTextBoxLayout(Case kind, Compact compact) : kind_(kind), compact_(compact) {}
    Case kind_;
    Compact compact_; // the default payload unless compact
};

template <class Names> struct std::hash<TrellisTextBoxLayout<Names>> {
    std::size_t operator()(const TrellisTextBoxLayout<Names>& layout) const noexcept {
        return layout.hashValue();
    }
};
