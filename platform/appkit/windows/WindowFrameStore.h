#pragma once
// Where the user left a window: its frame, kept per user under a name (the window scene's
// identifier), so that the window reopens there at the next launch, as the platform's windows do.
// Each frame is one small file in the user's state folder, written whole to a temporary file and
// renamed over the old one, so that a crash never leaves half a frame.
#include "platform/appkit/windows/Window.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace appkit {

class WindowFrameStore {
  public:
    /// `$XDG_STATE_HOME/tarnu/windows` (`~/.local/state/tarnu/windows` without it); nothing when
    /// neither names an absolute folder.
    static std::optional<std::filesystem::path> defaultFolder();

    explicit WindowFrameStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// The frame kept under `name`; nothing when none is, or what is there is not a frame.
    std::optional<Rect> frame(const std::string& name) const;
    /// Keeps `frame` under `name`; false when it could not be written.
    bool save(const std::string& name, Rect frame) const;

    /// Gives `window` the frame kept under `name` when that frame, at a size the window allows,
    /// lies within one of the screens; whether it did.
    bool restore(Window& window, const std::string& name) const;
    /// Keeps `window`'s frame under `name` whenever the user moves or resizes it (shortly after,
    /// once it rests) and when it closes, for as long as the returned token lives.
    std::shared_ptr<void> keep(Window& window, const std::string& name) const;

  private:
    std::filesystem::path fileOf(const std::string& name) const;

    std::filesystem::path folder_;
};

} // namespace appkit
