#pragma once

#include "reportengine/PageModel.h"
#include "reportengine/PdfFontFace.h"
#include "reportengine/TextMeasurer.h"

#include <QHash>
#include <QImage>
#include <QRect>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace r10::reportengine::pdf {

class FileWriter;

// What the pages of one PDF share through a single resource dictionary: a font per face of the
// model's text styles (/F0, /F1 ...), an image XObject per distinct image part (/Im0 ...) and a
// graphics state per transparency used (/Fa<alpha> for filling, /Sa<alpha> for stroking).
// Pages are built on several threads: image() and noteAlpha() may be called from any of them.
class DocumentResources {
public:
    DocumentResources() = default;

    // Takes in the text styles `model` gained since the last call, loading the face of each new
    // one. Call it on the thread that fills the model, before pages using them are built.
    // Throws ReportError for a face that cannot be embedded.
    void addStyles(const PageModel& model);

    // What a text style is drawn with. Entries never move once added.
    struct StyleFont {
        int face = 0;
        const FontFace* fontFace = nullptr;
        double sizePixels = 0; // the font size in pixels of the reference resolution
        QRgb colour = 0xff000000;
        double ascentMm = 0;
        std::unique_ptr<FontMetricsMm> metrics;
    };
    // Appends to `styles` the styles added since it was filled, so that a page-building thread
    // reads them without a lock. Safe from any thread.
    void catchUp(std::vector<const StyleFont*>& styles) const;
    // The advance of one character (a UTF-16 unit or a surrogate pair) in mm, exactly as the
    // layout measured it, so each glyph lands where the layout put it. Safe from any thread.
    double advanceMm(const StyleFont& style, QStringView character) const;
    const FontFace& face(int index) const;
    int faceCount() const;

    // The part of an image a page draws: the whole pixels that cover `source`, as /Im<index>.
    struct ImagePart {
        int index = -1; // -1: nothing to draw
        QRect pixels;
    };
    ImagePart image(const QImage& image, const QRectF& source);

    void noteAlpha(bool stroke, std::uint8_t alpha) {
        alphas_[std::size_t(stroke) * 256 + alpha].store(true, std::memory_order_relaxed);
    }

    // Once every page is built: writes the fonts (the glyphs `usage` marks), images and states,
    // and the resource dictionary as object `number`.
    void write(FileWriter& file, int number, const std::vector<GlyphUsage>& usage) const;

private:
    // Styles and faces grow while pages are built: added under the lock, read by other threads
    // through catchUp (deque elements stay where they are).
    mutable std::mutex stylesLock_;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::deque<StyleFont> styles_;
    QHash<QString, int> faceIndex_;
    // FontMetricsMm fills a cache for characters beyond Latin-1 on first use.
    mutable std::mutex metricsLock_;

    std::mutex imageLock_;
    std::map<std::pair<qint64, std::array<int, 4>>, int> imageIndex_;
    std::vector<QImage> images_;

    std::array<std::atomic<bool>, 512> alphas_{};
};

} // namespace r10::reportengine::pdf
