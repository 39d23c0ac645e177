#include "reportengine/PdfPageContent.h"

#include "reportengine/PdfResources.h"
#include "reportengine/PdfSyntax.h"
#include "reportengine/Units.h"

#include <algorithm>
#include <cmath>

namespace r10::reportengine::pdf {

namespace {

// The stream draws in pixels of the reference resolution, the unit fonts are sized and text is
// measured in.
constexpr double kPixelsPerMm = kReferenceDpi / kMmPerInch;

// `mm` in reference pixels, cut to the 1/64 pixel at or before it: where QPainter puts the
// origin of a text (glyph positions are 26.6 fixed-point numbers there).
double onGlyphGrid(double mm) {
    return std::floor(mm * kPixelsPerMm * 64) / 64;
}

// Writes a glyph position as QPainter's PDF writer gives it: nine significant digits, cut
// rather than rounded (trailing zeros left out: they read as the same number). Positions
// written as that writer writes them are read back by text extraction with the same rounding,
// so the extracted text is the same to the last column. Returns the end of what was written
// (at most 21 characters).
char* writeGlyphPosition(char* out, double value) {
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    auto whole = static_cast<std::uint32_t>(value);
    auto fraction = static_cast<std::int64_t>((value - whole) * 1000000000);
    if (fraction == 1000000000) {
        ++whole;
        fraction = 0;
    }
    std::int64_t place = 100000000;
    if (whole == 0) {
        *out++ = '0';
    } else {
        char digits[12];
        int count = 0;
        for (std::uint32_t w = whole; w > 0; w /= 10)
            digits[count++] = char('0' + w % 10);
        while (count > 0) {
            *out++ = digits[--count];
            place /= 10;
            fraction /= 10;
        }
    }
    if (fraction == 0)
        return out;
    *out++ = '.';
    for (; place > 0 && fraction % (place * 10) != 0; place /= 10)
        *out++ = char('0' + (fraction / place) % 10);
    return out;
}

} // namespace

PageContentWriter::PageContentWriter(const PageModel& model, DocumentResources& resources)
    : paperHeightMm_(model.paperSizeMm().height()), resources_(resources) {}

void PageContentWriter::length(double mm) {
    appendNumber(out_, mm * kPixelsPerMm, 4);
    out_.append(' ');
}

void PageContentWriter::point(double x, double y) {
    length(x);
    length(y);
}

void PageContentWriter::resetState() {
    inText_ = false;
    font_ = -1;
    fill_ = {};
    stroke_ = {};
    lineWidth_ = -1;
}

const QByteArray& PageContentWriter::write(const Page& page,
                                           const std::vector<std::size_t>& pending) {
    out_.resize(0); // keeps the buffer of the previous page
    cuts_.clear();
    resetState();
    // Reference pixels from the top-left corner: y grows downwards, as in the page model.
    const double k = kPointsPerInch / kReferenceDpi;
    out_.append("q ");
    appendNumber(out_, k, 9);
    out_.append(" 0 0 ");
    appendNumber(out_, -k, 9);
    out_.append(" 0 ");
    appendNumber(out_, pointsFromMm(paperHeightMm_), 9);
    out_.append(" cm 0 j 2 J\n");
    auto nextPending = pending.begin();
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const Primitive& item = page.items[i];
        if (nextPending != pending.end() && *nextPending == i) {
            // The insert opens its own text object inside a saved graphics state.
            endText();
            cuts_.push_back({out_.size(), fill_.alpha});
            ++nextPending;
            continue;
        }
        if (const auto* run = std::get_if<TextRun>(&item)) {
            text(page, *run);
            continue;
        }
        endText();
        if (const auto* shape = std::get_if<RectShape>(&item))
            rect(*shape);
        else if (const auto* segment = std::get_if<LineShape>(&item))
            line(*segment);
        else if (const auto* picture = std::get_if<ImageShape>(&item))
            image(*picture);
    }
    endText();
    out_.append("Q\n");
    return out_;
}

const QByteArray& PageContentWriter::writeInsert(const Page& insert, const Cut& cut) {
    out_.resize(0);
    resetState();
    fill_.alpha = cut.fillAlpha;
    out_.append("q\n");
    for (const Primitive& item : insert.items)
        if (const auto* run = std::get_if<TextRun>(&item))
            text(insert, *run);
    endText();
    out_.append("Q\n");
    return out_;
}

void PageContentWriter::beginText() {
    if (!inText_)
        out_.append("BT\n");
    inText_ = true;
}

void PageContentWriter::endText() {
    if (inText_)
        out_.append("ET\n");
    inText_ = false;
}

void PageContentWriter::useColour(QRgb colour, bool stroke) {
    ColourState& state = stroke ? stroke_ : fill_;
    const int alpha = qAlpha(colour);
    if (alpha != state.alpha) {
        resources_.noteAlpha(stroke, std::uint8_t(alpha));
        out_.append(stroke ? "/Sa" : "/Fa");
        appendInteger(out_, alpha);
        out_.append(" gs\n");
        state.alpha = alpha;
    }
    const qint64 rgb = colour & 0xFFFFFF;
    if (rgb == state.rgb)
        return;
    appendNumber(out_, qRed(colour) / 255.0, 3);
    out_.append(' ');
    appendNumber(out_, qGreen(colour) / 255.0, 3);
    out_.append(' ');
    appendNumber(out_, qBlue(colour) / 255.0, 3);
    out_.append(stroke ? " RG\n" : " rg\n");
    state.rgb = rgb;
}

void PageContentWriter::setStroke(const Pen& pen) {
    useColour(pen.colour, true);
    if (pen.widthMm != lineWidth_) {
        length(pen.widthMm);
        out_.append("w\n");
        lineWidth_ = pen.widthMm;
    }
}

void PageContentWriter::text(const Page& page, const TextRun& run) {
    if (run.textLength == 0)
        return;
    if (run.style >= styles_.size())
        resources_.catchUp(styles_);
    const DocumentResources::StyleFont& font = *styles_.at(run.style);
    const FontFace& face = *font.fontFace;
    if (usage_.size() <= std::size_t(font.face))
        usage_.resize(std::size_t(font.face) + 1);
    GlyphUsage& usage = usage_[std::size_t(font.face)];
    if (usage.glyphCount() == 0)
        usage = GlyphUsage(face.glyphCount());

    beginText();
    if (run.style != font_) {
        out_.append("/F");
        appendInteger(out_, font.face);
        out_.append(' ');
        appendNumber(out_, font.sizePixels, 4);
        out_.append(" Tf\n");
        font_ = run.style;
    }
    useColour(font.colour, false);
    double x = run.rect.left();
    if (run.align == HAlign::Right)
        x = run.rect.right() - run.widthMm;
    else if (run.align == HAlign::Centre)
        x = run.rect.left() + (run.rect.width() - run.widthMm) / 2;
    // Glyph by glyph, each moved on from the last by the advance the layout measured (not by the
    // rounded width of the font's widths array), so right-aligned text ends exactly where it was
    // measured to end. The text matrix turns the glyphs upright again in the downward units.
    out_.append("1 0 0 -1 0 0 Tm\n");
    double glyphX = onGlyphGrid(x);
    const double baseline = onGlyphGrid(run.rect.top() + font.ascentMm);
    double lastX = 0;
    double lastY = 0;
    const QStringView chars = page.textOf(run);
    for (qsizetype i = 0; i < chars.size();) {
        const qsizetype length =
            chars[i].isHighSurrogate() && i + 1 < chars.size() && chars[i + 1].isLowSurrogate() ? 2
                                                                                                : 1;
        const QStringView character = chars.mid(i, length);
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(chars[i], chars[i + 1])
                                       : char32_t(chars[i].unicode());
        i += length;
        const std::uint16_t gid = face.glyph(c);
        usage.note(gid, c);
        // One glyph: "dx dy Td(gid)Tj", the two bytes of its id escaped where strings need it.
        char line[64];
        char* end = writeGlyphPosition(line, glyphX - lastX);
        *end++ = ' ';
        end = writeGlyphPosition(end, lastY - baseline);
        end = std::copy_n(" Td(", 4, end);
        const char id[2] = {char(gid >> 8), char(gid & 0xFF)};
        end = writeLiteralStringBytes(end, id, 2);
        end = std::copy_n(")Tj\n", 4, end);
        out_.append(line, end - line);
        lastX = glyphX;
        lastY = baseline;
        // Measured advances are whole 1/64 pixels: the rounding only drops the mm conversion's
        // error.
        glyphX += std::round(resources_.advanceMm(font, character) * kPixelsPerMm * 64) / 64;
    }
}

void PageContentWriter::rect(const RectShape& shape) {
    const bool framed = shape.pen.widthMm > 0;
    const bool filled = qAlpha(shape.fill) != 0;
    if (!framed && !filled)
        return;
    if (filled)
        useColour(shape.fill, false);
    if (framed)
        setStroke(shape.pen);
    const QRectF& r = shape.rect;
    point(r.x(), r.y());
    point(r.width(), r.height());
    out_.append(framed && filled ? "re B\n" : framed ? "re S\n" : "re f\n");
}

void PageContentWriter::line(const LineShape& shape) {
    if (shape.pen.widthMm <= 0)
        return;
    setStroke(shape.pen);
    point(shape.line.x1(), shape.line.y1());
    out_.append("m ");
    point(shape.line.x2(), shape.line.y2());
    out_.append("l S\n");
}

void PageContentWriter::image(const ImageShape& shape) {
    const QRectF& source = shape.picture->source;
    if (source.width() <= 0 || source.height() <= 0)
        return;
    const DocumentResources::ImagePart part = resources_.image(shape.picture->image, source);
    if (part.index < 0)
        return;
    // The embedded whole pixels placed so that `source` fills the target, cut to the target
    // when they reach beyond `source`.
    const QRectF& target = shape.rect;
    const double sx = target.width() / source.width();
    const double sy = target.height() / source.height();
    const double x = target.x() + (part.pixels.x() - source.x()) * sx;
    const double y = target.y() + (part.pixels.y() - source.y()) * sy;
    const double w = part.pixels.width() * sx;
    const double h = part.pixels.height() * sy;
    out_.append("q\n");
    if (QRectF(part.pixels) != source) {
        point(target.x(), target.y());
        point(target.width(), target.height());
        out_.append("re W n\n");
    }
    // Image space runs upwards: its top row goes to the top of the target.
    length(w);
    out_.append("0 0 ");
    length(-h);
    point(x, y + h);
    out_.append("cm /Im");
    appendInteger(out_, part.index);
    out_.append(" Do\nQ\n");
}

} // namespace r10::reportengine::pdf
