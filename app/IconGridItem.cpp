#include "app/IconGridItem.h"

#include "platform/appkit/Image.h"
#include "platform/foundation/Log.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"

#include <mutex>
#include <set>

namespace app {

namespace {

constexpr ui::CGFloat imageSide = 56;

// A file that shows the placeholder is named in the log once, with the reason, however often
// its cell is built again.
void logUnreadableIconOnce(const std::filesystem::path& path, appkit::ImageDecodeFailure failure) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> logged;
    const std::lock_guard lock(mutex);
    if (logged.insert(path).second)
        foundation::NSLog("Could not show icon “" + path.filename().string() + "”: " + appkit::describe(failure));
}

// The file's image (an icon, a PNG or a JPEG, told by its content) as a bitmap for drawing at
// the image's size on a double-density screen; null when the file holds no readable image.
ui::BitmapRef loadIconBitmap(const foundation::URL& url) {
    const int pixelSize = static_cast<int>(imageSide * 2);
    const auto load = appkit::Image::loadFile(url.path(), pixelSize);
    if (!load.image) {
        logUnreadableIconOnce(url.path(), *load.failure);
        return nullptr;
    }
    return load.image->bitmap(pixelSize);
}

} // namespace

ui::View IconGridItem::body(ui::Context& cx) const {
    const auto url = icon_.url;
    auto bitmap = cx.lazyState<ui::BitmapRef>("image", [&] { return loadIconBitmap(url); });

    ui::View image = bitmap.get() ? ui::View(ui::Image(bitmap.get())
                                                 .resizable()
                                                 .aspectRatio(std::nullopt, ui::ContentMode::fit)
                                                 .frame(imageSide, imageSide))
                                  : ui::View(ui::Image::system("questionmark.square")
                                                 .font(ui::Font::system(40))
                                                 .foregroundStyle(ui::AnyShapeStyle::secondary()));
    ui::ViewList layers{image};
    if (isHovered_)
        layers.push_back(ui::Button(ui::Image::system("xmark.circle.fill")
                                        .font(ui::Font::system(16))
                                        .foregroundStyle(ui::Color::white(), ui::Color::red()),
                                    onDelete_)
                             .buttonStyle(ui::AnyButtonStyle::plain())
                             .offset(6, -6)
                             .accessibilityIdentifier("delete-icon")
                             .transition(ui::AnyTransition::opacity())); // fades with the background

    return ui::VStack({.alignment = ui::HorizontalAlignment::center, .spacing = 8},
                      {
                          ui::ZStack({.alignment = ui::Alignment::topTrailing()}, layers),
                          ui::Text::verbatim(icon_.displayName())
                              .font(ui::Font::caption())
                              .lineLimit(2)
                              .multilineTextAlignment(ui::TextAlignment::center)
                              .frame(std::nullopt, 28),
                      })
        .frame(80, 95)
        .padding(4)
        .background(ui::RoundedRectangle(8, ui::CornerStyle::continuous)
                        .fill(isHovered_ ? ui::AnyShapeStyle(ui::Color::secondary().opacity(0.15))
                                         : ui::AnyShapeStyle(ui::Color::clear())))
        .animation(ui::Animation::easeInOut(0.12), isHovered_);
}

} // namespace app
