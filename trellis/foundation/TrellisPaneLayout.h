#pragma once
// How a kit pane shows its content: unchanged (`none`), as a form in the kit's form style, or
// its children in a lazy vertical stack with a spacing, scrolling vertically. Coded with one key
// per case: {"none": {}}, {"form": {}} or {"stacked": {"spacing": 15}}.
#include "platform/foundation/Coder.h"
#include "platform/views/core/Geometry.h"
#include "trellis/foundation/TrellisHashing.h"

#include <optional>

class TrellisPaneLayout {
  public:
    enum class Case { none, form, stacked };
    static constexpr std::string_view typeName = "TrellisPaneLayout";

    static TrellisPaneLayout none() { return {Case::none, 0}; }
    static TrellisPaneLayout form() { return {Case::form, 0}; }
    static TrellisPaneLayout stacked(ui::CGFloat spacing) { return {Case::stacked, spacing}; }

    Case kind() const { return kind_; }
    /// The spacing of `stacked`; none for the other cases.
    std::optional<ui::CGFloat> stackedSpacing() const {
        return kind_ == Case::stacked ? std::optional(spacing_) : std::nullopt;
    }

    friend bool operator==(const TrellisPaneLayout&, const TrellisPaneLayout&) = default;
    std::size_t hashValue() const { return trellisHash(static_cast<int>(kind_), spacing_); }

    void encode(foundation::Encoder& encoder) const;
    static TrellisPaneLayout decode(const foundation::Decoder& decoder);

  private:
    TrellisPaneLayout(Case kind, ui::CGFloat spacing) : kind_(kind), spacing_(spacing) {}
    Case kind_;
    ui::CGFloat spacing_; // 0 unless stacked
};

template <> struct std::hash<TrellisPaneLayout> {
    std::size_t operator()(const TrellisPaneLayout& layout) const noexcept { return layout.hashValue(); }
};
