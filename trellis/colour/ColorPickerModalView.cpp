/*
 * Builds the modal colour editor: the square and hue strip, three 0–255 component fields, an
 * optional eyedropper, and Cancel and Done buttons switched on by the environment. The red, green
 * and blue states in EditorModel are the single source. The HSB binding shared by the square and
 * the strip is computed from them, and writes to it go back through adopt into the components and
 * out to the bound colour. A remembered hue stands in whenever saturation or brightness is zero,
 * so grey colours keep the strip's position. The outer colour enters on appear and on each change,
 * and Cancel restores the colour seen on appear or at the last Done.
 */
#include "trellis/colour/ColorPickerModalView.h"

#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"
#include "trellis/colour/ColorHueSliderView.h"
#include "trellis/colour/ColorSaturationBrightnessView.h"
#include "trellis/colour/RGBInputField.h"
#include "trellis/containers/TrellisSection.h"
#include "trellis/controls/TrellisCompactButtonStyle.h"
#include "trellis/foundation/ColorSupport.h"
#include "trellis/foundation/TrellisEnvironmentValues.h"
#include "trellis/foundation/ViewExtensions.h"

namespace {

/// The editor's view state and bindings, with the conversions between them. Handles are cheap
/// to copy and safe to capture in handlers; every read sees the current value.
struct EditorModel {
    ui::Binding<ui::Color> selectedColor;
    ui::Binding<std::string> hexColor;
    // Holds the colour at appear or at the last Done, which Cancel restores.
    ui::State<ui::Color> initialColor;
    // The components are on the 0–255 scale and are written by adopt without rounding, so a red of
    // 0.5 becomes 127.5.
    ui::State<double> red, green, blue;
    // Holds the hue reported while the components have none, that is, at zero saturation or
    // brightness.
    ui::State<double> hueFallback;

    HSBColor hsb() const {
        // Reading has a side effect: a colourful value stores its hue as the new fallback, so a
        // later grey keeps it.
        double fallback = hueFallback.get();
        const HSBColor value =
            ColorPickerModalView::hsbOfComponents(red.get(), green.get(), blue.get(), fallback);
        hueFallback.set(fallback);
        return value;
    }

    /// The colour of an HSB value. The editor's own value gives its components' colour exactly:
    /// a trip through hue, saturation and brightness can move a component by a rounding error,
    /// enough to turn "#1E" into "#1D" in the truncated hex text.
    ui::Color colorOf(const HSBColor& value) const {
        // HSB equality is exact, so only a value unchanged from hsb() takes the component path,
        // and any edited value goes through colorFromHSB.
        if (value == hsb())
            return ColorPickerModalView::colorOfComponents(red.get(), green.get(), blue.get());
        return colorFromHSB(value);
    }

    /// Takes the components from `color`, unless it already is the editor's colour.
    void adopt(const ui::Color& color) const {
        // A colour the components already make is ignored. This way, when the editor's own write
        // to selectedColor comes back through onChange, the components are left as they are.
        if (color == colorOf(hsb()))
            return;
        hexColor.set(toHex(color));
        const ui::RGBA rgba = rgbaComponents(color);
        red.set(rgba.red * 255);
        green.set(rgba.green * 255);
        blue.set(rgba.blue * 255);
    }

    /// What the square and the hue strip see.
    ui::Binding<HSBColor> hsbBinding() const {
        // The handles are copied so the binding outlives this model value.
        const EditorModel model = *this;
        return ui::Binding<HSBColor>([model] { return model.hsb(); },
                                     [model](HSBColor next) {
                                         // The hue is stored before adopting, so dragging the
                                         // strip at zero saturation or brightness still moves the
                                         // reported hue, even when the grey colour itself does not
                                         // change.
                                         model.hueFallback.set(next.hue);
                                         const ui::Color color = colorFromHSB(next);
                                         model.adopt(color);
                                         // This is set after adopt, so the onChange echo finds the
                                         // components already matching.
                                         model.selectedColor.set(color);
                                     });
    }

    /// The colour a component field's value would make with the other two components.
    std::function<std::optional<ui::Color>(double)> componentColor(int index) const {
        const EditorModel model = *this;
        // Indices 0, 1 and 2 replace red, green and blue; for example, componentColor(1)(255) with
        // red 10 and blue 0 gives the colour of 10, 255, 0.
        return [model, index](double v) -> std::optional<ui::Color> {
            const double r = index == 0 ? v : model.red.get();
            const double g = index == 1 ? v : model.green.get();
            const double b = index == 2 ? v : model.blue.get();
            return ColorPickerModalView::colorOfComponents(r, g, b);
        };
    }
};

// Both controls share one HSB binding, so a drag in either shows at once in the other. The square
// and the strip are clipped with the large and small corner radii swapped between them.
ui::View squareAndStrip(const EditorModel& model) {
    const ui::Binding<HSBColor> hsb = model.hsbBinding();
    return TrellisSection(
        TrellisSection::Paddings{
            .hasPadding = false, .headerSpacing = 2, .footerSpacing = 2, .outerPadding = 0},
        [hsb] {
            return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 2},
                              {
                                  ui::View(ColorSaturationBrightnessView(hsb, 12))
                                      .aspectRatio(std::nullopt, ui::ContentMode::fill)
                                      .compositingGroup()
                                      .clipShape(ui::UnevenRoundedRectangle(
                                          ui::RectangleCornerRadii(8, 2, 2, 8), ui::CornerStyle::continuous)),
                                  ui::View(ColorHueSliderView(hsb, false, true))
                                      .aspectRatio(std::nullopt, ui::ContentMode::fill)
                                      .compositingGroup()
                                      .clipShape(ui::UnevenRoundedRectangle(
                                          ui::RectangleCornerRadii(2, 8, 8, 2), ui::CornerStyle::continuous)),
                              })
                .padding(4);
        },
        [] { return ui::View(); }, [] { return ui::View(); });
}

} // namespace

ColorPickerModalView::ColorPickerModalView(ui::Binding<ui::Color> selectedColor,
                                           ui::Binding<std::string> hexColor, bool hasColorPicker)
    : selectedColor_(std::move(selectedColor)), hexColor_(std::move(hexColor)),
      hasColorPicker_(hasColorPicker), colorSampler_(std::make_shared<appkit::ColorSampler>()) {}

// The components are divided by 255 and alpha is always 1; for example, 255, 128, 0 gives 1, about
// 0.502, 0.
ui::Color ColorPickerModalView::colorOfComponents(double red, double green, double blue) {
    return ui::Color(red / 255, green / 255, blue / 255, 1);
}

// Grey and black carry no usable hue, so the fallback is returned for them with alpha 1, while a
// colourful value overwrites the fallback in place. For example, equal components give zero
// saturation and the last remembered hue.
HSBColor ColorPickerModalView::hsbOfComponents(double red, double green, double blue, double& hueFallback) {
    const HSBColor c = hsbaComponents(colorOfComponents(red, green, blue));
    if (c.saturation == 0 || c.brightness == 0)
        return {hueFallback, c.saturation, c.brightness, 1};
    hueFallback = c.hue;
    return c;
}

ui::View ColorPickerModalView::body(ui::Context& cx) const {
    const ui::DismissAction dismiss = cx.environment(ui::env::dismiss);
    const ui::Animation animationFast = cx.environment(Key_trellisAnimationFast);
    const bool hasCancel = cx.environment(Key_trellisColorPickerHasCancel);
    const bool hasDone = cx.environment(Key_trellisColorPickerHasDone);

    const EditorModel model{selectedColor_,
                            hexColor_,
                            cx.state<ui::Color>("initialColor", ui::Color::black()),
                            cx.state<double>("redComponent", 0),
                            cx.state<double>("greenComponent", 0),
                            cx.state<double>("blueComponent", 0),
                            cx.state<double>("hueFallback", 0)};
    // This is read once per body so the onChange and animation below key on it; reading it also
    // refreshes the hue fallback.
    const HSBColor hsb = model.hsb();

    // The eyedropper sits once: with the fields when both buttons or neither are shown, in the
    // button row when exactly one is.
    const bool eyedropperInButtonRow = hasCancel != hasDone;
    const auto sampler = colorSampler_;
    // The eyedropper is built on demand, because only one of the two places receives it.
    auto eyedropper = [&] {
        return ui::View(ui::Button(ui::Image::system("eyedropper.halffull"),
                                   [model, sampler] {
                                       sampler->show([model](std::optional<ui::RGBA> picked) {
                                           // The picked colour only goes into the components; the
                                           // hsb onChange then carries it out to selectedColor. An
                                           // empty result changes nothing.
                                           if (picked)
                                               model.adopt(ui::Color(*picked));
                                       });
                                   }))
            .modifier(trellisAspectRatio(ui::CGFloat(1), ui::ContentMode::fit))
            .buttonStyle(TrellisCompactButtonStyle());
    };

    // Each field edits one component state directly and previews, through componentColor, the
    // colour its value would make.
    ui::ViewList fields{
        RGBInputField(
            model.red.binding(), [] { return ui::View(ui::Text::verbatim("Red")); }, model.componentColor(0)),
        RGBInputField(
            model.green.binding(), [] { return ui::View(ui::Text::verbatim("Green")); },
            model.componentColor(1)),
        RGBInputField(
            model.blue.binding(), [] { return ui::View(ui::Text::verbatim("Blue")); },
            model.componentColor(2)),
    };
    if (hasColorPicker_ && !eyedropperInButtonRow)
        fields.push_back(eyedropper());

    ui::ViewList parts{
        squareAndStrip(model),
        ui::HStack({.alignment = ui::VerticalAlignment::bottom, .spacing = 4}, fields)
            .modifier(trellisAspectRatio(std::nullopt, ui::ContentMode::fill)),
    };
    // With neither button shown, the row is left out altogether.
    if (hasCancel || hasDone) {
        // The buttons' style and sizing go on each button, so they stay side by side in the row.
        auto styled = [](ui::View button) {
            return button.buttonStyle(TrellisCompactButtonStyle())
                .modifier(trellisAspectRatio(std::nullopt, ui::ContentMode::fill));
        };
        ui::ViewList row;
        if (hasColorPicker_ && eyedropperInButtonRow)
            row.push_back(eyedropper());
        if (hasCancel)
            row.push_back(styled(
                ui::Button(ui::Text::verbatim("Cancel").foregroundStyle(ui::Color::red()), [model, dismiss] {
                    // This restores the starting colour; the selectedColor onChange then adopts it
                    // back into the components.
                    model.selectedColor.set(model.initialColor.get());
                    dismiss();
                })));
        if (hasDone)
            row.push_back(styled(ui::Button(ui::Text::verbatim("Done"), [model, dismiss] {
                // Done writes the exact colour the components make, then records it as the new
                // starting point so a later Cancel returns here.
                model.selectedColor.set(model.colorOf(model.hsb()));
                model.initialColor.set(model.selectedColor.get());
                dismiss();
            })));
        parts.push_back(ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 4}, row));
    }

    // One stack, so the handlers below are attached once rather than to each part.
    return ui::VStack(parts)
        .onAppear([model] {
            // On appear the components load from the outer colour. Afterwards, outer changes are
            // adopted into the components, and HSB changes from the components are written out to
            // selectedColor.
            model.adopt(model.selectedColor.get());
            // Recorded on appear, so Cancel before any Done restores the colour the editor opened
            // with.
            model.initialColor.set(model.selectedColor.get());
        })
        .onChange<ui::Color>(selectedColor_.get(),
                             [model](const ui::Color&, const ui::Color& now) { model.adopt(now); })
        .onChange<HSBColor>(
            hsb,
            [model](const HSBColor&, const HSBColor& now) { model.selectedColor.set(model.colorOf(now)); })
        .animation(animationFast, hsb);
}
