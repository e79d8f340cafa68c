#pragma once
// A holder for the colour views' tests: owns an HSBColor as view state, hands the views a
// binding to it, and records every write made through that binding.
#include "platform/views/core/Binding.h"
#include "platform/views/core/Component.h"
#include "trellis/foundation/HSBColor.h"

#include <functional>
#include <memory>
#include <vector>

struct HSBProbe {
    HSBColor value;
    std::vector<HSBColor> writes;
    /// Sets the colour as a caller outside the views would (not through their binding).
    std::function<void(HSBColor)> setFromOutside;
};

struct HSBHolder final : ui::Component<HSBHolder> {
    std::shared_ptr<HSBProbe> probe;
    HSBColor initial;
    std::function<ui::View(ui::Binding<HSBColor>)> content;

    ui::View body(ui::Context& cx) const {
        auto color = cx.state<HSBColor>("color", initial);
        probe->value = color.get();
        probe->setFromOutside = [color](HSBColor next) { color.set(next); };
        auto recorder = probe;
        ui::Binding<HSBColor> binding([color] { return color.get(); },
                                      [color, recorder](HSBColor next) {
                                          recorder->writes.push_back(next);
                                          recorder->value = next;
                                          color.set(next);
                                      });
        return content(binding);
    }
};
