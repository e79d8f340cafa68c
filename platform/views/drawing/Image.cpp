/*
 * Builds image views and the leaf nodes that size and draw them. Every `Image` constructor
 * registers `make`, which copies the `ImageContent` into an `ImageNode`. The node has three
 * possible sources: a symbol name, a fixed bitmap, or a `BitmapSource` asked at each draw. A
 * symbol takes precedence over the other two. A symbol is sized from the environment's font and
 * image scale rather than from stored content. It is drawn either as one glyph or as a badge layer
 * plus a mark layer, depending on the symbol rendering mode.
 */
#include "platform/views/drawing/Image.h"

#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/SymbolImages.h"

#include <algorithm>

namespace ui {
namespace {

// A symbol glyph's box is a little larger than its font's point size, so that the glyph, which
// fills about five sixths of its box, comes out as tall as the font's capitals and ascenders.
constexpr CGFloat symbolBoxPerPoint = 1.2;

// For example, a 13-point font gives a symbol side of 13 × 1.2 × 0.8 = 12.48 when small, 15.6 when
// medium and 20.28 when large.
CGFloat scaleFactor(ImageScale scale) {
    switch (scale) {
    case ImageScale::small:
        return 0.8;
    case ImageScale::medium:
        return 1.0;
    case ImageScale::large:
        return 1.3;
    }
    return 1.0;
}

bool usesLayers(const EnvironmentValues& environment) {
    const std::optional<SymbolRenderingMode> mode = environment[env::symbolRenderingMode];
    // An explicit mode wins even over a palette. Setting monochrome with two foreground styles
    // still draws the single glyph.
    if (mode)
        return *mode == SymbolRenderingMode::palette || *mode == SymbolRenderingMode::hierarchical;
    return environment[env::foregroundStyle].size() >= 2; // a palette implies palette rendering
}

} // namespace

Image Image::system(std::string name) {
    // `naturalSize` stays zero; a symbol's size always comes from the environment when it is laid
    // out.
    Image image;
    image.content_.symbolName = std::move(name);
    return image;
}

Image::Image(BitmapRef bitmap, std::optional<Size> pointSize) : ViewModifiers(&make) {
    // A null or empty bitmap is stored as null, so `draw` adds nothing. A given `pointSize` still
    // applies. Without one, a 64×32-pixel bitmap is 64×32 points, and an empty bitmap is
    // zero-sized.
    const bool empty = !bitmap || bitmap->isEmpty();
    content_.naturalSize =
        pointSize.value_or(empty ? Size{} : Size{CGFloat(bitmap->width), CGFloat(bitmap->height)});
    content_.bitmap = empty ? nullptr : std::move(bitmap);
}

Image::Image(std::shared_ptr<const BitmapSource> source, Size pointSize) : ViewModifiers(&make) {
    content_.naturalSize = pointSize;
    content_.source = std::move(source);
}

Image Image::resizable() const {
    Image image = *this;
    image.content_.resizable = true;
    return image;
}

Image Image::interpolation(Interpolation quality) const {
    Image image = *this;
    // Low, medium and high all mean the same thing here; only `none` turns smoothing off.
    image.content_.interpolate = quality != Interpolation::none;
    return image;
}

View Image::make(const ViewModifiers& self) {
    // The cast holds because `make` is registered only by `Image`'s constructors.
    return View::make<ImageNode>(static_cast<const Image&>(self).content_);
}

CGFloat symbolSide(CGFloat fontPointSize, ImageScale scale) {
    return fontPointSize * symbolBoxPerPoint * scaleFactor(scale);
}

Size ImageNode::naturalSize(const EnvironmentValues& environment) const {
    if (content_.symbolName.empty())
        return content_.naturalSize;
    if (!symbolImage(content_.symbolName))
        return {};
    const CGFloat side = symbolSide(environment[env::font].pointSize(), environment[env::imageScale]);
    return {side, side};
}

Size ImageNode::sizeThatFits(ProposedSize proposal, const LeafContext& context) const {
    const Size natural = naturalSize(context.environment());
    // A fixed image ignores the proposal. A resizable one takes the proposed dimensions and keeps
    // the natural size only for those left unspecified.
    return content_.resizable ? proposal.replacingUnspecified(natural) : natural;
}

void ImageNode::draw(DrawContext& dc, Rect frame) const {
    // A symbol name is checked first, so it wins over a bitmap or source set on the same content.
    if (!content_.symbolName.empty()) {
        drawSymbol(dc, frame);
        return;
    }
    if (content_.bitmap)
        dc.add(dl::DrawImage{content_.bitmap, frame, 1.0, content_.interpolate});
    else if (content_.source)
        drawFromSource(dc, frame);
}

void ImageNode::drawFromSource(DrawContext& dc, Rect frame) const {
    const BitmapRef bitmap = content_.source->bitmapToDraw();
    if (!bitmap || bitmap->isEmpty() || frame.width() <= 0 || frame.height() <= 0)
        return;
    // Fitted: a source's picture need not have the proportions of the size it was given.
    const CGFloat scale = std::min(frame.width() / bitmap->width, frame.height() / bitmap->height);
    const Size size{bitmap->width * scale, bitmap->height * scale};
    const Rect fitted{frame.midX() - size.width / 2, frame.midY() - size.height / 2, size.width, size.height};
    dc.add(dl::DrawImage{bitmap, fitted, 1.0, content_.interpolate});
}

void ImageNode::drawSymbol(DrawContext& dc, Rect frame) const {
    const SymbolImage* symbol = symbolImage(content_.symbolName);
    if (!symbol || frame.width() <= 0 || frame.height() <= 0)
        return;
    const EnvironmentValues& environment = dc.environment();
    // The glyph is square: in a non-square frame, it takes the shorter side and is centred.
    const CGFloat pointSize = std::min(frame.width(), frame.height());
    auto glyph = [&](const SymbolGlyph& g, CGFloat size, const AnyShapeStyle& style) {
        const Rect box{frame.midX() - size / 2, frame.midY() - size / 2, size, size};
        dc.add(
            dl::DrawSymbol{g.text(), symbolFontFamily, size, box, resolvePaint(style, frame, environment)});
    };
    // Layered drawing needs both layers. The badge takes the secondary style, and the mark takes
    // the primary style, shrunk by `markScale` on the same centre.
    if (symbol->badgeLayer && symbol->markLayer && usesLayers(environment)) {
        glyph(*symbol->badgeLayer, pointSize, AnyShapeStyle::secondary());
        glyph(*symbol->markLayer, pointSize * symbol->markScale, AnyShapeStyle::primary());
        return;
    }
    glyph(symbol->glyph, pointSize, AnyShapeStyle::foreground());
}

bool ImageNode::isEquivalent(const ViewNode& previous) const {
    const auto* other = dynamic_cast<const ImageNode*>(&previous);
    // A node of another type never matches. Otherwise the content must be equal field by field.
    return other && other->content_ == content_;
}

std::optional<std::string> ImageNode::symbolName() const {
    if (content_.symbolName.empty())
        return std::nullopt;
    return content_.symbolName;
}

std::string ImageNode::debugName() const {
    if (content_.source)
        return "Image(source)";
    return content_.symbolName.empty() ? "Image(bitmap)" : "Image(" + content_.symbolName + ")";
}

View ViewModifiers::imageScale(ImageScale scale) const {
    return environment(env::imageScale, scale);
}
View ViewModifiers::symbolRenderingMode(SymbolRenderingMode mode) const {
    // Wrapped to match the key's optional type. Any mode set here, monochrome included, overrides
    // the palette-based guess in `usesLayers`.
    return environment(env::symbolRenderingMode, std::optional<SymbolRenderingMode>(mode));
}

} // namespace ui
