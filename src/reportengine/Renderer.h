#pragma once

#include "reportengine/PageModel.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace r10::reportengine {

// The one drawing routine for every device: draws page `pageIndex` of `model` with the painter's
// origin at the paper's top-left corner and `devicePixelsPerMm` device pixels per millimetre
// (the painter's own transform, if any, applies on top). Glyphs go exactly where the layout
// measured them, at any resolution; nothing is measured or wrapped again here.
void renderPage(const PageModel& model, int pageIndex, QPainter& painter, double devicePixelsPerMm);

// Writes every page into a PDF file of the model's paper size, fonts embedded (text stays
// searchable), with `title` as the document title and the model's subject and creator. The file
// replaces `path` only once it is complete; throws ReportError (the earlier file unchanged) when it
// cannot be written or the target is refused (see platform/SafeFileWriter.h).
void writePdf(const PageModel& model, const QString& path, const QString& title);

// Prints the pages the printer's page ranges select (every page when none is set) on its paper,
// full page, with the model's title as the job name. Printing to a PDF file writes it as
// writePdf does. Throws ReportError when printing cannot start or the file cannot be written.
void printPages(const PageModel& model, QPrinter& printer);

// One page as an image at `dpi` (96 is the usual screen size; 96 x zoom for a zoomed preview),
// on white.
QImage renderToImage(const PageModel& model, int pageIndex, double dpi);

// renderToImage saved as a PNG file, written as writePdf writes. Throws ReportError.
void writePng(const PageModel& model, int pageIndex, double dpi, const QString& path);

} // namespace r10::reportengine
