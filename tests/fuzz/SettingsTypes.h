#pragma once
// Every kit settings type that codes itself as JSON, in a fixed order: the settings-coding fuzz
// target decodes its input as the type at the position its first byte names, and the seed
// generator writes seeds for each position. New types go at the end, so old seeds keep their type.
#include "platform/views/core/GeometryCoding.h"
#include "trellis/containers/InfiniteScrollView.h"
#include "trellis/containers/TrellisDividedStack.h"
#include "trellis/foundation/HSBColor.h"
#include "trellis/foundation/StringFormatStyle.h"
#include "trellis/foundation/TextCaseCoding.h"
#include "trellis/foundation/TrellisCompactPickerStyle.h"
#include "trellis/foundation/TrellisComposeControlSize.h"
#include "trellis/foundation/TrellisComposeStyle.h"
#include "trellis/foundation/TrellisListRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisPaneLayout.h"
#include "trellis/foundation/TrellisPickerRoundedCornerBehavior.h"
#include "trellis/foundation/TrellisSectionLayout.h"
#include "trellis/foundation/TrellisSheetPresentation.h"
#include "trellis/foundation/TrellisSliderLayout.h"
#include "trellis/foundation/TrellisSliderPickerLayout.h"
#include "trellis/foundation/TrellisStepperAlignment.h"
#include "trellis/foundation/TrellisStepperDirection.h"

#include <tuple>

using SettingsTypes =
    std::tuple<TrellisSectionLayout, TrellisPaneLayout, TrellisCompactPickerStyle, TrellisSliderLayout,
               TrellisSliderPickerLayout, TrellisSheetPresentation, TrellisSheetPresentationTarget,
               TrellisSheetPresentationAlignment, TrellisComposeStyle, TrellisComposeControlSize,
               TrellisListRoundedCornerBehavior, TrellisPickerRoundedCornerBehavior, TrellisStepperDirection,
               TrellisStepperAlignment, StringFormatStyle, StringFormatStyle::Strategy,
               StringFormatStyle::HexStrategy, HSBColor, ui::TextCase, TrellisDividedStackOrientation,
               InfiniteScrollViewDirection, ui::Point, ui::Size, ui::Rect>;

/// Calls `action.template operator()<T>()` with the settings type at `position` (taken modulo
/// the number of types).
template <class Action> void withSettingsType(std::size_t position, Action&& action) {
    constexpr std::size_t count = std::tuple_size_v<SettingsTypes>;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((position % count == I ? action.template operator()<std::tuple_element_t<I, SettingsTypes>>()
                                : void()),
         ...);
    }
    (std::make_index_sequence<count>{});
}
