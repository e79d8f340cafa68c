// A window titled "Focus rings" whose button opens a popover of two buttons, for end-to-end
// tests of where the keyboard focus shows as the windows of the desktop take and give back the
// keyboard. Each press of a button is written as its title, one a line, to $TARNU_PRESSES_FILE.
// Closing the window quits.
#include "platform/views/controls/Button.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Popover.h"
#include "tests/programs/OneWindowProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void record(const std::string& title) {
    if (const char* file = std::getenv("TARNU_PRESSES_FILE"))
        std::ofstream(file, std::ios::app) << title << "\n";
}

ui::View button(const std::string& title) {
    return ui::Button::verbatim(title, [title] { record(title); });
}

struct Scene final : ui::Component<Scene> {
    ui::View body(ui::Context& cx) const {
        auto shown = cx.state<bool>("shown", false);
        const ui::View inside =
            ui::VStack({.spacing = 12}, {button("Inside one"), button("Inside two")}).padding(16);
        return ui::View(ui::Button::verbatim("Open popover", [shown] { shown.set(true); }))
            .popover(shown.binding(), ui::PopoverAttachmentAnchor::rect(), ui::Edge::bottom, inside)
            .frame({.maxWidth = ui::infinity, .maxHeight = ui::infinity, .alignment = ui::Alignment::top()})
            .padding(24);
    }
    bool operator==(const Scene&) const = default;
};

} // namespace

int main() {
    return testprograms::runInOneWindow("Focus rings", appkit::Rect{100, 300, 400, 300}, ui::View(Scene()));
}
