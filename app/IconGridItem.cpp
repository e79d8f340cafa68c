#include "app/IconGridItem.h"

#include "platform/appkit/images/IconImageCache.h"
#include "platform/views/animation/Animation.h"
#include "platform/views/controls/Button.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/Image.h"
#include "platform/views/drawing/ShapeStyle.h"
#include "platform/views/drawing/Shapes.h"
#include "platform/views/drawing/Text.h"
#include "platform/views/layout/Stack.h"

#include <cmath>

namespace app {

namespace {

constexpr ui::CGFloat imageSide = 56;

// The cell's picture: the file's image (an icon, a PNG or a JPEG, told by its content) once it
// is decoded, a faint tile while it is not, and a question mark when the file holds no image.
ui::View iconImage(const std::shared_ptr<appkit::IconImageCache::Icon>& icon) {
    using Phase = appkit::IconImageCache::Phase;
    const Phase phase = icon->phase();
    if (phase == Phase::failed)
        return ui::Image::system("questionmark.square")
            .font(ui::Font::system(40))
            .foregroundStyle(ui::AnyShapeStyle::secondary());
    ui::View image = ui::Image(icon, {imageSide, imageSide});
    if (phase == Phase::ready)
        return image;
    return image.background(ui::RoundedRectangle(12, ui::CornerStyle::continuous)
                                .fill(ui::AnyShapeStyle(ui::Color::secondary().opacity(0.08))));
}

} // namespace

ui::View IconGridItem::body(ui::Context& cx) const {
    // Decoded for the pixels the image covers on this window's screen, and kept by the cache.
    const auto pixelSide = static_cast<int>(std::lround(imageSide * cx.environment(ui::env::displayScale)));
    const auto icon = cx.observe(appkit::IconImageCache::shared().image(icon_.url.path(), pixelSide));
    ui::View image = iconImage(icon);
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
