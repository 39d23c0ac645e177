#pragma once

#include "reportengine/PageModel.h"
#include "reportengine/PdfFontFace.h"
#include "reportengine/PdfResources.h"

#include <QByteArray>

#include <vector>

namespace r10::reportengine::pdf {

// Turns pages of the model into PDF content streams, drawn as renderPage draws them: text runs
// start at the x their alignment and measured width give, on the style's baseline; rectangles
// are filled and then framed, lines and frames use miter joins and square caps. The page is
// drawn in pixels of the reference resolution from its top-left corner (one transform at the
// start of the stream), as renderPage draws it.
// One writer per thread; it remembers the glyphs its pages used.
class PageContentWriter {
public:
    PageContentWriter(const PageModel& model, DocumentResources& resources);

    // The uncompressed content stream of `page`, valid until the next call. The text runs that
    // `pending` lists (item indexes, ascending: texts that wait for the page count) are left out
    // and the stream is cut where each would be drawn (cuts()), so that each text can be put
    // between the pieces once known (writeInsert); the pieces read as one stream.
    const QByteArray& write(const Page& page, const std::vector<std::size_t>& pending = {});

    // Where write() cut its stream, one per pending run: the offset into it and the fill
    // transparency in force there.
    struct Cut {
        qsizetype offset = 0;
        int fillAlpha = 255;
    };
    const std::vector<Cut>& cuts() const { return cuts_; }

    // A piece that draws the text runs of `insert` to go into a page's stream at `cut`; it keeps
    // the state of the stream around it (font, colours) as it was. Valid until the next call.
    const QByteArray& writeInsert(const Page& insert, const Cut& cut);

    // Per face: the glyphs of every page this writer wrote.
    const std::vector<GlyphUsage>& usage() const { return usage_; }

private:
    void text(const Page& page, const TextRun& run);
    void rect(const RectShape& shape);
    void line(const LineShape& shape);
    void image(const ImageShape& shape);

    void beginText();
    void endText();
    // Sets the colour (and its transparency) of filling or of stroking where it changes.
    void useColour(QRgb colour, bool stroke);
    void setStroke(const Pen& pen);
    void length(double mm);
    void point(double x, double y);

    // Forgets the graphics state: the next stream starts from the defaults.
    void resetState();

    double paperHeightMm_ = 0;
    DocumentResources& resources_;
    std::vector<const DocumentResources::StyleFont*>
        styles_; // the resources' styles, read lock-free
    std::vector<GlyphUsage> usage_;
    QByteArray out_;
    std::vector<Cut> cuts_;
    // Graphics state of the stream being written (-1: not set since the page began).
    struct ColourState {
        qint64 rgb = -1;
        int alpha = 255;
    };
    bool inText_ = false;
    int font_ = -1;
    ColourState fill_;
    ColourState stroke_;
    float lineWidth_ = -1;
};

} // namespace r10::reportengine::pdf
