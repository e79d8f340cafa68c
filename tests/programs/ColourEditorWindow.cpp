// The kit's colour editor alone in a real window titled "Colour editor", for end-to-end tests
// of what the editor does with the desktop (the eyedropper) and with the keyboard. It starts
// black and writes the colour as hex text to $TARNU_COLOUR_FILE each time the editor sets it or
// its hex text. Closing the window quits.
#include "tests/programs/OneWindowProgram.h"
#include "trellis/colour/ColorPickerModalView.h"
#include "trellis/foundation/ColorSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void record(const std::string& hex) {
    if (const char* file = std::getenv("TARNU_COLOUR_FILE"))
        std::ofstream(file, std::ios::trunc) << hex << "\n";
}

struct Editor final : ui::Component<Editor> {
    ui::View body(ui::Context& cx) const {
        auto color = cx.state<ui::Color>("color", ui::Color::black());
        auto hex = cx.state<std::string>("hex", std::string("#000000"));
        ui::Binding<std::string> recordedHex([hex] { return hex.get(); },
                                             [hex](std::string text) {
                                                 record(text);
                                                 hex.set(std::move(text));
                                             });
        ui::Binding<ui::Color> recordedColor([color] { return color.get(); },
                                             [color](ui::Color next) {
                                                 record(toHex(next));
                                                 color.set(std::move(next));
                                             });
        return ui::View(ColorPickerModalView(recordedColor, recordedHex, true))
            .frame(260, std::nullopt)
            .padding(8);
    }
    bool operator==(const Editor&) const = default;
};

} // namespace

int main() {
    return testprograms::runInOneWindow("Colour editor", appkit::Rect{100, 100, 276, 320},
                                        ui::View(Editor()));
}
