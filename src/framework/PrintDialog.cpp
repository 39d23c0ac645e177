/*
 * Keeps one program-wide dialog routine that callers can swap, and falls back to Qt's print dialog
 * while it is empty.
 */
#include "framework/PrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace r10::framework {

namespace {

// Built on first use, so it is ready even during static initialisation.
PrintDialogRoutine& printDialogRoutine() {
    static PrintDialogRoutine routine;
    return routine;
}

bool SystemPrintDialog(QPrinter& printer, QWidget* parent, int pageCount) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // A pageCount of 12 limits the range to 1 to 12.
    dialog.setMinMax(1, pageCount);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PrintDialogRoutine SetPrintDialogRoutine(PrintDialogRoutine routine) {
    // Passing the returned routine back in undoes the replacement; nested replacements must be
    // undone in reverse order.
    return std::exchange(printDialogRoutine(), std::move(routine));
}

bool ExecutePrintDialog(QPrinter& printer, QWidget* parent, int pageCount) {
    // A copy: the routine may replace itself while it runs.
    const PrintDialogRoutine replaced = printDialogRoutine();
    return replaced ? replaced(printer, parent, pageCount)
                    : SystemPrintDialog(printer, parent, pageCount);
}

} // namespace r10::framework
