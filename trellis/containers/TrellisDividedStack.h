#pragma once
// Views stacked vertically or horizontally with a divider, carrying the kit's background effect,
// between neighbouring children. A child that goes away fades out with its divider over 0.25
// seconds; one that comes in shows at once.
//
//     TrellisDividedStack(TrellisDividedStackOrientation::horizontal, [&] {
//         return ui::Group({sidebar.frame(200, std::nullopt), pane.frame(400, std::nullopt)});
//     })
#include "childviews/VariadicViewChildren.h"
#include "platform/foundation/Coder.h"
#include "platform/views/core/Component.h"
#include "trellis/foundation/TrellisViewBuilder.h"

/// The direction a divided stack stacks its children in. Coded as the name of its case.
enum class TrellisDividedStackOrientation { vertical, horizontal };

template <> struct foundation::RawStringEnum<TrellisDividedStackOrientation> {
    static constexpr std::string_view typeName = "TrellisDividedStackOrientation";
    static constexpr std::array cases{
        std::pair{TrellisDividedStackOrientation::vertical, std::string_view("vertical")},
        std::pair{TrellisDividedStackOrientation::horizontal, std::string_view("horizontal")},
    };
};

class TrellisDividedStack final : public ui::Component<TrellisDividedStack> {
  public:
    explicit TrellisDividedStack(TrellisDividedStackOrientation orientation, TrellisViewBuilder content)
        : orientation_(orientation), content_(std::move(content)) {}

    ui::View body(ui::Context& cx) const;

  private:
    TrellisDividedStackOrientation orientation_;
    TrellisViewBuilder content_;
};

/// The children of a vertical divided stack with their dividers.
class TrellisDividedVStackVariadic final : public ui::Component<TrellisDividedVStackVariadic> {
  public:
    explicit TrellisDividedVStackVariadic(VariadicViewChildren children) : children_(std::move(children)) {}
    ui::View body(ui::Context& cx) const;

  private:
    VariadicViewChildren children_;
};

/// The children of a horizontal divided stack with their dividers, which reach into the top safe
/// area.
class TrellisDividedHStackVariadic final : public ui::Component<TrellisDividedHStackVariadic> {
  public:
    explicit TrellisDividedHStackVariadic(VariadicViewChildren children) : children_(std::move(children)) {}
    ui::View body(ui::Context& cx) const;

  private:
    VariadicViewChildren children_;
};
