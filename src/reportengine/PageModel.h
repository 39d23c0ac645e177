#pragma once

#include "reportengine/DocumentOutline.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace r10::reportengine {

// The generated report: pages of positioned primitives, every coordinate in millimetres from the
// top-left corner of the paper. Nothing here depends on a device; renderPage() draws a page on any
// QPainter. Fonts and colours of text are shared through a style table, texts live in one buffer
// per page and images are shared QImages, so memory grows with the pages and little else.

enum class HAlign : std::uint8_t { Left, Centre, Right };

// Font and colour of text runs, shared by every run that uses them.
struct TextStyle {
    QFont font;
    QRgb colour = 0xff000000;
    // Baseline below the top of a line, at the reference resolution.
    double ascentMm = 0;
    double lineHeightMm = 0;
};

// One line of text. `rect` is the line's box (the cell's width, one line high); the text starts
// at the left, the centre or the right of it by `align`, using its width measured at the
// reference resolution, so it sits in the same place on every device.
struct TextRun {
    QRectF rect;
    std::uint32_t textOffset = 0;
    std::uint32_t textLength = 0;
    float widthMm = 0;
    std::uint16_t style = 0;
    HAlign align = HAlign::Left;
};

// A pen for frames and lines; width 0 draws nothing.
struct Pen {
    QRgb colour = 0xff000000;
    float widthMm = 0;
};

struct RectShape {
    QRectF rect;
    Pen pen;
    QRgb fill = 0; // alpha 0: no fill
};

struct LineShape {
    QLineF line;
    Pen pen;
};

// An image and the part of it (in its pixels) that is drawn.
struct ImageSource {
    QRectF source;
    QImage image;
};

// The `source` part of an image drawn into `rect`, fitted (stretch, aspect ratio, centring, cut
// to its box) when the page was laid out. The image and its part are held apart so that an
// image, rare on a page, does not make every primitive of the page as large as itself.
struct ImageShape {
    QRectF rect;
    std::shared_ptr<const ImageSource> picture;
};

using Primitive = std::variant<TextRun, RectShape, LineShape, ImageShape>;

// One page: primitives in painting order and the characters of its text runs.
struct Page {
    std::vector<Primitive> items;
    QString text;

    QStringView textOf(const TextRun& run) const {
        return QStringView(text).mid(run.textOffset, run.textLength);
    }
};

class PageModel {
public:
    PageModel() = default;
    PageModel(QSizeF paperSizeMm, QString title);

    // Paper width and height in mm (A4 landscape: 297 x 210).
    QSizeF paperSizeMm() const { return paperSize_; }
    // Document title written into PDFs and used as the print job's name.
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // Subject and creator written into PDFs (empty: none, and the writer's own creator).
    const QString& subject() const { return subject_; }
    void setSubject(const QString& subject) { subject_ = subject; }
    const QString& creator() const { return creator_; }
    void setCreator(const QString& creator) { creator_ = creator; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    const Page& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    Page& page(int index) { return pages_.at(static_cast<std::size_t>(index)); }
    Page& addPage();

    const TextStyle& style(std::uint16_t index) const { return styles_.at(index); }
    int styleCount() const { return static_cast<int>(styles_.size()); }
    // Index of the style with this font and colour, added on first use.
    std::uint16_t internStyle(const QFont& font, QRgb colour, double ascentMm, double lineHeightMm);

    // The document's bookmarks, in page order (DocumentOutline.h).
    const DocumentOutline& outline() const { return outline_; }
    void addOutlineEntry(OutlineEntry entry) { outline_.push_back(std::move(entry)); }

    // Every text run of every page with its page index and text, in painting order (for searches
    // by tests and by callers that need the texts, e.g. to check a report's content).
    struct FoundText {
        int page;
        QString text;
        QRectF rect;
        const TextRun* run;
    };
    std::vector<FoundText> texts() const;

private:
    QSizeF paperSize_;
    QString title_;
    QString subject_;
    QString creator_;
    std::vector<Page> pages_;
    DocumentOutline outline_;
    std::vector<TextStyle> styles_;
    QHash<QString, std::uint16_t> styleIndex_;
};

} // namespace r10::reportengine
