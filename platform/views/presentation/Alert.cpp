/*
 * Builds an alert's content and shows it through the sheet modifier under the same Boolean
 * binding. AlertView::body lays out a centred column of the title, the message and a row of
 * buttons, at a fixed width. Each button runs its action and then writes false into the binding,
 * which makes the sheet modifier close the sheet. The cancel button gets the cancel shortcut, and
 * the button picked by defaultButtonIndex gets the default shortcut.
 */
#include "platform/views/presentation/Alert.h"

#include "platform/views/controls/Button.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"
#include "platform/views/presentation/Sheet.h"

namespace ui {

namespace {

// The index of the button Return presses: the last one that is not the cancel button.
std::optional<std::size_t> defaultButtonIndex(const std::vector<AlertButton>& actions) {
    // Counts down so the last match wins, and `i-- > 0` stops cleanly at zero. An empty list
    // returns nullopt at once. Example: roles [cancel, destructive, none] give 2, and [cancel]
    // alone gives nullopt.
    for (std::size_t i = actions.size(); i-- > 0;)
        if (actions[i].role != ButtonRole::cancel)
            return i;
    return std::nullopt;
}

} // namespace

View AlertView::body(Context&) const {
    ViewList buttons;
    const auto defaultIndex = defaultButtonIndex(actions_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const AlertButton& button = actions_[i];
        // Each closure keeps its own copy of the binding, so it can still close the alert after
        // this body's AlertView is gone.
        auto close = isPresented_;
        View view = Button(button.role, Text(button.title).frame(FrameOptions{.maxWidth = infinity}),
                           [action = button.action, close] {
                               if (action)
                                   action();
                               // The action runs before the binding is cleared, so it still runs
                               // while the alert is presented.
                               close.set(false);
                           })
                        .accessibilityIdentifier("alert-button-" + button.title.key());
        // defaultIndex never names a cancel button, so a button gets at most one of the two
        // shortcuts.
        if (button.role == ButtonRole::cancel)
            view = view.keyboardShortcut(KeyboardShortcut::cancelAction());
        else if (defaultIndex == i)
            view = view.keyboardShortcut(KeyboardShortcut::defaultAction());
        buttons.push_back(view);
    }
    // The 20-point padding inside the 260-point frame leaves 220 points for the text and the
    // buttons.
    return VStack({.alignment = HorizontalAlignment::center, .spacing = 12},
                  {
                      Text(title_).font(Font::headline()).multilineTextAlignment(TextAlignment::center),
                      message_.font(Font::subheadline()).multilineTextAlignment(TextAlignment::center),
                      HStack({.alignment = VerticalAlignment::center, .spacing = 8}, buttons)
                          .padding(EdgeSet::top(), 6),
                  })
        .padding(20)
        .frame(width, std::nullopt);
}

View alert(const View& view, LocalizedStringKey title, Binding<bool> isPresented,
           std::vector<AlertButton> actions, View message) {
    return view.sheet(isPresented,
                      AlertView(std::move(title), isPresented, std::move(actions), std::move(message)));
}

} // namespace ui
