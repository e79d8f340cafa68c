// A pale yellow window "Shrinking content" with the kit's modal window (argument "modal") or the
// kit's popup (argument "popup") open over it, whose content shrinks and grows when clicked: a
// large magenta block above a "Close" button, which a click turns into a small green block above
// the same button (and back). A second after opening, a shrink animates the floating window to
// its new size, so end-to-end tests can watch what the screen shows while it does.
#include "platform/views/controls/Button.h"
#include "platform/views/core/Context.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "tests/programs/OneWindowProgram.h"
#include "trellis/foundation/ViewExtensions.h"

#include <cstdio>
#include <string>

namespace {

/// The floating window's content: a large or a small block, and a "Close" button below it.
struct ShrinkingContent final : ui::Component<ShrinkingContent> {
    explicit ShrinkingContent(ui::Binding<bool> isPresented) : isPresented_(std::move(isPresented)) {}

    ui::View body(ui::Context& cx) const {
        auto compact = cx.state<bool>("compact", false);
        const ui::View block = compact.get() ? ui::View(ui::Color(0.1, 0.7, 0.2)).frame(120, 40)
                                             : ui::View(ui::Color(0.9, 0.1, 0.8)).frame(320, 220);
        auto isPresented = isPresented_;
        return ui::VStack({.spacing = 12}, {block.onTapGesture([compact] { compact.set(!compact.get()); }),
                                            ui::Button("Close", [isPresented] { isPresented.set(false); })})
            .padding(16);
    }
    bool operator==(const ShrinkingContent&) const { return true; }

  private:
    ui::Binding<bool> isPresented_;
};

struct Scene final : ui::Component<Scene> {
    explicit Scene(bool popup) : popup_(popup) {}

    ui::View body(ui::Context& cx) const {
        // Opened once the scene is on screen: the modal opens on a change of its flag.
        auto shown = cx.state<bool>("shown", false);
        const ui::Binding<bool> isPresented = shown.binding();
        const ui::View background = ui::View(ui::Color(0.96, 0.92, 0.62));
        if (popup_) {
            const ui::View anchor =
                ui::View(ui::Text::verbatim("Anchor"))
                    .modifier(
                        trellisPopup(isPresented, ui::Alignment::bottom(), VisualEffectView::Material::menu,
                                     [isPresented] { return ui::View(ShrinkingContent(isPresented)); }));
            return ui::ZStack({background, ui::VStack({anchor, ui::Spacer()}).padding(40)})
                .onAppear([isPresented] { isPresented.set(true); });
        }
        return background
            .modifier(
                trellisModal(isPresented, [isPresented] { return ui::View(ShrinkingContent(isPresented)); }))
            .onAppear([isPresented] { isPresented.set(true); });
    }
    bool operator==(const Scene& other) const { return popup_ == other.popup_; }

  private:
    bool popup_;
};

} // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 2 ? argv[1] : "";
    if (kind != "modal" && kind != "popup") {
        std::fprintf(stderr, "usage: %s modal|popup\n", argv[0]);
        return 2;
    }
    return testprograms::runInOneWindow("Shrinking content", appkit::Rect{100, 200, 720, 560},
                                        ui::View(Scene(kind == "popup")));
}
