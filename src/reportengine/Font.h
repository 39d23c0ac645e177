#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace r10::reportengine {

// A font as the report definition states it: family, size in points, bold, italic and colour.
// Windows family names print in the system's font of that name where it is installed (Windows),
// else in their metric-compatible Liberation family ("Arial" prints in Liberation Sans), so text
// widths match the original layouts.
struct Font {
    QString family = QStringLiteral("Arial");
    double sizePt = 10.0;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;

    friend bool operator==(const Font&, const Font&) = default;
};

// The installed family that prints `family`: "Arial" itself where it is installed, else
// "Liberation Sans" (registered from the module's own fonts when the system has neither: see
// ReportFonts.h); other names unchanged.
QString resolvedFamily(const QString& family);

// The QFont used both to measure and to draw `font`: resolved family, bold, italic, sized in
// whole pixels of the reference resolution (kReferenceDpi: 7 pt -> 117 px, within 0.01 mm of
// the em), without hinting, kerning or shaping of simple scripts, so that a text's width is the
// sum of its characters' advances. Draw it through a transform from reference pixels to the
// device (renderPage() does).
QFont toQFont(const Font& font);

} // namespace r10::reportengine
