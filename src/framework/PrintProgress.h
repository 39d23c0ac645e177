#pragma once

// What Imprime shows between the click and the printer: a window that says which page is being
// made ("Gerando página 12") and, once the print dialog has been answered, which page goes to
// the printer ("Imprimindo página 3 de 40"), with a Cancelar button (and Esc) that stops either
// at once. Nothing is printed after a cancel; a run that is cancelled while its pages are made
// leaves no pages behind.
//
// The pages are made on the window's thread, as in the preview: the run lets the window handle
// its events every few milliseconds, so the button answers while the report goes on. The window
// is modal to the application while it is up, and only appears once the run has taken a moment,
// so a short report does not flash it.

#include "reportengine/Generator.h"
#include "reportengine/PageModel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QProgressDialog;
class QWidget;

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

class PrintProgress {
public:
    // `owner` is the window Imprime was clicked in: the progress window opens over it, with its
    // title.
    explicit PrintProgress(QWidget* owner);
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // Runs `generate` (which calls generatePages with the options it is given) with the progress
    // texts of `report`. Returns the pages, or nullopt when the user cancelled. Errors of the run
    // pass through.
    std::optional<reportengine::PageModel>
    generate(const reportengine::Report& report,
             const std::function<reportengine::PageModel(const reportengine::GenerateOptions&)>&
                 generate);

    // Prints `pages` on `printer` as reportengine::printPages does, page by page under the
    // progress window. Returns false when the user cancelled (the printer's job is aborted).
    bool print(const reportengine::PageModel& pages, QPrinter& printer);

    // How long the run waits before the window appears (tests set 0 to see it at once).
    static void setShowDelayMs(int milliseconds);

private:
    struct Cancelled {};

    // Puts `text` on the window (shown once the delay has passed), handles the window's events
    // at most every few milliseconds and throws Cancelled once the user has cancelled.
    void step(const QString& text, bool now = false);

    QPointer<QWidget> owner_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
};

} // namespace r10::framework
