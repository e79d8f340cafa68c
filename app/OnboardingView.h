#pragma once

#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/drawing/Color.h"

#include <string>
#include <vector>

namespace app {

// One page of the first-run walkthrough.
struct OnboardingStep {
    std::string icon;
    std::string title;
    std::string subtitle;
    ui::Color color;
};

// The first-run sheet: five steps that welcome the user, lead them to turn the Finder extension
// on and to grant Full Disk Access, explain the extension's use and close. Finishing writes the
// completion flag to the shared suite and closes the sheet through `isPresented`.
class OnboardingView final : public ui::Component<OnboardingView> {
  public:
    explicit OnboardingView(ui::Binding<bool> isPresented) : isPresented_(std::move(isPresented)) {}

    static const std::vector<OnboardingStep>& steps();
    // The sheet's fixed size.
    static constexpr ui::CGFloat width = 420, height = 480;

    ui::View body(ui::Context& cx) const;

  private:
    ui::Binding<bool> isPresented_;
};

// The shared suite's flag that the walkthrough was finished.
inline constexpr const char* onboardingCompletedKey = "tarnu_onboarding_completed";
// Whether the flag is set in the shared suite (false when the suite cannot be opened).
bool isOnboardingCompleted();

} // namespace app
