#pragma once
// The colour editor shown by the kit's colour picker: a saturation-brightness square over a hue
// strip, red, green and blue fields on a 0...255 scale, an eyedropper and, when the environment
// asks for them, "Cancel" and "Done". Every edit reaches the bound colour and the bound hex text
// at once; "Cancel" puts back the colour the editor opened with, "Done" keeps the current one;
// both close the presentation the editor is in.
//
//     ColorPickerModalView(color, hexText, /*hasColorPicker*/ true)
//         .modifier(trellisColorPickerControls(true, true))
//
// The editor keeps the colour as its three components (not rounded). Hue, saturation and
// brightness are derived from them; while the colour is grey or black the last meaningful hue
// is kept, so the hue strip does not jump to red when the brightness reaches 0.
#include "platform/appkit/panels/ColorSampler.h"
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/Color.h"
#include "trellis/foundation/HSBColor.h"

#include <memory>
#include <string>

class ColorPickerModalView final : public ui::Component<ColorPickerModalView> {
  public:
    ColorPickerModalView(ui::Binding<ui::Color> selectedColor, ui::Binding<std::string> hexColor,
                         bool hasColorPicker);

    ui::View body(ui::Context& cx) const;

    /// The editor's colour of red, green and blue components on a 0...255 scale, as an opaque
    /// sRGB colour.
    static ui::Color colorOfComponents(double red, double green, double blue);
    /// Hue, saturation and brightness of the components; `hueFallback` stands in for the hue of
    /// a grey or black colour, and is updated to the hue of any other.
    static HSBColor hsbOfComponents(double red, double green, double blue, double& hueFallback);

  private:
    ui::Binding<ui::Color> selectedColor_;
    ui::Binding<std::string> hexColor_;
    bool hasColorPicker_;
    std::shared_ptr<appkit::ColorSampler> colorSampler_;
};
