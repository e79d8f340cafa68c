#pragma once
// Where a kit sheet window is placed: against the application's main window or the main screen,
// centred on it or at its origin, then moved by an offset. Coded under the keys "target",
// "alignment" and "offset" (the offset as the platform codes a point, [x, y]).
#include "platform/foundation/Coder.h"
#include "platform/views/core/Geometry.h"
#include "trellis/foundation/TrellisHashing.h"

enum class TrellisSheetPresentationTarget { screen, window };
enum class TrellisSheetPresentationAlignment { centered, origin };

template <> struct foundation::RawStringEnum<TrellisSheetPresentationTarget> {
    static constexpr std::string_view typeName = "TrellisSheetPresentationTarget";
    static constexpr std::array cases{
        std::pair{TrellisSheetPresentationTarget::screen, std::string_view("screen")},
        std::pair{TrellisSheetPresentationTarget::window, std::string_view("window")},
    };
};

template <> struct foundation::RawStringEnum<TrellisSheetPresentationAlignment> {
    static constexpr std::string_view typeName = "TrellisSheetPresentationAlignment";
    static constexpr std::array cases{
        std::pair{TrellisSheetPresentationAlignment::centered, std::string_view("centered")},
        std::pair{TrellisSheetPresentationAlignment::origin, std::string_view("origin")},
    };
};

struct TrellisSheetPresentation {
    static constexpr std::string_view typeName = "TrellisSheetPresentation";

    TrellisSheetPresentationTarget target = TrellisSheetPresentationTarget::window;
    TrellisSheetPresentationAlignment alignment = TrellisSheetPresentationAlignment::centered;
    ui::Point offset;

    /// Window, centred, no offset (the default).
    static TrellisSheetPresentation windowCentered() { return {}; }
    /// Screen, centred, no offset.
    static TrellisSheetPresentation screenCentered() {
        return {TrellisSheetPresentationTarget::screen, TrellisSheetPresentationAlignment::centered, {}};
    }
    /// A copy moved by `point` on top of its offset.
    TrellisSheetPresentation offsetBy(ui::Point point) const { return {target, alignment, offset + point}; }

    friend bool operator==(const TrellisSheetPresentation&, const TrellisSheetPresentation&) = default;
    std::size_t hashValue() const { return trellisHash(target, alignment, offset.x, offset.y); }

    void encode(foundation::Encoder& encoder) const;
    static TrellisSheetPresentation decode(const foundation::Decoder& decoder);
};

/// The origin, in screen coordinates (y upwards), for a sheet window whose current frame is
/// `frame`, placed by `presentation`:
///  * against the window: centred on the application's main window, or at its origin, plus the
///    offset; with no main window, centred on the main screen with no offset;
///  * against the screen: centred on the main screen plus the offset, or the frame's own origin
///    plus the offset; (0, 0) when there is no screen.
ui::Point sheetOrigin(const TrellisSheetPresentation& presentation, ui::Rect frame);

template <> struct std::hash<TrellisSheetPresentation> {
    std::size_t operator()(const TrellisSheetPresentation& value) const noexcept { return value.hashValue(); }
};
