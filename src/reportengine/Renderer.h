#pragma once

#include "reportengine/Generator.h"
#include "reportengine/PageModel.h"

#include <QImage>
#include <QString>

#include <functional>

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

// Where writePdfWhileGenerating spent its time, in seconds.
struct StreamedPdfTimes {
    double generate = 0; // the run, writing the pages handed over meanwhile
    double afterRun = 0; // from the end of the run until the file was complete
    double workers = 0;  // building and compressing pages on the worker threads, together
};

// Writes the PDF of the pages `generate` makes (it runs generatePages with the options it is
// given) while it makes them: each final page is built and compressed on the other cores and
// written, and leaves the model; the page count's texts are written when the run ends. The file
// looks as writePdf writes it, with the model's title, and replaces `path` only once complete;
// a run that throws leaves no file. Returns the model `generate` returned, without its pages'
// content. Throws ReportError as writePdf does.
PageModel writePdfWhileGenerating(const QString& path, GenerateOptions options,
                                  const std::function<PageModel(const GenerateOptions&)>& generate,
                                  StreamedPdfTimes* times = nullptr);

// Prints the pages the printer's page ranges select (every page when none is set) on its paper,
// full page, with the model's title as the job name. Printing to a PDF file writes it as
// writePdf does. Throws ReportError when printing cannot start or the file cannot be written.
//
// `onPagePrinting`, when set, is called before each page goes to a printer with the number of
// pages already printed and the number the job prints; an exception it throws aborts the job
// (nothing more reaches the printer) and passes through. Not called when printing to a file.
using PagePrintingHook = std::function<void(int printed, int total)>;
void printPages(const PageModel& model, QPrinter& printer,
                const PagePrintingHook& onPagePrinting = {});

// One page as an image at `dpi` (96 is the usual screen size; 96 x zoom for a zoomed preview),
// on white.
QImage renderToImage(const PageModel& model, int pageIndex, double dpi);

// renderToImage saved as a PNG file, written as writePdf writes. Throws ReportError.
void writePng(const PageModel& model, int pageIndex, double dpi, const QString& path);

} // namespace r10::reportengine
