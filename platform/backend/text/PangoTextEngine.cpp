#include "platform/backend/text/PangoTextEngine.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/views/drawing/Font.h"
#include "platform/views/drawing/SymbolImages.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace backend {
namespace {

struct PangoTextDataDeleter {
    void operator()(PangoTextData* data) const {
        if (data && data->layout)
            g_object_unref(data->layout);
        delete data;
    }
};

/// The Pango data of a layout of this backend as it is: kept measurements have no layout yet.
PangoTextData* pangoDataOf(const ui::TextLayout& layout) {
    if (!layout.backendData || !std::get_deleter<PangoTextDataDeleter>(layout.backendData))
        return nullptr;
    return static_cast<PangoTextData*>(layout.backendData.get());
}

struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

constexpr double pangoScale = PANGO_SCALE;

int toPango(double points) {
    return static_cast<int>(std::lround(points * pangoScale));
}
double fromPango(int units) {
    return units / pangoScale;
}

/// The width Pango wraps a request's text at, or -1 for none (an infinite or unusable width).
int wrapWidth(double maxWidth) {
    return std::isfinite(maxWidth) ? toPango(std::max(0.0, maxWidth)) : -1;
}

FontDescriptionPtr fontDescription(const ui::FontDescriptor& font) {
    FontDescriptionPtr d(pango_font_description_new());
    std::string family = font.family.empty() ? systemFontFamily : font.family;
    if (font.monospaced)
        family = monospacedFontFamily;
    pango_font_description_set_family(d.get(), family.c_str());
    // Absolute size: one Pango device unit is one logical point.
    const double size = std::isfinite(font.pointSize) ? std::clamp(font.pointSize, 0.1, 4096.0) : 13.0;
    pango_font_description_set_absolute_size(d.get(), size * pangoScale);
    pango_font_description_set_weight(d.get(), static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    pango_font_description_set_style(d.get(), font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

PangoEllipsizeMode ellipsizeMode(ui::TruncationMode mode) {
    switch (mode) {
    case ui::TruncationMode::head:
        return PANGO_ELLIPSIZE_START;
    case ui::TruncationMode::middle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case ui::TruncationMode::tail:
        return PANGO_ELLIPSIZE_END;
    }
    return PANGO_ELLIPSIZE_END;
}

PangoAlignment pangoAlignment(ui::TextAlignment alignment) {
    switch (alignment) {
    case ui::TextAlignment::leading:
        return PANGO_ALIGN_LEFT;
    case ui::TextAlignment::center:
        return PANGO_ALIGN_CENTER;
    case ui::TextAlignment::trailing:
        return PANGO_ALIGN_RIGHT;
    }
    return PANGO_ALIGN_LEFT;
}

/// Pango stops at the first invalid byte; replace invalid sequences instead of losing the rest.
std::string validUTF8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(fixed);
    g_free(fixed);
    return result;
}

bool isLetterSpaced(const ui::TextRequest& request) {
    return request.kerning != 0 && std::isfinite(request.kerning);
}

void applyAttributes(PangoLayout* layout, const ui::TextRequest& request) {
    PangoAttrList* attrs = pango_attr_list_new();
    // A word broken across lines reads as written, with no hyphen added: addresses, paths and
    // names are broken that way too.
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    if (isLetterSpaced(request))
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(toPango(request.kerning)));
    if (request.underline)
        pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (request.strikethrough)
        pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    if (request.font.monospacedDigits)
        pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
    if (request.font.lineHeight > 0 && std::isfinite(request.font.lineHeight))
        pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(toPango(request.font.lineHeight)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
}

bool hasParagraphBreak(const std::string& text) {
    return text.find_first_of("\n\r") != std::string::npos || text.find("\u2029") != std::string::npos ||
           text.find("\u2028") != std::string::npos;
}

/// Bottom of line `index` in Pango units, from the layout's current lines.
int bottomOfLine(PangoLayout* layout, int index) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < index && pango_layout_iter_next_line(iter); ++i) {
    }
    int y0 = 0, y1 = 0;
    pango_layout_iter_get_line_yrange(iter, &y0, &y1);
    pango_layout_iter_free(iter);
    return y1;
}

/// Limits the layout to `lineLimit` lines, ellipsizing the last shown line. A single paragraph
/// uses Pango's per-paragraph line count; several paragraphs are limited by height instead.
void applyLineLimit(PangoLayout* layout, const ui::TextRequest& request, const std::string& text) {
    if (request.lineLimit <= 0 || pango_layout_get_line_count(layout) <= request.lineLimit)
        return;
    if (pango_layout_get_width(layout) < 0) {
        // Ellipsizing needs a width; without one, the lines are the paragraphs at their natural width.
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        pango_layout_set_width(layout, logical.width + 1);
    }
    const int height =
        hasParagraphBreak(text) ? bottomOfLine(layout, request.lineLimit - 1) : -request.lineLimit;
    pango_layout_set_ellipsize(layout, ellipsizeMode(request.truncation));
    pango_layout_set_height(layout, height);
}

/// Byte index just past the last line shown.
int endOfShownText(PangoLayout* layout) {
    const int count = pango_layout_get_line_count(layout);
    if (count == 0)
        return 0;
    PangoLayoutLine* last = pango_layout_get_line_readonly(layout, count - 1);
    return last->start_index + last->length;
}

/// Pango drops the paragraphs past the limit without marking the cut; end the last shown line
/// with an ellipsis (Pango still shortens it if the ellipsis makes it overflow).
bool markDroppedParagraphs(PangoLayout* layout, const std::string& text) {
    if (pango_layout_is_ellipsized(layout))
        return true;
    const std::size_t shown = static_cast<std::size_t>(endOfShownText(layout));
    if (text.find_first_not_of(" \t\r\n", shown) == std::string::npos)
        return false;
    std::string cut = text.substr(0, shown);
    while (!cut.empty() && (cut.back() == '\n' || cut.back() == '\r'))
        cut.pop_back();
    cut += "\u2026";
    pango_layout_set_text(layout, cut.data(), static_cast<int>(cut.size()));
    return true;
}

struct BuiltLayout {
    PangoLayout* layout;
    bool truncated;
};

BuiltLayout buildLayout(PangoContext* context, const ui::TextRequest& request) {
    PangoLayout* layout = pango_layout_new(context);
    const std::string text = validUTF8(request.text);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    FontDescriptionPtr font = fontDescription(request.font);
    pango_layout_set_font_description(layout, font.get());
    applyAttributes(layout, request);
    pango_layout_set_alignment(layout, pangoAlignment(request.alignment));
    if (request.lineSpacing > 0 && std::isfinite(request.lineSpacing))
        pango_layout_set_spacing(layout, toPango(request.lineSpacing));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (const int width = wrapWidth(request.maxWidth); width >= 0)
        pango_layout_set_width(layout, width);
    applyLineLimit(layout, request, text);
    const bool truncated = request.lineLimit > 0 && markDroppedParagraphs(layout, text);
    return {layout, truncated};
}

double lastBaseline(PangoLayout* layout) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    while (pango_layout_iter_next_line(iter)) {
    }
    const int baseline = pango_layout_iter_get_baseline(iter);
    pango_layout_iter_free(iter);
    return fromPango(baseline);
}

/// The least wrap width that lays the text out as `pango` does, or -1 when wider widths may
/// lay it out otherwise. A text that neither wrapped nor was cut keeps its lines at any wider
/// width, and at its own width: Pango fits a line by the sum of its glyphs' advances, which is
/// its width, except with letter spacing, whose last space counts when fitting but not in the
/// width (there only the width it was laid out at is known to fit). It draws the same, too:
/// Pango places leading and trailing lines by whole units from the layout's edge, which the
/// drawing offset takes off; only lines centred one under another may move by a rounding unit
/// against each other, so those are kept to their own width.
int unwrappedWidth(PangoLayout* pango, const ui::TextRequest& request, bool truncated, int logicalWidth) {
    if (truncated || pango_layout_get_ellipsize(pango) != PANGO_ELLIPSIZE_NONE ||
        pango_layout_is_wrapped(pango))
        return -1;
    if (request.alignment == ui::TextAlignment::center && pango_layout_get_line_count(pango) > 1)
        return -1;
    return isLetterSpaced(request) ? pango_layout_get_width(pango) : logicalWidth;
}

template <class T> void hashInto(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashRequest(const ui::TextRequest& r);

struct RequestHasher {
    std::size_t operator()(const ui::TextRequest& r) const { return hashRequest(r); }
};

/// The layouts the fonts' thread made for the kept measurements' texts. Written by that thread
/// only, read only once it has been joined.
std::unordered_map<ui::TextRequest, ui::TextLayoutRef, RequestHasher>& keptShapes() {
    static std::unordered_map<ui::TextRequest, ui::TextLayoutRef, RequestHasher> shapes;
    return shapes;
}

KeptMeasurements& keptOfThisRun() {
    static KeptMeasurements kept;
    return kept;
}

ui::TextLayoutRef measure(PangoContext* context, const ui::TextRequest& request) {
    const auto [pango, truncated] = buildLayout(context, request);
    PangoRectangle logical;
    pango_layout_get_extents(pango, nullptr, &logical);

    auto layout = std::make_shared<ui::TextLayout>();
    layout->request = request;
    layout->size = {fromPango(logical.width), fromPango(logical.height)};
    layout->firstBaseline = fromPango(pango_layout_get_baseline(pango) - logical.y);
    layout->lastBaseline = lastBaseline(pango) - fromPango(logical.y);
    layout->lineCount = pango_layout_get_line_count(pango);
    layout->truncated = truncated;
    auto* data = new PangoTextData{pango,
                                   fromPango(logical.x),
                                   fromPango(logical.y),
                                   unwrappedWidth(pango, request, truncated, logical.width),
                                   {}};
    layout->backendData = std::shared_ptr<PangoTextData>(data, PangoTextDataDeleter{});
    return layout;
}

} // namespace

namespace {

PangoContext* makeSharedContext() {
    // Lives as long as the process: layouts in caches and display lists refer to it.
    static PangoContext* context = [] {
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        PangoContext* c = pango_font_map_create_context(fontMap);
        g_object_unref(fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(c, FALSE);
        return c;
    }();
    return context;
}

/// Shapes a short text in each face a settings window draws first, at the size it draws it,
/// which loads the face's file, its shaping tables and its fonts at that size into the font
/// map's caches: a face loaded at another size than the one drawn still costs the main thread
/// a new fontset and font when the window lays out.
void loadFirstFaces(PangoContext* context) {
    const ui::FontDescriptor faces[] = {
        // Body text, regular and medium (row titles).
        ui::Font::body().resolve(),
        ui::Font::body().weight(ui::FontWeight::medium).resolve(),
        // Every pane's header title.
        ui::Font::title2().weight(ui::FontWeight::semibold).resolve(),
        // Symbols, laid out at one size whatever size they are drawn at.
        {.family = ui::symbolFontFamily, .pointSize = symbolLayoutPointSize},
    };
    for (const ui::FontDescriptor& face : faces) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_text(layout, "Settings 0123", -1);
        FontDescriptionPtr description = fontDescription(face);
        pango_layout_set_font_description(layout, description.get());
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
    }
}

/// Lays out the texts of the kept measurements, which loads the faces they use on the way.
void shapeKeptTexts(PangoContext* context, const std::vector<KeptTextMeasurement>& kept) {
    auto& shapes = keptShapes();
    for (const KeptTextMeasurement& measurement : kept)
        shapes.try_emplace(measurement.request, measure(context, measurement.request));
}

/// Reads the measurements kept by the last run, when the cache folder is known.
void readKeptMeasurements() {
    KeptMeasurements& kept = keptOfThisRun();
    const std::optional<std::string> path = keptTextMeasurementsPath();
    if (!path)
        return;
    kept.path = *path;
    kept.fingerprint = keptTextMeasurementsFingerprint();
    kept.entries = readKeptTextMeasurements(kept.path, kept.fingerprint);
    kept.active = true;
}

std::mutex preparationMutex;
std::thread preparation;
bool preparationStarted = false;

} // namespace

const KeptMeasurements& keptMeasurementsOfThisRun() {
    return keptOfThisRun();
}

void finishFontPreparation() {
    std::lock_guard lock(preparationMutex);
    if (preparation.joinable())
        preparation.join();
}

void prepareFontsInBackground() {
    std::lock_guard lock(preparationMutex);
    if (preparationStarted)
        return;
    preparationStarted = true;
    // Pango takes its default language from the process's locale once, when first asked: ask
    // here, before SDL's video start (which may run meanwhile) switches that locale for a moment.
    [[maybe_unused]] PangoLanguage* volatile language = pango_language_get_default();
    // The font map starts fontconfig on a thread of Pango's own, at once.
    PangoContext* context = makeSharedContext();
    readKeptMeasurements();
    // Pango's objects are not shared between threads at once: the main thread touches none of
    // them until this thread has been joined.
    preparation = std::thread([context, &kept = keptOfThisRun().entries] {
        if (kept.empty())
            loadFirstFaces(context);
        else
            shapeKeptTexts(context, kept);
    });
}

PangoContext* sharedPangoContext() {
    finishFontPreparation();
    return makeSharedContext();
}

ui::TextLayoutRef makePangoLayout(const ui::TextRequest& request) {
    return measure(sharedPangoContext(), request);
}

namespace {

/// Pango's layout for kept measurements: the one the fonts' thread made, or a new one.
ui::TextLayoutRef measuredByPango(const ui::TextRequest& request) {
    finishFontPreparation();
    if (const auto found = keptShapes().find(request); found != keptShapes().end())
        return found->second;
    return makePangoLayout(request);
}

/// Gives kept measurements the Pango layout they stand for. Returns Pango's own measurements.
ui::TextLayoutRef completeKept(PangoTextData& data) {
    ui::TextLayoutRef measured = measuredByPango(data.keptRequest);
    if (!data.layout)
        data.layout = PANGO_LAYOUT(g_object_ref(pangoDataOf(*measured)->layout));
    return measured;
}

} // namespace

const PangoTextData* pangoTextData(const ui::TextLayout& layout) {
    PangoTextData* data = pangoDataOf(layout);
    if (data && !data->layout)
        completeKept(*data);
    return data;
}

ui::Rect PangoTextEngine::caretRect(const ui::TextLayout& layout, std::size_t offset) {
    const PangoTextData* data = pangoTextData(layout);
    if (!data)
        return TextEngine::caretRect(layout, offset);
    const char* text = pango_layout_get_text(data->layout);
    const std::size_t length = std::strlen(text);
    PangoRectangle position;
    pango_layout_index_to_pos(data->layout, static_cast<int>(std::min(offset, length)), &position);
    return {fromPango(position.x) - data->offsetX, fromPango(position.y) - data->offsetY, 0,
            fromPango(position.height)};
}

std::size_t PangoTextEngine::offsetAtPoint(const ui::TextLayout& layout, ui::Point point) {
    const PangoTextData* data = pangoTextData(layout);
    if (!data)
        return TextEngine::offsetAtPoint(layout, point);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(data->layout, toPango(point.x + data->offsetX), toPango(point.y + data->offsetY),
                             &index, &trailing);
    const char* text = pango_layout_get_text(data->layout);
    const char* at = text + index;
    for (; trailing > 0 && *at; --trailing)
        at = g_utf8_next_char(at);
    return static_cast<std::size_t>(at - text);
}

PangoTextEngine::PangoTextEngine(std::size_t cacheCapacity)
    : capacity_(std::max<std::size_t>(1, cacheCapacity)) {}

std::size_t PangoTextEngine::RequestHash::operator()(const ui::TextRequest& r) const {
    return hashRequest(r);
}

namespace {

std::size_t hashRequest(const ui::TextRequest& r) {
    std::size_t seed = 0;
    hashInto(seed, r.text);
    hashInto(seed, r.font.family);
    hashInto(seed, r.font.pointSize);
    hashInto(seed, r.font.weight);
    hashInto(seed, r.font.lineHeight);
    hashInto(seed, (r.font.italic ? 1 : 0) | (r.font.monospacedDigits ? 2 : 0) | (r.font.monospaced ? 4 : 0) |
                       (r.strikethrough ? 8 : 0) | (r.underline ? 16 : 0));
    hashInto(seed, r.maxWidth);
    hashInto(seed, r.lineLimit);
    hashInto(seed, static_cast<int>(r.alignment) * 8 + static_cast<int>(r.truncation));
    hashInto(seed, r.lineSpacing);
    hashInto(seed, r.kerning);
    return seed;
}

} // namespace

namespace {

/// The request with its width taken out: the key of the layouts that hold for a range of widths.
ui::TextRequest withoutWidth(ui::TextRequest request) {
    request.maxWidth = ui::infinity;
    return request;
}

} // namespace

ui::TextLayoutRef PangoTextEngine::sameLayoutAtOtherWidth(const ui::TextRequest& request) const {
    const auto found = widthClasses_.find(withoutWidth(request));
    if (found == widthClasses_.end())
        return nullptr;
    const ui::TextLayoutRef& known = found->second->second;
    const PangoTextData* data = pangoDataOf(*known);
    const int width = wrapWidth(request.maxWidth);
    if (!data || data->unwrappedWidth < 0 || (width >= 0 && width < data->unwrappedWidth))
        return nullptr;
    // The measurements and the Pango layout are shared; the request is the one asked.
    auto same = std::make_shared<ui::TextLayout>(*known);
    same->request = request;
    return same;
}

ui::TextLayoutRef PangoTextEngine::layout(const ui::TextRequest& request) {
    if (auto found = index_.find(request); found != index_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->second;
    }
    ui::TextLayoutRef result = sameLayoutAtOtherWidth(request);
    if (!result) {
        result = keptOrMeasured(request);
        // Kept for the next run: the layouts measured on their own (the others come from these).
        if (!settled_ && !keptPath_.empty())
            firstLayouts_.push_back(result);
    }
    entries_.emplace_front(request, result);
    index_.emplace(request, entries_.begin());
    if (const PangoTextData* data = pangoDataOf(*result); data && data->unwrappedWidth >= 0)
        widthClasses_.insert_or_assign(withoutWidth(request), entries_.begin());
    if (entries_.size() > capacity_)
        evictLeastRecentlyUsed();
    return result;
}

namespace {

ui::TextLayoutRef layoutFromKept(const KeptTextMeasurement& kept) {
    auto layout = std::make_shared<ui::TextLayout>();
    layout->request = kept.request;
    layout->size = kept.size;
    layout->firstBaseline = kept.firstBaseline;
    layout->lastBaseline = kept.lastBaseline;
    layout->lineCount = kept.lineCount;
    layout->truncated = kept.truncated;
    auto* data = new PangoTextData{nullptr, kept.offsetX, kept.offsetY, kept.unwrappedWidth, kept.request};
    layout->backendData = std::shared_ptr<PangoTextData>(data, PangoTextDataDeleter{});
    return layout;
}

KeptTextMeasurement keptFrom(const ui::TextLayout& layout, const PangoTextData& data) {
    return {layout.request,   layout.size,  layout.firstBaseline, layout.lastBaseline, layout.lineCount,
            layout.truncated, data.offsetX, data.offsetY,         data.unwrappedWidth};
}

} // namespace

ui::TextLayoutRef PangoTextEngine::keptOrMeasured(const ui::TextRequest& request) {
    if (!settled_) {
        if (const auto found = kept_.find(request); found != kept_.end()) {
            ui::TextLayoutRef layout = layoutFromKept(found->second);
            unchecked_.push_back(layout);
            return layout;
        }
    }
    // The fonts' thread may have laid this text out already (its layouts are read once it ended).
    if (!keptOfThisRun().entries.empty())
        return measuredByPango(request);
    return makePangoLayout(request);
}

void PangoTextEngine::useKeptMeasurements(std::vector<KeptTextMeasurement> kept, std::string path,
                                          std::string fingerprint) {
    kept_.clear();
    for (const KeptTextMeasurement& measurement : kept)
        kept_.insert_or_assign(measurement.request, measurement);
    keptAsRead_ = std::move(kept);
    keptPath_ = std::move(path);
    keptFingerprint_ = std::move(fingerprint);
    settled_ = false;
}

bool PangoTextEngine::settleMeasurements() {
    if (settled_)
        return false;
    settled_ = true;
    bool wrong = false;
    for (const ui::TextLayoutRef& layout : unchecked_) {
        PangoTextData* data = pangoDataOf(*layout);
        const ui::TextLayoutRef measured = completeKept(*data);
        if (!(keptFrom(*layout, *data) == keptFrom(*measured, *pangoDataOf(*measured))))
            wrong = true;
    }
    unchecked_.clear();
    kept_.clear();
    if (wrong) {
        // Whatever was measured from the kept values goes; the texts are measured anew.
        entries_.clear();
        index_.clear();
        widthClasses_.clear();
    }
    if (!keptPath_.empty())
        writeFirstMeasurements(wrong);
    firstLayouts_.clear();
    return wrong;
}

void PangoTextEngine::writeFirstMeasurements(bool keptWereWrong) {
    std::vector<KeptTextMeasurement> first;
    std::unordered_set<ui::TextRequest, RequestHash> seen;
    for (const ui::TextLayoutRef& measured : firstLayouts_) {
        if (!seen.insert(measured->request).second)
            continue;
        // After wrong kept measurements, the texts are measured anew (by the fonts' thread, mostly).
        const ui::TextLayoutRef layout = keptWereWrong ? measuredByPango(measured->request) : measured;
        if (const PangoTextData* data = pangoDataOf(*layout))
            first.push_back(keptFrom(*layout, *data));
    }
    std::unordered_map<ui::TextRequest, const KeptTextMeasurement*, RequestHash> read;
    for (const KeptTextMeasurement& measurement : keptAsRead_)
        read.emplace(measurement.request, &measurement);
    const bool unchanged =
        first.size() == read.size() && std::all_of(first.begin(), first.end(), [&](const auto& m) {
            const auto found = read.find(m.request);
            return found != read.end() && *found->second == m;
        });
    if (unchanged || first.empty())
        return;
    // Written once the frame being drawn is on the screen.
    dispatch::DispatchQueue::main().async(
        [path = keptPath_, fingerprint = keptFingerprint_, first = std::move(first)] {
            writeKeptTextMeasurements(path, fingerprint, first);
        });
}

void PangoTextEngine::evictLeastRecentlyUsed() {
    const auto last = std::prev(entries_.end());
    if (const auto found = widthClasses_.find(withoutWidth(last->first));
        found != widthClasses_.end() && found->second == last)
        widthClasses_.erase(found);
    index_.erase(last->first);
    entries_.erase(last);
}

ResolvedFont PangoTextEngine::resolveFont(const ui::FontDescriptor& font) const {
    FontDescriptionPtr description = fontDescription(font);
    PangoContext* context = sharedPangoContext();
    PangoFont* loaded =
        pango_font_map_load_font(pango_context_get_font_map(context), context, description.get());
    if (!loaded)
        return {};
    FontDescriptionPtr described(pango_font_describe(loaded));
    g_object_unref(loaded);
    const char* family = pango_font_description_get_family(described.get());
    return {family ? family : "", static_cast<int>(pango_font_description_get_weight(described.get())),
            pango_font_description_get_style(described.get()) != PANGO_STYLE_NORMAL};
}

std::vector<std::string> PangoTextEngine::fontFamiliesUsed(const ui::TextLayout& layout) const {
    std::vector<std::string> families;
    const PangoTextData* data = pangoTextData(layout);
    if (!data)
        return families;
    PangoLayoutIter* iter = pango_layout_get_iter(data->layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run)
            continue;
        FontDescriptionPtr described(pango_font_describe(run->item->analysis.font));
        const char* family = pango_font_description_get_family(described.get());
        if (family && std::find(families.begin(), families.end(), family) == families.end())
            families.emplace_back(family);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return families;
}

} // namespace backend
