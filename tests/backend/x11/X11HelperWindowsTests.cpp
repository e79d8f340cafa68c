// Where a helper's dialog goes over one of our windows when no window manager places it.
#include "platform/backend/x11/X11HelperWindows.h"

#include <gtest/gtest.h>

using backend::ScreenArea;

namespace {

// One placement to check: the dialog area whose width and height are placed, the parent to centre
// over, the screen area to stay within, and the area expected back.
struct Placement {
    const char* what;
    ScreenArea dialog, parent, screen, expected;
};

} // namespace

TEST(PlaceDialogOver, centresOverTheParentKeepsWithinTheScreenAndShrinksToIt) {
    const ScreenArea screen{0, 0, 1280, 800};
    // In the first case the dialog is centred at 315 + (650 − 400) / 2 = 440 and 150 + (500 − 300)
    // / 2 = 250. The right-bottom case centres at 1100, 660 and is pulled back to 1280 − 400 = 880
    // and 800 − 300 = 500.
    const Placement cases[] = {
        {"centred over the parent", {0, 0, 400, 300}, {315, 150, 650, 500}, screen, {440, 250, 400, 300}},
        {"pushed in at the left and top", {0, 0, 400, 300}, {-100, -50, 200, 100}, screen, {0, 0, 400, 300}},
        {"pushed in at the right and bottom",
         {0, 0, 400, 300},
         {1200, 760, 200, 100},
         screen,
         {880, 500, 400, 300}},
        {"taller than the screen", {0, 0, 1096, 822}, {315, 150, 650, 500}, screen, {92, 0, 1096, 800}},
        {"larger than the screen both ways",
         {5, 5, 2000, 900},
         {315, 150, 650, 500},
         screen,
         {0, 0, 1280, 800}},
        {"on a second monitor",
         {0, 0, 400, 300},
         {1500, 100, 300, 200},
         {1280, 0, 1024, 768},
         {1450, 50, 400, 300}},
    };
    for (const Placement& c : cases) {
        const ScreenArea placed = backend::placeDialogOver(c.dialog, c.parent, c.screen);
        EXPECT_EQ(placed, c.expected) << c.what << ": got " << placed.x << "," << placed.y << " "
                                      << placed.width << "x" << placed.height;
    }
}
