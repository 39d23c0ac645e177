#pragma once

#include "reportengine/PageModel.h"

#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace r10::reportengine {

// The one drawing routine for every device: draws page `pageIndex` of `model` with the painter's
// origin at the paper's top-left corner and `pixelsPerMm` device pixels per millimetre. Fonts are
// sized in points, so the painter's device must report its true resolution (QPdfWriter, QPrinter
// and the images of renderToImage() do). Text is placed from the widths measured when the pages
// were laid out; nothing is measured or wrapped again here.
void renderPage(const PageModel& model, int pageIndex, QPainter& painter, double pixelsPerMm);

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
