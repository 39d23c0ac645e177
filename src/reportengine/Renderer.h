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
// searchable), with `title` as the document title. Throws ReportError when the file cannot be
// written.
void writePdf(const PageModel& model, const QString& path, const QString& title);

// Prints the pages the printer's page ranges select (every page when none is set) on its paper,
// full page, with the model's title as the job name. Throws ReportError when printing cannot
// start.
void printPages(const PageModel& model, QPrinter& printer);

// One page as an image at `dpi` (96 is the usual screen size; 96 x zoom for a zoomed preview),
// on white.
QImage renderToImage(const PageModel& model, int pageIndex, double dpi);

} // namespace r10::reportengine
