#pragma once
// A window of one colour on an X display, drawn by the X server itself from a connection of its
// own, so it stands on the screen like another application's window.
#include <memory>
#include <string>

namespace e2e {

class ColourWindow {
  public:
    /// A 120 by 120 pixel window at (x, y) of the colour 0xRRGGBB, above the others.
    ColourWindow(const std::string& display, int x, int y, unsigned long rgb);
    ~ColourWindow();
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;
    bool shown() const;

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace e2e
