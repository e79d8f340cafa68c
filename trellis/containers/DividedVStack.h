#pragma once
// The row stack of a kit section: the rows a caller writes, stacked vertically, with a divider
// after every row but the last. Masked rows are cropped to the section's rounded outline (the
// first row takes its top corners, the last its bottom corners) and padded; a row can give up
// its inner padding by setting `DisableDividedStackInnerPaddingKey` to true in its content.
//
//     DividedVStack(true, true, [] { return ui::Group({rowA, rowB, rowC}); })
//
// The first and the last row are told apart by their identities, never by counting views, so
// rows from a for-each or a conditional are placed right.
#include "childviews/VariadicViewChildren.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Preference.h"
#include "trellis/foundation/TrellisViewBuilder.h"

#include <optional>

/// Asks the enclosing divided-stack row to drop its top and bottom inner padding (true) or keep
/// it (false). The first value set among a row's descendants, in view order, wins.
extern const ui::PreferenceKey<std::optional<bool>> DisableDividedStackInnerPaddingKey;

class DividedVStack final : public ui::Component<DividedVStack> {
  public:
    DividedVStack(bool isMasked, bool hasDividers, TrellisViewBuilder content)
        : isMasked_(isMasked), hasDividers_(hasDividers), content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

    /// The padding above and below each masked row, and beside it inside the crop.
    static constexpr ui::CGFloat innerPadding = 4;

  private:
    bool isMasked_;
    bool hasDividers_;
    TrellisViewBuilder content_;
};

/// The row list a divided stack builds from its children.
class DividedVStackVariadic final : public ui::Component<DividedVStackVariadic> {
  public:
    DividedVStackVariadic(VariadicViewChildren children, ui::CGFloat innerPadding, bool isMasked,
                          bool hasDividers)
        : children_(std::move(children)), innerPadding_(innerPadding), isMasked_(isMasked),
          hasDividers_(hasDividers) {}

    ui::View body(ui::Context& cx) const;

  private:
    VariadicViewChildren children_;
    ui::CGFloat innerPadding_;
    bool isMasked_;
    bool hasDividers_;
};

/// One row of a divided stack.
class DividedVStackChildView final : public ui::Component<DividedVStackChildView> {
  public:
    DividedVStackChildView(VariadicViewChildren::Element child, ui::CGFloat innerPadding, bool isFirstChild,
                           bool isLastChild, bool isMasked)
        : child_(std::move(child)), innerPadding_(innerPadding), isFirstChild_(isFirstChild),
          isLastChild_(isLastChild), isMasked_(isMasked) {}

    ui::View body(ui::Context& cx) const;

  private:
    VariadicViewChildren::Element child_;
    ui::CGFloat innerPadding_;
    bool isFirstChild_;
    bool isLastChild_;
    bool isMasked_;
};
