#pragma once
// Helpers of the row-control tests: the drawn opacity of a text, a probe of the control size a
// view is given, and running as an older system.
#include "platform/foundation/ProcessInfo.h"
#include "platform/views/core/Component.h"
#include "platform/views/core/Environment.h"
#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/TextEngine.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace composetest {

/// The opacity a text is drawn at: its paint's alpha times the layers around it; none when the
/// text is not drawn.
inline std::optional<double> drawnOpacity(ui::TestHost& t, const std::string& text) {
    std::vector<double> layers{1};
    for (const ui::dl::Command& command : t.displayList().commands) {
        if (const auto* layer = std::get_if<ui::dl::PushLayer>(&command))
            layers.push_back(layers.back() * layer->opacity);
        else if (std::holds_alternative<ui::dl::PushClip>(command) ||
                 std::holds_alternative<ui::dl::PushTransform>(command) ||
                 std::holds_alternative<ui::dl::PushMask>(command))
            layers.push_back(layers.back());
        else if (std::holds_alternative<ui::dl::Pop>(command) && layers.size() > 1)
            layers.pop_back();
        else if (const auto* drawn = std::get_if<ui::dl::DrawText>(&command);
                 drawn && drawn->layout->request.text == text)
            return layers.back();
    }
    return std::nullopt;
}

/// Records the control size its place in the tree is given; draws a 40 by 20 box.
struct ControlSizeProbe final : ui::Component<ControlSizeProbe> {
    std::shared_ptr<std::optional<ui::ControlSize>> seen;
    ui::View body(ui::Context& cx) const {
        *seen = cx.environment(ui::env::controlSize);
        return ui::View(ui::Color::gray()).frame(40, 20);
    }
};

/// Runs the system as `major`.0 while it lives.
class RunningAs {
  public:
    explicit RunningAs(int major) {
        foundation::ProcessInfo::setOperatingSystemVersionForTesting(
            foundation::OperatingSystemVersion{major, 0, 0});
    }
    ~RunningAs() { foundation::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }
    RunningAs(const RunningAs&) = delete;
    RunningAs& operator=(const RunningAs&) = delete;
};

} // namespace composetest
