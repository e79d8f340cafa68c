#pragma once
// Colours. `RGBA` is a resolved colour value: sRGB components and opacity in 0...1. `Color` is the
// declarative colour views are written with (named system colours, the accent colour, the label
// colours, sRGB values, opacity); it resolves to an `RGBA` at draw time, because the accent colour
// and the appearance come from the view's environment.
#include <memory>
#include <optional>

namespace ui {

struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend constexpr bool operator==(const RGBA&, const RGBA&) = default;
    constexpr RGBA withAlpha(double a) const { return {red, green, blue, a}; }
    constexpr RGBA multipliedAlpha(double a) const { return {red, green, blue, alpha * a}; }
    /// Straight (not premultiplied) blend from this colour towards `other`; t = 0 is this colour.
    constexpr RGBA mixed(const RGBA& other, double t) const {
        return {red + (other.red - red) * t, green + (other.green - green) * t,
                blue + (other.blue - blue) * t, alpha + (other.alpha - alpha) * t};
    }
};

enum class ColorScheme { light, dark };

/// What a colour needs from its surroundings to resolve.
struct ColorEnvironment {
    /// The colour set with `.tint`; none means the accent colour is the system blue.
    std::optional<RGBA> tint;
    ColorScheme colorScheme = ColorScheme::light;
    friend bool operator==(const ColorEnvironment&, const ColorEnvironment&) = default;
};

class LinearGradient;

class Color {
  public:
    /// The platform's system colours, which differ slightly between light and dark appearance.
    enum class System {
        red,
        orange,
        yellow,
        green,
        mint,
        teal,
        cyan,
        blue,
        indigo,
        purple,
        pink,
        brown,
        gray
    };

    /// Clear.
    Color() = default;
    explicit Color(RGBA value) : kind_(Kind::value), value_(value) {}
    /// A colour in the sRGB space, components in 0...1.
    Color(double red, double green, double blue, double opacity = 1)
        : Color(RGBA{red, green, blue, opacity}) {}
    /// A grey of the given white level in 0...1.
    static Color white(double white, double opacity = 1) { return Color(RGBA{white, white, white, opacity}); }
    /// A colour from 8-bit sRGB components.
    static Color rgb255(int red, int green, int blue, double opacity = 1) {
        return Color(RGBA{red / 255.0, green / 255.0, blue / 255.0, opacity});
    }
    static Color system(System name);

    static Color clear() { return Color(RGBA{0, 0, 0, 0}); }
    static Color black() { return Color(RGBA{0, 0, 0, 1}); }
    static Color white() { return Color(RGBA{1, 1, 1, 1}); }
    static Color gray() { return system(System::gray); }
    static Color red() { return system(System::red); }
    static Color orange() { return system(System::orange); }
    static Color yellow() { return system(System::yellow); }
    static Color green() { return system(System::green); }
    static Color mint() { return system(System::mint); }
    static Color teal() { return system(System::teal); }
    static Color cyan() { return system(System::cyan); }
    static Color blue() { return system(System::blue); }
    static Color indigo() { return system(System::indigo); }
    static Color purple() { return system(System::purple); }
    static Color pink() { return system(System::pink); }
    static Color brown() { return system(System::brown); }
    /// The tint of the surrounding views, or the system blue when none is set.
    static Color accentColor();
    /// The label colours: black (white in dark appearance) at 85 % and 50 %.
    static Color primary() { return label(0); }
    static Color secondary() { return label(1); }
    /// The label colour at hierarchy level 0 (primary) to 4 (quinary): 85, 50, 26, 10 and 5 %.
    static Color label(int level);
    /// The opacity of the label colour at a hierarchy level, as above.
    static double labelOpacity(int level);

    /// This colour with its opacity multiplied by `opacity`.
    Color opacity(double opacity) const;
    /// A blend of this colour and `other`: fraction 0 is this colour, 1 is `other`.
    Color mix(const Color& other, double fraction) const;
    /// The platform's subtle top-to-bottom gradient of this colour (a little lighter at the top).
    LinearGradient gradient() const;

    RGBA resolve(const ColorEnvironment& environment = {}) const;

    friend bool operator==(const Color& a, const Color& b);

  private:
    enum class Kind { value, system, accent, label, mix };
    struct Mix;

    Kind kind_ = Kind::value;
    RGBA value_{0, 0, 0, 0};
    int index_ = 0; // the system colour or the label level
    double opacity_ = 1;
    std::shared_ptr<const Mix> mix_;
};

} // namespace ui
