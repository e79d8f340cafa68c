#pragma once
// How a kit section arranges its header, box and footer: as a platform section, or stacked with
// a spacing between the three. Coded with one key per case: {"section": {}} or
// {"stacked": {"spacing": 8}}.
#include "platform/foundation/Coder.h"
#include "platform/views/core/Geometry.h"
#include "trellis/foundation/TrellisHashing.h"

#include <optional>

class TrellisSectionLayout {
  public:
    enum class Case { section, stacked };
    static constexpr std::string_view typeName = "TrellisSectionLayout";

    static TrellisSectionLayout section() { return {Case::section, 0}; }
    static TrellisSectionLayout stacked(ui::CGFloat spacing) { return {Case::stacked, spacing}; }

    Case kind() const { return kind_; }
    /// The spacing of `stacked`; none for `section`.
    std::optional<ui::CGFloat> stackedSpacing() const {
        return kind_ == Case::stacked ? std::optional(spacing_) : std::nullopt;
    }

    friend bool operator==(const TrellisSectionLayout&, const TrellisSectionLayout&) = default;
    std::size_t hashValue() const { return trellisHash(static_cast<int>(kind_), spacing_); }

    void encode(foundation::Encoder& encoder) const;
    static TrellisSectionLayout decode(const foundation::Decoder& decoder);

  private:
    TrellisSectionLayout(Case kind, ui::CGFloat spacing) : kind_(kind), spacing_(spacing) {}
    Case kind_;
    ui::CGFloat spacing_; // 0 unless stacked, so equality and hashing see only the case's payload
};

template <> struct std::hash<TrellisSectionLayout> {
    std::size_t operator()(const TrellisSectionLayout& layout) const noexcept { return layout.hashValue(); }
};
