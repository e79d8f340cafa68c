/*
 * Runs the first-launch walkthrough, one step at a time, through the entries of steps(). The body
 * keeps the current step and two system-status flags in its context and shows the step's badge,
 * title, subtitle and controls, plus page dots and Back/forward buttons. Steps 1 and 2 show a
 * status row and a button that opens the matching system settings. The status is checked when the
 * view appears and after each forward step. Finishing writes a completion flag to the app group's
 * defaults suite, which isOnboardingCompleted reads, and closes the view through its binding.
 */
#include "app/OnboardingView.h"

#include "app/IconManager.h"
#include "app/SystemStatus.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/controls/Label.h"
#include "platform/views/core/Group.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Spacer.h"
#include "platform/views/layout/Stack.h"

namespace app {

namespace {

struct OnboardingState {
    ui::State<int> currentStep;
    ui::State<bool> extensionEnabled;
    ui::State<bool> fullDiskAccess;
    ui::Binding<bool> isPresented;

    // One less than the number of steps: with the five shown, 4.
    int lastIndex() const { return static_cast<int>(OnboardingView::steps().size()) - 1; }

    // Asks the system anew. It is called only on appear and after a forward step, so a change made
    // in System Settings shows on the next step or the next appearance.
    void checkStatus() const {
        extensionEnabled.set(isFinderExtensionEnabled());
        fullDiskAccess.set(hasFullDiskAccess());
    }
    // The flag is written only when the suite opens; the view closes either way. With no suite,
    // isOnboardingCompleted still returns false on the next launch.
    void finish() const {
        if (auto suite = foundation::UserDefaults::suite(IconManager::appGroupIdentifier))
            suite->set(true, onboardingCompletedKey);
        // Copied so the animation closure, which captures by reference, sets a handle local to
        // this call.
        auto presented = isPresented;
        ui::withAnimation(ui::Animation::easeInOut(0.2), [&] { presented.set(false); });
    }
    void goNext() const {
        // On the last step the forward button finishes instead of advancing: at step 4 it
        // finishes, at step 1 it moves to 2 and re-checks the status.
        if (currentStep.get() >= lastIndex()) {
            finish();
            return;
        }
        currentStep.set(currentStep.get() + 1);
        checkStatus();
    }
    void goBack() const {
        // At step 0 Back does nothing (it is also hidden there).
        if (currentStep.get() >= 1)
            currentStep.set(currentStep.get() - 1);
    }
};

ui::View statusRow(bool good, const char* warningSymbol, const ui::Color& warningColor, const char* goodText,
                   const char* badText) {
    return ui::HStack({
        ui::Image::system(good ? "checkmark.circle.fill" : warningSymbol)
            .foregroundStyle(good ? ui::Color::green() : warningColor),
        ui::Text(good ? goodText : badText).font(ui::Font::subheadline()),
    });
}

ui::View statusBlock(const ui::View& status, const char* title, const char* symbol,
                     std::function<void()> action) {
    return ui::VStack(
               {.alignment = ui::HorizontalAlignment::center, .spacing = 12},
               {
                   status,
                   ui::Button(ui::Label(title, symbol).frame(ui::FrameOptions{.maxWidth = ui::infinity}),
                              std::move(action))
                       .buttonStyle(ui::AnyButtonStyle::bordered())
                       .controlSize(ui::ControlSize::regular),
               })
        .padding(ui::EdgeSet::horizontal(), 20);
}

// Steps 1 and 2 match the extension and disk-access entries of steps(); every other step has no
// controls.
ui::View stepControls(int step, bool extensionEnabled, bool fullDiskAccess) {
    switch (step) {
    case 1:
        return statusBlock(statusRow(extensionEnabled, "xmark.circle.fill", ui::Color::red(),
                                     "Extension enabled", "Extension not enabled"),
                           "Open Extension Settings", "gear", [] { openExtensionSettings(); });
    case 2:
        return statusBlock(statusRow(fullDiskAccess, "exclamationmark.triangle.fill", ui::Color::orange(),
                                     "Access granted", "Access not granted"),
                           "Grant Full Disk Access", "lock.open", [] { openFullDiskAccessSettings(); });
    default:
        return ui::EmptyView();
    }
}

// The step's controls in a block of fixed height, so the badge, title and subtitle above keep
// their places on every step. The stack holds the block's place on the steps without controls
// (an empty view alone takes no space), and lets the controls of two steps cross-fade in place.
ui::View stepBlock(int step, bool extensionEnabled, bool fullDiskAccess) {
    // The id changes with the step, so a step change removes one set of controls and inserts the
    // other, and each fades. The frame holds a height of 80 whatever the step shows.
    return ui::ZStack({
                          stepControls(step, extensionEnabled, fullDiskAccess)
                              .id(step)
                              .transition(ui::AnyTransition::opacity()),
                      })
        .frame(std::nullopt, 80);
}

} // namespace

// The order is the walk order; the index of each entry is the step number that stepControls and
// the buttons use.
const std::vector<OnboardingStep>& OnboardingView::steps() {
    static const std::vector<OnboardingStep> all{
        {"folder.fill.badge.gearshape", "Welcome to Tarnu",
         "Create folders with beautiful custom icons in just one click", ui::Color::blue()},
        {"puzzlepiece.extension.fill", "Enable Extension",
         "Enable the Finder extension to add folder creation to your right-click menu", ui::Color::purple()},
        {"lock.open.fill", "Full Disk Access",
         "Grant access so the app doesn't ask for permission every time", ui::Color::orange()},
        {"cursorarrow.click.2", "How to Use",
         "Right-click on any folder in Finder and select 'New folder with icon'", ui::Color::green()},
        {"sparkles", "You're All Set!", "Enjoy creating organized folders with custom icons",
         ui::Color::cyan()},
    };
    return all;
}

bool isOnboardingCompleted() {
    // A missing suite counts as not completed, so the walkthrough is shown.
    auto suite = foundation::UserDefaults::suite(IconManager::appGroupIdentifier);
    return suite && suite->boolForKey(onboardingCompletedKey);
}

ui::View OnboardingView::body(ui::Context& cx) const {
    const OnboardingState state{cx.state<int>("currentStep", 0), cx.state<bool>("extensionEnabled", false),
                                cx.state<bool>("hasFullDiskAccess", false), isPresented_};
    // A stored step out of range is clamped for display, for example 7 shows the last step and -1
    // the first.
    const int current = std::clamp(state.currentStep.get(), 0, state.lastIndex());
    const OnboardingStep& step = steps()[static_cast<std::size_t>(current)];

    ui::ViewList dots;
    // One dot per step, filled with the current step's color on the current dot.
    for (int index = 0; index <= state.lastIndex(); ++index)
        dots.push_back(ui::Circle()
                           .fill(index == current ? ui::AnyShapeStyle(step.color)
                                                  : ui::AnyShapeStyle(ui::Color::secondary().opacity(0.3)))
                           .frame(8, 8)
                           .id(index));

    // Back sits in a slot of its own, so the forward button keeps its identity (and resizes)
    // when Back comes or goes.
    const ui::View backButton =
        ui::Button(ui::Text("Back").frame(80, std::nullopt), [state] { state.goBack(); })
            .buttonStyle(ui::AnyButtonStyle::bordered())
            .controlSize(ui::ControlSize::large)
            .accessibilityIdentifier("onboarding-back")
            .transition(ui::AnyTransition::opacity());
    // The label reads "Get Started" on the last step, where the tap finishes instead of advancing.
    const ui::View forwardButton =
        ui::Button(ui::Text(current == state.lastIndex() ? "Get Started" : "Continue")
                       .fontWeight(ui::FontWeight::medium)
                       .frame(ui::FrameOptions{.maxWidth = ui::infinity}),
                   [state] { state.goNext(); })
            .buttonStyle(ui::AnyButtonStyle::borderedProminent())
            .tint(step.color)
            .controlSize(ui::ControlSize::large)
            .accessibilityIdentifier("onboarding-next");

    // A new badge grows from 0.8 while fading in, and the old one grows to 1.1 while fading out.
    const ui::AnyTransition badgeTransition =
        ui::AnyTransition::asymmetric(ui::AnyTransition::scale(0.8).combined(ui::AnyTransition::opacity()),
                                      ui::AnyTransition::scale(1.1).combined(ui::AnyTransition::opacity()));

    // Badge, title and subtitle take ids from the current step, so a step change replaces them,
    // and the animation keyed on the step runs their transitions.
    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 0},
                      {
                          ui::Spacer(),
                          ui::ZStack({
                                         ui::Circle().fill(step.color.gradient()).frame(100, 100),
                                         ui::Image::system(step.icon)
                                             .font(ui::Font::system(44))
                                             .foregroundStyle(ui::Color::white()),
                                     })
                              .id(current)
                              .transition(badgeTransition),
                          ui::Spacer().frame(std::nullopt, 28),
                          ui::Text::verbatim(step.title)
                              .font(ui::Font::title().bold())
                              .id("title-" + std::to_string(current))
                              .transition(ui::AnyTransition::opacity()),
                          ui::Spacer().frame(std::nullopt, 8),
                          ui::Text::verbatim(step.subtitle)
                              .font(ui::Font::body())
                              .foregroundStyle(ui::AnyShapeStyle::secondary())
                              .multilineTextAlignment(ui::TextAlignment::center)
                              .frame(std::nullopt, 44)
                              .id("subtitle-" + std::to_string(current))
                              .transition(ui::AnyTransition::opacity()),
                          ui::Spacer().frame(std::nullopt, 20),
                          stepBlock(current, state.extensionEnabled.get(), state.fullDiskAccess.get()),
                          ui::Spacer(),
                          ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 8}, dots)
                              .padding(ui::EdgeSet::bottom(), 24),
                          ui::HStack({.alignment = ui::VerticalAlignment::center, .spacing = 12},
                                     {ui::If(current >= 1, backButton), forwardButton}),
                      })
        .padding(40)
        .frame(width, height)
        .animation(ui::Animation::easeInOut(0.3), current)
        .onAppear([state] { state.checkStatus(); });
}

} // namespace app
