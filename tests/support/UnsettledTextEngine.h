#pragma once

// A text engine whose measurements are wrong until it is settled, as measurements kept from a run
// with other fonts would be: it measures as the view harness does, times the given factors, and
// settling finds them wrong once. Installed for the length of a scope.

#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/TextEngine.h"

#include <memory>
#include <utility>

namespace testsupport {

class UnsettledTextEngine final : public ui::TextEngine {
  public:
    UnsettledTextEngine(double widthFactor, double heightFactor)
        : widthFactor_(widthFactor), heightFactor_(heightFactor) {}
    ui::TextLayoutRef layout(const ui::TextRequest& request) override {
        auto layout = std::make_shared<ui::TextLayout>(*measured_.layout(request));
        if (!settled_) {
            layout->size.width *= widthFactor_;
            layout->size.height *= heightFactor_;
        }
        return layout;
    }
    bool settleMeasurements() override { return !std::exchange(settled_, true); }

  private:
    ui::FallbackTextEngine measured_;
    double widthFactor_, heightFactor_;
    bool settled_ = false;
};

/// Installs an `UnsettledTextEngine`, and the harness's own engine again when it ends.
class UnsettledTextEngineScope {
  public:
    UnsettledTextEngineScope(double widthFactor, double heightFactor) {
        ui::setTextEngine(std::make_shared<UnsettledTextEngine>(widthFactor, heightFactor));
    }
    ~UnsettledTextEngineScope() { ui::setTextEngine(std::make_shared<ui::FallbackTextEngine>()); }
    UnsettledTextEngineScope(const UnsettledTextEngineScope&) = delete;
    UnsettledTextEngineScope& operator=(const UnsettledTextEngineScope&) = delete;
};

} // namespace testsupport
