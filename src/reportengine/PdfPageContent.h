#pragma once

#include "reportengine/PageModel.h"
#include "reportengine/PdfFontFace.h"

#include <QByteArray>

#include <vector>

namespace r10::reportengine::pdf {

class DocumentResources;

// Turns pages of the model into PDF content streams, drawn as renderPage draws them: text runs
// start at the x their alignment and measured width give, on the style's baseline; rectangles
// are filled and then framed, lines and frames use miter joins and square caps. The page is
// drawn in pixels of the reference resolution from its top-left corner (one transform at the
// start of the stream), as renderPage draws it.
// One writer per thread; it remembers the glyphs its pages used.
class PageContentWriter {
public:
    PageContentWriter(const PageModel& model, DocumentResources& resources);

    // The uncompressed content stream of page `index`, valid until the next call.
    const QByteArray& write(int index);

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

    const PageModel& model_;
    DocumentResources& resources_;
    std::vector<GlyphUsage> usage_;
    QByteArray out_;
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
