#pragma once
// Images: symbol images by the platform's symbol names (drawn from the symbol font, see
// SymbolImages.h) and bitmaps. A symbol is sized by the environment's font and coloured by the
// foreground style; a bitmap is its natural size. Either takes the proposed size once
// `resizable()` (usually with `aspectRatio`).
//
//     ui::Image::system("gearshape.fill").font(ui::Font::system(11, ui::Font::Weight::semibold))
//     ui::Image(bitmap).resizable().aspectRatio(std::nullopt, ui::ContentMode::fit).frame(56, 56)
#include "platform/views/core/Primitive.h"
#include "platform/views/drawing/DisplayList.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

/// How large a symbol is relative to its font.
enum class ImageScale { small, medium, large };
/// How the layers of a symbol are coloured: one style, the foreground levels, or a palette.
enum class SymbolRenderingMode { monochrome, hierarchical, palette, multicolor };

namespace env {
inline const EnvironmentKey<ImageScale> imageScale{"imageScale", ImageScale::medium};
/// None: monochrome, unless a palette of two or more styles is set.
inline const EnvironmentKey<std::optional<SymbolRenderingMode>> symbolRenderingMode{
    "symbolRenderingMode", std::optional<SymbolRenderingMode>{}};
} // namespace env

/// Where an image's bitmap comes from when it is known only when drawn: a cache that decodes in
/// the background, keeps what is drawn and lets go of what is not. Asked on every draw of an
/// image made from it, on the main thread.
class BitmapSource {
  public:
    virtual ~BitmapSource() = default;
    /// The bitmap to draw now; null while there is none (the image then draws nothing).
    virtual BitmapRef bitmapToDraw() const = 0;
};

struct ImageContent {
    std::string symbolName; // empty for a bitmap
    BitmapRef bitmap;
    std::shared_ptr<const BitmapSource> source; // asked for the bitmap at each draw when set
    Size naturalSize;                           // a bitmap's size in points
    bool resizable = false;
    bool interpolate = true;
    friend bool operator==(const ImageContent&, const ImageContent&) = default;
};

class Image : public ViewModifiers {
  public:
    enum class Interpolation { none, low, medium, high };

    /// The platform symbol `name` (an unknown name draws nothing and is logged once).
    static Image system(std::string name);
    /// A bitmap shown at `pointSize` (its pixel size when absent).
    explicit Image(BitmapRef bitmap, std::optional<Size> pointSize = std::nullopt);
    /// The bitmap `source` has when drawn, fitted into `pointSize` (keeping its proportions).
    /// The view holds no bitmap itself, so a view that is built but not drawn keeps none alive.
    Image(std::shared_ptr<const BitmapSource> source, Size pointSize);

    Image(const Image& other) : ViewModifiers(&make), content_(other.content_) {}
    Image& operator=(const Image& other) {
        content_ = other.content_;
        return *this;
    }

    Image resizable() const;
    Image interpolation(Interpolation quality) const;

    const ImageContent& content() const { return content_; }
    friend bool operator==(const Image& a, const Image& b) { return a.content_ == b.content_; }

  private:
    Image() : ViewModifiers(&make) {}
    static View make(const ViewModifiers& self);
    ImageContent content_;
};

/// The side of the square a symbol takes for a font size and scale.
CGFloat symbolSide(CGFloat fontPointSize, ImageScale scale);

class ImageNode final : public Primitive {
  public:
    explicit ImageNode(ImageContent content) : content_(std::move(content)) {}
    Size sizeThatFits(ProposedSize proposal, const LeafContext& context) const override;
    void draw(DrawContext& dc, Rect frame) const override;
    bool isEquivalent(const ViewNode& previous) const override;
    std::optional<std::string> symbolName() const override;
    std::string debugName() const override;

  private:
    Size naturalSize(const EnvironmentValues& environment) const;
    void drawSymbol(DrawContext& dc, Rect frame) const;
    void drawFromSource(DrawContext& dc, Rect frame) const;
    ImageContent content_;
};

} // namespace ui
