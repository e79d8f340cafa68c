/*
 * Two 200 x 100 drop targets are stacked in a hosted window. The test checks that deliverFileDrop
 * converts a window point, whose origin is at the bottom left, into the hosted layout and hands
 * the paths to the target under it. An empty file list is refused.
 */
#include "tests/appkit/AppKitFixture.h"

#include "platform/appkit/events/FileDrop.h"
#include "platform/appkit/views/HostingView.h"
#include "platform/appkit/windows/Window.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/input/Drop.h"
#include "platform/views/layout/Stack.h"

using namespace appkit;

namespace {

class FileDropTest : public AppKitTest {};

TEST_F(FileDropTest, filesDroppedOnAWindowReachTheHostedTargetUnderThePointer) {
    std::vector<std::string> topFiles, bottomFiles;
    // Returns a handler that appends every dropped URL's path to the given list and accepts the
    // drop.
    auto target = [](std::vector<std::string>& into) {
        return [&into](const std::vector<ui::DropItem>& items, ui::Point) {
            for (const ui::DropItem& item : items)
                into.push_back(item.url->path());
            return true;
        };
    };
    ui::View content = ui::VStack(
        {.spacing = 0}, {ui::onDrop(ui::View(ui::Color::red()).frame(200, 100),
                                    {ui::DropContentType::fileURL}, std::nullopt, target(topFiles)),
                         ui::onDrop(ui::View(ui::Color::blue()).frame(200, 100),
                                    {ui::DropContentType::fileURL}, std::nullopt, target(bottomFiles))});
    auto window = std::make_shared<Window>(Rect{100, 100, 200, 200});
    auto hosting = std::make_shared<HostingView>(content);
    window->setContentView(hosting);
    window->makeKeyAndOrderFront();
    drain();
    // Draining and updating lay out the hosted views first; without a layout the drops would find
    // no target frames to hit.
    hosting->updateIfNeeded();

    // Window coordinates have their origin at the bottom left: y 150 is the top half.
    EXPECT_TRUE(deliverFileDrop(*window, {"/a/One.icns"}, {50, 150}));
    // y 40 lies in the lower 100 points, the blue target, which receives both paths in the order
    // given.
    EXPECT_TRUE(deliverFileDrop(*window, {"/a/Two.icns", "/a/Three.icns"}, {50, 40}));
    EXPECT_EQ(topFiles, std::vector<std::string>{"/a/One.icns"});
    EXPECT_EQ(bottomFiles, (std::vector<std::string>{"/a/Two.icns", "/a/Three.icns"}));
    // An empty file list reports false.
    EXPECT_FALSE(deliverFileDrop(*window, {}, {50, 40}));
}

} // namespace
