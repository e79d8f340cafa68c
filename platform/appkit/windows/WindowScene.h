#pragma once
// The scene of one window: a single-instance window with a title, an identifier, a default
// size, a style and a resizability, whose content is a declarative view in a hosting view.
// Asking for the window again brings the same one.
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/appkit/windows/WindowFrameStore.h"
#include "platform/views/core/LocalizedStringKey.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace appkit {

enum class WindowStyle { automatic, titleBar, hiddenTitleBar, plain };
/// How the content's sizes limit the window: `contentSize` takes the content's minimum and
/// maximum, `contentMinSize` only its minimum, `automatic` behaves as `contentMinSize`.
enum class WindowResizability { automatic, contentSize, contentMinSize };

class WindowScene {
  public:
    WindowScene(ui::LocalizedStringKey title, std::string identifier, std::function<ui::View()> content);

    WindowScene& windowStyle(WindowStyle style);
    WindowScene& windowResizability(WindowResizability resizability);
    WindowScene& defaultSize(Size size);
    /// Keeps the window's frame in `store` under the scene's identifier: the window opens where
    /// the user left it when that still fits a screen, else at its default place.
    WindowScene& restoresFrame(WindowFrameStore store);

    const std::string& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    WindowStyle style() const { return style_; }
    WindowResizability resizability() const { return resizability_; }

    /// Makes the window (once) and sizes it: its default size within the content's limits, which
    /// lays the content out. It is not placed on a screen yet, so this can run before the window
    /// system is there (to lay the first frame out while it starts).
    std::shared_ptr<Window> prepare();
    /// Prepares the window, places it the first time (where the user left it, else centred), and
    /// brings it to the front as the key window.
    std::shared_ptr<Window> open();
    /// The window, once made.
    std::shared_ptr<Window> window() const { return window_; }
    std::shared_ptr<HostingView> hostingView() const { return hostingView_; }

  private:
    std::shared_ptr<Window> makeWindow();
    /// Sizes the window again as it was made, once the texts it was sized from turned out
    /// measured wrong (see `ui::settleTextMeasurements`).
    void sizeAgainIfMeasuredWrong();

    std::string title_;
    std::string identifier_;
    std::function<ui::View()> content_;
    WindowStyle style_ = WindowStyle::automatic;
    WindowResizability resizability_ = WindowResizability::automatic;
    std::optional<Size> defaultSize_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<HostingView> hostingView_;
    bool placed_ = false;
    std::optional<WindowFrameStore> frameStore_;
    std::shared_ptr<void> frameKeeping_;
    /// The text measurement generation the window was sized in.
    unsigned sizedInGeneration_ = 0;
};

} // namespace appkit
