#pragma once
// Common set-up of the window-layer tests: virtual time, the headless backend, the default
// screen, and no window, monitor or key state left over from another test.
#include "platform/appkit/application/Application.h"
#include "platform/appkit/application/Backend.h"
#include "platform/appkit/windows/Screen.h"
#include "platform/dispatch/ContinuousClock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/dispatch/VirtualTimeScope.h"

#include <gtest/gtest.h>

#include <optional>

class AppKitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        time_.emplace();
        appkit::setBackend(nullptr);
        appkit::Screen::setScreens({});
        appkit::Application::shared().closeAllWindows();
    }
    void TearDown() override {
        appkit::Application::shared().closeAllWindows();
        dispatch::RunLoop::main().runUntilIdle();
        time_.reset();
    }
    /// Runs the main queue's pending work (display passes, deferred releases).
    static void drain() { dispatch::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { dispatch::ContinuousClock::advance(dispatch::seconds(seconds)); }

  private:
    std::optional<dispatch::VirtualTimeScope> time_;
};
