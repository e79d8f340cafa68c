#pragma once
// The drawing of one window as a flat list of commands in logical points. The engine writes
// it after layout; a backend rasterises it at any scale; tests read it.
#include "platform/views/core/Geometry.h"
#include "platform/views/drawing/BlendMode.h"
#include "platform/views/drawing/Color.h"
#include "platform/views/drawing/Path.h"
#include "platform/views/drawing/TextEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

struct GradientStop {
    RGBA color;
    double location = 0;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct LinearGradientPaint {
    std::vector<GradientStop> stops;
    Point start, end; // absolute points
    friend bool operator==(const LinearGradientPaint&, const LinearGradientPaint&) = default;
};

/// A translucent material is drawn as a blurred backdrop tinted with `tint`.
struct MaterialPaint {
    RGBA tint;
    double blurRadius = 0;
    friend bool operator==(const MaterialPaint&, const MaterialPaint&) = default;
};

using Paint = std::variant<RGBA, LinearGradientPaint, MaterialPaint>;

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    CGFloat lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    CGFloat miterLimit = 10;
    std::vector<CGFloat> dash;
    CGFloat dashPhase = 0;
    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

/// Decoded bitmap: premultiplied ARGB32 in native byte order, as Cairo's image surfaces hold it.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // width * height
    bool isEmpty() const { return width <= 0 || height <= 0; }
};
using BitmapRef = std::shared_ptr<const Bitmap>;

struct DisplayList;

namespace dl {

struct FillPath {
    Path path;
    Paint paint;
    bool evenOdd = false;
    friend bool operator==(const FillPath&, const FillPath&) = default;
};
struct StrokePath {
    Path path;
    Paint paint;
    StrokeStyle style;
    friend bool operator==(const StrokePath&, const StrokePath&) = default;
};
/// A laid-out text drawn with its top-left corner at `origin`.
/// Texts compare by layout object: the text engine hands out one layout per request while cached.
struct DrawText {
    TextLayoutRef layout;
    Point origin;
    Paint paint;
    friend bool operator==(const DrawText&, const DrawText&) = default;
};
/// A bitmap scaled into `rect`; `interpolate` false draws nearest-neighbour.
struct DrawImage {
    BitmapRef bitmap;
    Rect rect;
    double opacity = 1;
    bool interpolate = true;
    friend bool operator==(const DrawImage&, const DrawImage&) = default;
};
/// One glyph of the symbol font, centred in `rect`.
struct DrawSymbol {
    std::string glyph;
    std::string fontFamily;
    CGFloat pointSize = 13;
    Rect rect;
    Paint paint;
    friend bool operator==(const DrawSymbol&, const DrawSymbol&) = default;
};

struct PushClip {
    Path path;
    friend bool operator==(const PushClip&, const PushClip&) = default;
};
struct PushTransform {
    AffineTransform transform;
    friend bool operator==(const PushTransform&, const PushTransform&) = default;
};
/// Everything until the matching Pop is composited as one layer with these effects, combined
/// with what lies beneath it by `blendMode`.
struct PushLayer {
    double opacity = 1;
    BlendMode blendMode = BlendMode::normal;
    double blurRadius = 0;
    std::optional<RGBA> shadowColor;
    CGFloat shadowRadius = 0;
    Point shadowOffset;
    friend bool operator==(const PushLayer&, const PushLayer&) = default;
};
/// Everything until the matching Pop is masked by the alpha of the commands in `mask`.
struct PushMask {
    std::shared_ptr<const DisplayList> mask;
    friend bool operator==(const PushMask&, const PushMask&) = default;
};
struct Pop {
    friend bool operator==(const Pop&, const Pop&) = default;
};

using Command = std::variant<FillPath, StrokePath, DrawText, DrawImage, DrawSymbol, PushClip, PushTransform,
                             PushLayer, PushMask, Pop>;

} // namespace dl

struct DisplayList {
    std::vector<dl::Command> commands;
    void add(dl::Command c) { commands.push_back(std::move(c)); }
    bool isEmpty() const { return commands.empty(); }
    friend bool operator==(const DisplayList&, const DisplayList&) = default;
};

} // namespace ui
