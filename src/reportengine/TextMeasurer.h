#pragma once

#include "reportengine/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace r10::reportengine {

// Metrics of one font measured at the fixed reference resolution, in millimetres. Every layout
// decision (line breaks, cell heights, page breaks) is taken from these numbers only, so a report
// breaks identically whether it is then drawn on screen, on paper or into a PDF.
// Needs a QGuiApplication (the font database).
class FontMetricsMm {
public:
    explicit FontMetricsMm(const QFont& font);

    const QFont& font() const { return font_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    // Distance between the tops of two consecutive lines.
    double lineHeight() const { return ascent_ + descent_; }

    double width(QStringView text) const;

private:
    double advance(char16_t c) const;
    double advance(QStringView cluster) const;

    QFont font_;
    QFontMetricsF metrics_;
    double mmPerPixel_;
    double ascent_;
    double descent_;
    std::array<double, 256> latin1_{};
    mutable QHash<char16_t, double> others_;
};

// Caches the metrics of each distinct font (family, size, bold, italic; colour plays no part).
class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;

    const FontMetricsMm& metrics(const Font& font);

    // What tells two fonts apart for measuring (the colour does not).
    struct Key {
        QString family;
        double sizePt;
        bool bold;
        bool italic;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

private:
    std::unordered_map<Key, std::unique_ptr<FontMetricsMm>, KeyHash> cache_;
};

// A line of text: a span of the source text and its width in mm.
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    double widthMm = 0;
};

// Breaks `text` into lines no wider than `maxWidthMm`: at blanks where it can, inside a word that
// is wider than the whole line (so every line fits and no text is lost), and at line feeds. Blanks
// at a break are dropped. Empty text gives no line; an empty paragraph gives an empty line.
std::vector<LineSpan> wrapText(QStringView text, double maxWidthMm, const FontMetricsMm& metrics);

// The longest beginning of `text` (one line, no wrapping) that fits in `maxWidthMm`.
LineSpan fitLine(QStringView text, double maxWidthMm, const FontMetricsMm& metrics);

} // namespace r10::reportengine
