/*
 * Measures text in millimetres and breaks it into lines. TextMeasurer hands out one FontMetricsMm
 * per distinct font, and wrapText and fitLine take their widths from it. Widths are sums of single
 * character advances, so the width of a line can be built up piece by piece and still agree with
 * measuring it whole. Lines come back as spans into the caller's text, not as copies, so that text
 * must outlive their use.
 */
#include "reportengine/TextMeasurer.h"

#include "reportengine/Units.h"

#include <QImage>

namespace r10::reportengine {

namespace {

// A 1x1 image at the reference resolution: the device every text is measured on.
const QImage& referenceDevice() {
    // Built on the first call and kept, because every font's metrics are created against it. The
    // resolution is stored as whole dots per metre: 1200 / 25.4 * 1000 rounds to 47244.
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kReferenceDpi / kMmPerInch * 1000.0);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return image;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Number of UTF-16 units of the character starting at `i` (2 for a surrogate pair).
qsizetype clusterLength(QStringView text, qsizetype i) {
    // The bound is tested before the next unit is read; a lone surrogate at the end of the text
    // counts as one unit.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

// The members are initialised in the order the class declares them: ascent_ and descent_ need
// metrics_ and mmPerPixel_ to come first.
FontMetricsMm::FontMetricsMm(const QFont& font)
    : font_(font), metrics_(font, &referenceDevice()), mmPerPixel_(kMmPerInch / kReferenceDpi),
      ascent_(metrics_.ascent() * mmPerPixel_), descent_(metrics_.descent() * mmPerPixel_) {
    for (int c = 0; c < 256; ++c)
        latin1_[c] = metrics_.horizontalAdvance(QChar(c)) * mmPerPixel_;
}

// Const for the caller, yet it fills others_ on a miss, so threads sharing one instance would need
// a lock.
double FontMetricsMm::advance(char16_t c) const {
    if (c < 256)
        return latin1_[c];
    auto it = others_.constFind(c);
    if (it != others_.constEnd())
        return *it;
    const double w = metrics_.horizontalAdvance(QChar(c)) * mmPerPixel_;
    others_.insert(c, w);
    return w;
}

// A surrogate pair does not fit the char16_t key of the cache and is measured anew on each call.
double FontMetricsMm::advance(QStringView cluster) const {
    if (cluster.size() == 1)
        return advance(cluster[0].unicode());
    return metrics_.horizontalAdvance(cluster.toString()) * mmPerPixel_;
}

// Adds advances without kerning, which is what lets the wrapping code add word and gap widths.
double FontMetricsMm::width(QStringView text) const {
    double total = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = clusterLength(text, i);
        total += n == 1 ? advance(text[i].unicode()) : advance(text.mid(i, n));
        i += n;
    }
    return total;
}

TextMeasurer::TextMeasurer() = default;
TextMeasurer::~TextMeasurer() = default;

// Must hash no field that Key's equality ignores, or equal fonts would land in different entries.
std::size_t TextMeasurer::KeyHash::operator()(const Key& key) const {
    return qHashMulti(0, key.family, key.sizePt, key.bold, key.italic);
}

// The reference stays valid while the measurer lives: entries are never removed, and a rehash does
// not move the metrics.
const FontMetricsMm& TextMeasurer::metrics(const Font& font) {
    const Key key{font.family, font.sizePt, font.bold, font.italic};
    auto it = cache_.find(key);
    if (it == cache_.end())
        it = cache_.emplace(key, std::make_unique<FontMetricsMm>(toQFont(font))).first;
    return *it->second;
}

namespace {

// Cuts a word that is wider than the line: as many characters as fit, at least one.
LineSpan cutWord(QStringView text, qsizetype start, qsizetype end, double maxWidthMm,
                 const FontMetricsMm& metrics) {
    LineSpan line{start, 0, 0};
    qsizetype k = start;
    while (k < end) {
        const qsizetype n = clusterLength(text, k);
        const double w = metrics.width(text.mid(k, n));
        // The first character is taken even when it is too wide; otherwise wrapParagraph would cut
        // empty pieces for ever.
        if (k > start && line.widthMm + w > maxWidthMm + kLengthEpsilonMm)
            break;
        line.widthMm += w;
        k += n;
    }
    line.length = k - start;
    return line;
}

void wrapParagraph(QStringView text, qsizetype begin, qsizetype end, double maxWidthMm,
                   const FontMetricsMm& metrics, std::vector<LineSpan>& lines) {
    const std::size_t linesBefore = lines.size();
    qsizetype i = begin;
    qsizetype lineStart = -1;
    qsizetype lineEnd = -1;
    double lineWidth = 0;
    while (true) {
        qsizetype wordStart = i;
        while (wordStart < end && isBlank(text[wordStart]))
            ++wordStart;
        if (wordStart >= end)
            break;
        qsizetype wordEnd = wordStart;
        while (wordEnd < end && !isBlank(text[wordEnd]))
            ++wordEnd;
        const double wordWidth = metrics.width(text.mid(wordStart, wordEnd - wordStart));
        // A negative lineStart means that no line is open, so the blanks skipped before this word
        // are dropped.
        if (lineStart < 0) {
            if (wordWidth <= maxWidthMm + kLengthEpsilonMm) {
                lineStart = wordStart;
                lineEnd = wordEnd;
                lineWidth = wordWidth;
                i = wordEnd;
            } else {
                // The rest of the word is read again as a new word. With a width of 10 and 25
                // letters of 1 mm, two pieces of 10 are pushed and the last 5 open a line that
                // following words may join.
                const LineSpan piece = cutWord(text, wordStart, wordEnd, maxWidthMm, metrics);
                lines.push_back(piece);
                i = piece.start + piece.length;
            }
            continue;
        }
        const double gapWidth = metrics.width(text.mid(lineEnd, wordStart - lineEnd));
        if (lineWidth + gapWidth + wordWidth <= maxWidthMm + kLengthEpsilonMm) {
            lineEnd = wordEnd;
            lineWidth += gapWidth + wordWidth;
            i = wordEnd;
            continue;
        }
        lines.push_back({lineStart, lineEnd - lineStart, lineWidth});
        lineStart = -1;
        // The word that did not fit is read again, now with no line open.
        i = wordStart;
    }
    if (lineStart >= 0)
        lines.push_back({lineStart, lineEnd - lineStart, lineWidth});
    // A paragraph that is empty or all blanks still takes up one line.
    if (lines.size() == linesBefore)
        lines.push_back({begin, 0, 0});
}

} // namespace

std::vector<LineSpan> wrapText(QStringView text, double maxWidthMm, const FontMetricsMm& metrics) {
    std::vector<LineSpan> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        const bool last = end < 0;
        if (last)
            end = text.size();
        qsizetype paragraphEnd = end;
        // Drops the carriage return of a CR LF ending, so that it is not measured as text.
        if (paragraphEnd > pos && text[paragraphEnd - 1] == u'\r')
            --paragraphEnd;
        wrapParagraph(text, pos, paragraphEnd, maxWidthMm, metrics, lines);
        if (last)
            break;
        // After a final line feed pos equals the size and the loop ends: "a\n" gives one line,
        // "a\n\nb" gives three.
        pos = end + 1;
    }
    return lines;
}

LineSpan fitLine(QStringView text, double maxWidthMm, const FontMetricsMm& metrics) {
    LineSpan line{0, 0, 0};
    qsizetype k = 0;
    while (k < text.size()) {
        const qsizetype n = clusterLength(text, k);
        const double w = metrics.width(text.mid(k, n));
        // Unlike cutWord, this may return an empty span when even the first character is too wide.
        if (line.widthMm + w > maxWidthMm + kLengthEpsilonMm)
            break;
        line.widthMm += w;
        k += n;
    }
    line.length = k;
    return line;
}

} // namespace r10::reportengine
