#pragma once
// Text layout with Pango and fontconfig. The system font is Inter; monospaced text uses DejaVu
// Sans Mono. Layouts are measured without hinted metrics, so a layout measured once in points
// draws identically at any scale factor. Main thread only.
#include "platform/backend/text/KeptTextMeasurements.h"
#include "platform/views/drawing/TextEngine.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace backend {

inline constexpr const char* systemFontFamily = "Inter";
inline constexpr const char* monospacedFontFamily = "DejaVu Sans Mono";

/// What the backend keeps in `ui::TextLayout::backendData`: the Pango layout and the offset
/// of its logical rectangle, so drawing at a layout's origin puts the text's box there.
struct PangoTextData {
    /// Owned: one reference. Null while the measurements are kept ones that the fonts have not
    /// been asked about yet; `pangoTextData` lays the text out then.
    PangoLayout* layout = nullptr;
    double offsetX = 0, offsetY = 0;
    /// In Pango units, the least wrap width at which the text lays out exactly as here, every
    /// wider one (and none) included: set when the text did not wrap and was not cut, -1 when a
    /// wider width could lay it out otherwise.
    int unwrappedWidth = -1;
    /// For kept measurements: the request they were measured for (a layout of another width may
    /// share them).
    ui::TextRequest keptRequest;
};

/// The size symbol glyphs are laid out at; they are drawn scaled to their own size (see the
/// renderer), so the symbol font is looked up at this one size.
inline constexpr double symbolLayoutPointSize = 13;

/// The Pango context every layout of the process is made in (fixed options, 1 unit = 1 point).
/// Waits for `prepareFontsInBackground` to finish when it runs.
PangoContext* sharedPangoContext();

/// Starts fontconfig (reading its configuration and caches) and loads the faces of the system
/// and symbol fonts that windows show first, on a thread of its own, so that this work overlaps
/// the window system's start-up instead of delaying the first layout. Call it once, early, on
/// the main thread; later calls do nothing. The first use of the shared context waits for it.
/// A program that starts it calls `finishFontPreparation` before `main` returns, whether or not
/// it laid out any text.
/// It also reads the measurements of the texts the last run's first window needed (when they were
/// made by the same text libraries, program and language), lays those texts out with Pango on
/// that thread (which loads their faces; without them it loads the first faces above), and gives
/// the measurements to the engine `HeadlessBackend::installTextEngine` makes (see
/// `PangoTextEngine::useKeptMeasurements`).
void prepareFontsInBackground();

/// The measurements `prepareFontsInBackground` read, and where to keep the next ones; empty when
/// it has not run.
struct KeptMeasurements {
    std::vector<KeptTextMeasurement> entries;
    std::string path, fingerprint;
    bool active = false;
};
const KeptMeasurements& keptMeasurementsOfThisRun();

/// Waits for `prepareFontsInBackground`'s thread to finish, when one runs. The text libraries
/// free their tables at exit, in handlers registered as they first use them (on that thread):
/// a thread still shaping text then would read freed memory, so the wait cannot be left to an
/// exit handler of our own, which would run after theirs.
void finishFontPreparation();

/// Lays out `request` without caching. The result's `backendData` holds a `PangoTextData`.
ui::TextLayoutRef makePangoLayout(const ui::TextRequest& request);

/// The Pango data of a layout made by this backend, or nullptr when it was made by another
/// engine (or has none); the check is by the owner's deleter type, so it is safe for any layout.
/// A layout given from kept measurements is laid out by Pango here, the first time.
const PangoTextData* pangoTextData(const ui::TextLayout& layout);

/// The font fontconfig picks for a descriptor, as Pango describes it.
struct ResolvedFont {
    std::string family;
    int weight = 400;
    bool italic = false;
};

/// Caches layouts by request, most recently used kept, and measures a text once for all the
/// widths it fits in: a request whose width is at or above the width of a layout of the same
/// text that did not wrap gets that layout's measurements and drawing (a layout engine proposes
/// the same label many widths, and draws it at yet another).
class PangoTextEngine final : public ui::TextEngine {
  public:
    explicit PangoTextEngine(std::size_t cacheCapacity = 1024);
    ui::TextLayoutRef layout(const ui::TextRequest& request) override;
    /// Caret geometry from Pango's own lines (wrapping included); layouts of another engine
    /// get the measured defaults.
    ui::Rect caretRect(const ui::TextLayout& layout, std::size_t offset) override;
    std::size_t offsetAtPoint(const ui::TextLayout& layout, ui::Point point) override;

    ResolvedFont resolveFont(const ui::FontDescriptor& font) const;
    /// Fonts actually used for the glyphs of a laid-out text, in order of first use.
    std::vector<std::string> fontFamiliesUsed(const ui::TextLayout& layout) const;

    /// Measures the texts of `kept` from those measurements, without Pango, until the engine is
    /// settled: the first window can be laid out while the fonts still load. Settling checks
    /// each against Pango and, when `path` is set, keeps the measurements of the texts measured
    /// on their own until then (the others are measured from these) for the next run: they are
    /// written to `path` from the main queue, unless they are the ones read.
    void useKeptMeasurements(std::vector<KeptTextMeasurement> kept, std::string path = {},
                             std::string fingerprint = {});
    bool settleMeasurements() override;

    std::size_t cacheSize() const { return entries_.size(); }
    std::size_t cacheCapacity() const { return capacity_; }

  private:
    struct RequestHash {
        std::size_t operator()(const ui::TextRequest& r) const;
    };
    using Entry = std::pair<ui::TextRequest, ui::TextLayoutRef>;

    /// A layout known for the request's text at a width it fits in, when the request's width
    /// is also one it fits in; null otherwise.
    ui::TextLayoutRef sameLayoutAtOtherWidth(const ui::TextRequest& request) const;
    void evictLeastRecentlyUsed();
    /// A layout from the kept measurements of `request`, or from Pango.
    ui::TextLayoutRef keptOrMeasured(const ui::TextRequest& request);
    void writeFirstMeasurements(bool keptWereWrong);

    std::size_t capacity_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<ui::TextRequest, std::list<Entry>::iterator, RequestHash> index_;
    /// Entries of layouts that hold for every width from their own up, by their request
    /// without its width (the latest such layout of each).
    std::unordered_map<ui::TextRequest, std::list<Entry>::iterator, RequestHash> widthClasses_;

    std::unordered_map<ui::TextRequest, KeptTextMeasurement, RequestHash> kept_;
    std::vector<KeptTextMeasurement> keptAsRead_;
    std::string keptPath_, keptFingerprint_;
    /// Layouts given from kept measurements, to be checked when the engine settles.
    std::vector<ui::TextLayoutRef> unchecked_;
    /// The layouts measured on their own before the engine settled, in order.
    std::vector<ui::TextLayoutRef> firstLayouts_;
    bool settled_ = false;
};

} // namespace backend
