/*
 * Checks how Image sizes and draws symbols and bitmaps. Symbol tests find the symbol's element in
 * a TestHost, read its frame and collect the DrawSymbol commands it produced, comparing them with
 * the catalogue entry from symbolImage. A symbol's side follows the font size and image scale
 * unless it is resizable and framed. Bitmap tests scan the whole display list for DrawImage to
 * check placement, aspect fitting and interpolation. A settable BitmapSource shows that a sourced
 * image asks its source at each draw.
 */
#include "platform/views/drawing/Image.h"

#include "platform/views/core/TestHost.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/StyleModifiers.h"
#include "platform/views/drawing/SymbolImages.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Gathers, in order, the DrawSymbol commands among the commands of the element found by this
// symbol name.
std::vector<dl::DrawSymbol> symbolsOf(TestHost& t, const std::string& name) {
    std::vector<dl::DrawSymbol> symbols;
    for (const dl::Command& c : t.commandsOf(t.findSymbol(name))) {
        if (const auto* s = std::get_if<dl::DrawSymbol>(&c))
            symbols.push_back(*s);
    }
    return symbols;
}

TEST(ImageTest, SymbolIsSizedByTheFontAndColouredByTheForeground) {
    TestHost t(View(Image::system("gearshape.fill"))
                   .font(Font::system(11, Font::Weight::semibold))
                   .foregroundStyle(Color::white()),
               {100, 100});
    const Element* image = t.findSymbol("gearshape.fill");
    ASSERT_NE(image, nullptr);
    // The side is the font size times 1.2 at medium scale: 11 × 1.2 = 13.2.
    const double side = symbolSide(11, ImageScale::medium);
    EXPECT_NEAR(side, 13.2, 1e-9);
    EXPECT_EQ(t.frame(image).size, (Size{side, side}));
    const auto symbols = symbolsOf(t, "gearshape.fill");
    ASSERT_EQ(symbols.size(), 1u);
    // The drawn glyph is the catalogue glyph's text, set in the symbol font at the symbol's side.
    EXPECT_EQ(symbols[0].glyph, symbolImage("gearshape.fill")->glyph.text());
    EXPECT_EQ(symbols[0].fontFamily, symbolFontFamily);
    EXPECT_EQ(symbols[0].pointSize, side);
    // The symbol fills exactly its element's frame, and white resolves to RGBA (1, 1, 1, 1).
    EXPECT_EQ(symbols[0].rect, t.frame(image));
    EXPECT_EQ(symbols[0].paint, Paint(RGBA{1, 1, 1, 1}));
}

TEST(ImageTest, SymbolSizes) {
    struct Case {
        std::string name;
        View view;
        double side;
    };
    // Body text is 13 points, so medium gives 15.6, large 15.6 × 1.3 = 20.28 and small 15.6 × 0.8
    // = 12.48. A resizable symbol takes its 18-point frame, and one fitted into 30 by 18 stays
    // square at the shorter side, 18.
    const std::vector<Case> cases = {
        {"body font", Image::system("plus"), symbolSide(13, ImageScale::medium)},
        {"title2", View(Image::system("plus")).font(Font::title2()), symbolSide(17, ImageScale::medium)},
        {"large scale", View(Image::system("plus")).imageScale(ImageScale::large), 13 * 1.2 * 1.3},
        {"small scale", View(Image::system("plus")).imageScale(ImageScale::small), 13 * 1.2 * 0.8},
        {"resizable in a frame", Image::system("plus").resizable().frame(18, 18), 18},
        {"resizable fitted",
         Image::system("plus").resizable().aspectRatio(std::nullopt, ContentMode::fit).frame(30, 18), 18},
    };
    for (const Case& c : cases) {
        TestHost t(c.view, {100, 100});
        const Rect frame = t.frame(t.findSymbol("plus"));
        EXPECT_NEAR(frame.width(), c.side, 1e-9) << c.name;
        EXPECT_NEAR(frame.height(), c.side, 1e-9) << c.name;
        const auto symbols = symbolsOf(t, "plus");
        ASSERT_EQ(symbols.size(), 1u) << c.name;
        EXPECT_NEAR(symbols[0].pointSize, c.side, 1e-9) << c.name;
    }
}

TEST(ImageTest, UnknownSymbolTakesNoSpaceAndDrawsNothing) {
    TestHost t(Image::system("no.such.symbol.here"), {100, 100});
    const Element* image = t.findSymbol("no.such.symbol.here");
    ASSERT_NE(image, nullptr);
    // An unknown name still yields an element, but it has zero size and emits no commands.
    EXPECT_EQ(t.frame(image).size, Size{});
    EXPECT_TRUE(t.commandsOf(image).empty());
}

TEST(ImageTest, PaletteColoursTheBadgeAndTheMarkApart) {
    TestHost t(View(Image::system("xmark.circle.fill"))
                   .font(Font::system(16))
                   .foregroundStyle(Color::white(), Color::red()),
               {100, 100});
    const auto symbols = symbolsOf(t, "xmark.circle.fill");
    // Two styles split the symbol into two glyphs: the badge first, painted with the second style,
    // then the mark on top, painted with the first.
    ASSERT_EQ(symbols.size(), 2u);
    const SymbolImage* symbol = symbolImage("xmark.circle.fill");
    EXPECT_EQ(symbols[0].glyph, symbol->badgeLayer->text());
    EXPECT_EQ(symbols[0].paint, Paint(Color::red().resolve()));
    EXPECT_EQ(symbols[1].glyph, symbol->markLayer->text());
    EXPECT_EQ(symbols[1].paint, Paint(RGBA{1, 1, 1, 1}));
    // The mark is drawn smaller than the badge and centred horizontally on it.
    EXPECT_LT(symbols[1].pointSize, symbols[0].pointSize);
    EXPECT_EQ(symbols[1].rect.midX(), symbols[0].rect.midX());

    // One style: the whole symbol in that style.
    TestHost mono(View(Image::system("xmark.circle.fill")).foregroundStyle(Color::red()), {100, 100});
    const auto single = symbolsOf(mono, "xmark.circle.fill");
    ASSERT_EQ(single.size(), 1u);
    // With one style the full glyph is drawn once rather than as separate layers.
    EXPECT_EQ(single[0].glyph, symbol->glyph.text());
}

// Builds a w by h bitmap with every pixel set to the same value; the product is taken in size_t.
BitmapRef bitmap(int w, int h) {
    auto b = std::make_shared<Bitmap>();
    b->width = w;
    b->height = h;
    b->pixels.assign(size_t(w) * size_t(h), 0xff00ff00u);
    return b;
}

TEST(ImageTest, BitmapsKeepTheirSizeUnlessResizable) {
    struct Case {
        std::string name;
        View view;
        Rect rect;
        bool interpolate;
    };
    // In a 100 by 100 host, a 20 by 10 bitmap is centred at (40, 45), and a plain image ignores
    // its 60 by 60 frame. A resizable one fills that frame at (20, 20); fitted into 56 by 56, its
    // 2:1 shape becomes 56 by 28 at (22, 36). Interpolation none clears the interpolate flag.
    const std::vector<Case> cases = {
        {"natural size", Image(bitmap(20, 10)), {40, 45, 20, 10}, true},
        {"point size", Image(bitmap(40, 20), Size{20, 10}), {40, 45, 20, 10}, true},
        {"not resizable ignores its frame", Image(bitmap(20, 10)).frame(60, 60), {40, 45, 20, 10}, true},
        {"resizable fills", Image(bitmap(20, 10)).resizable().frame(60, 60), {20, 20, 60, 60}, true},
        {"resizable fitted",
         Image(bitmap(20, 10)).resizable().aspectRatio(std::nullopt, ContentMode::fit).frame(56, 56),
         {22, 36, 56, 28},
         true},
        {"nearest neighbour",
         Image(bitmap(20, 10)).interpolation(Image::Interpolation::none),
         {40, 45, 20, 10},
         false},
    };
    for (const Case& c : cases) {
        TestHost t(c.view, {100, 100});
        std::optional<dl::DrawImage> drawn;
        // Keeps the last DrawImage in the list; each case should draw exactly one.
        for (const dl::Command& command : t.displayList().commands) {
            if (const auto* d = std::get_if<dl::DrawImage>(&command))
                drawn = *d;
        }
        ASSERT_TRUE(drawn.has_value()) << c.name;
        EXPECT_EQ(drawn->rect, c.rect) << c.name;
        EXPECT_EQ(drawn->interpolate, c.interpolate) << c.name;
    }
}

TEST(ImageTest, MissingBitmapDrawsNothing) {
    // A null bitmap and a default-constructed, empty bitmap both produce no commands, even when
    // the image is resizable and framed.
    TestHost t(Image(nullptr).resizable().frame(20, 20), {100, 100});
    EXPECT_TRUE(t.displayList().commands.empty());
    TestHost empty(Image(std::make_shared<Bitmap>()), {100, 100});
    EXPECT_TRUE(empty.displayList().commands.empty());
}

// A source whose bitmap a test sets, counting how often a draw asks for it.
struct SettableSource final : BitmapSource {
    BitmapRef bitmap;
    // asked is mutable because bitmapToDraw is const.
    mutable int asked = 0;
    BitmapRef bitmapToDraw() const override {
        ++asked;
        return bitmap;
    }
};

TEST(ImageTest, ASourcedImageAsksItsSourceAtEachDrawAndFitsWhatItGives) {
    auto source = std::make_shared<SettableSource>();
    TestHost t(Image(source, Size{56, 56}), {100, 100});
    // Layout uses only the 56-point size, centred in the host: (100 − 56) / 2 = 22.
    EXPECT_EQ(t.frame(t.root()), (Rect{22, 22, 56, 56})); // sized by its point size alone
    EXPECT_TRUE(t.displayList().commands.empty());        // nothing to draw yet
    // Even with no bitmap, the first draw asked the source once.
    EXPECT_EQ(source->asked, 1);

    source->bitmap = bitmap(40, 20);
    // Invalidating the display makes the next displayList draw again, which asks the source a
    // second time.
    t.host().setNeedsDisplay();
    ASSERT_EQ(t.displayList().commands.size(), 1u);
    const auto& drawn = std::get<dl::DrawImage>(t.displayList().commands.front());
    EXPECT_EQ(drawn.bitmap, source->bitmap);
    // The 40 by 20 bitmap fitted into 56 by 56 becomes 56 by 28, at y = 22 + (56 − 28) / 2 = 36.
    EXPECT_EQ(drawn.rect, (Rect{22, 36, 56, 28})); // proportions kept, centred
    EXPECT_EQ(source->asked, 2);
}

} // namespace
