#pragma once
// The platform toggle: a Boolean control bound to a value owned elsewhere. Its look comes from
// the toggle style in the environment: the checkbox (the platform's default) or the switch (a
// capsule track with a round knob, filled with the tint when on). `labelsHidden()` keeps the
// label out of sight; it still names the control.
//
//     ui::Toggle("Launch at Login",
//     launchAtLogin.binding()).toggleStyle(ui::AnyToggleStyle::switchStyle()).labelsHidden()
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/LocalizedStringKey.h"

#include <concepts>
#include <memory>
#include <string>

namespace ui {

struct ToggleStyleConfiguration {
    View label;
    Binding<bool> isOn;
};

class ToggleStyle {
  public:
    virtual ~ToggleStyle() = default;
    virtual View makeBody(Context& cx, const ToggleStyleConfiguration& configuration) const = 0;
};

class AnyToggleStyle {
  public:
    template <class S>
    requires(std::derived_from<S, ToggleStyle>) AnyToggleStyle(S style)
        : style_(std::make_shared<const S>(std::move(style))) {}
    explicit AnyToggleStyle(std::shared_ptr<const ToggleStyle> style) : style_(std::move(style)) {}

    static AnyToggleStyle automatic();
    static AnyToggleStyle checkbox();
    static AnyToggleStyle switchStyle();

    const ToggleStyle& style() const { return *style_; }
    friend bool operator==(const AnyToggleStyle& a, const AnyToggleStyle& b) { return a.style_ == b.style_; }

  private:
    std::shared_ptr<const ToggleStyle> style_;
};

struct SwitchToggleStyle final : ToggleStyle {
    View makeBody(Context& cx, const ToggleStyleConfiguration& configuration) const override;
};
struct CheckboxToggleStyle final : ToggleStyle {
    View makeBody(Context& cx, const ToggleStyleConfiguration& configuration) const override;
};

namespace env {
inline const EnvironmentKey<AnyToggleStyle> toggleStyle{"toggleStyle", AnyToggleStyle::automatic()};
/// Set by `labelsHidden()`: controls show no label of their own.
inline const EnvironmentKey<bool> labelsHidden{"labelsHidden", false};
} // namespace env

class Toggle final : public Component<Toggle> {
  public:
    Toggle(const char* titleKey, Binding<bool> isOn);
    Toggle(const LocalizedStringKey& titleKey, Binding<bool> isOn);
    Toggle(Binding<bool> isOn, View label) : isOn_(std::move(isOn)), label_(std::move(label)) {}
    static Toggle verbatim(std::string title, Binding<bool> isOn);

    View body(Context& cx) const;

  private:
    Binding<bool> isOn_;
    View label_;
};

/// The track of a switch at a control size.
Size switchSize(ControlSize size);
/// The side of a checkbox at a control size.
CGFloat checkboxSide(ControlSize size);

} // namespace ui
