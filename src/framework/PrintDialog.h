#pragma once

// The print dialog every print command of the module goes through: the system dialog with the
// printer and a page range, replaceable so that tests can set a printer up without a modal
// dialog.

#include <functional>

class QPrinter;
class QWidget;

namespace r10::framework {

// Asks the user where and what to print: the printer and the page range (from 1 to pageCount).
// Returns false when the user cancels.
using PrintDialogRoutine = std::function<bool(QPrinter& printer, QWidget* parent, int pageCount)>;

// Replaces the print dialog (tests set the printer up instead of opening a modal dialog); an
// empty routine restores the system print dialog. Returns the previous routine.
PrintDialogRoutine SetPrintDialogRoutine(PrintDialogRoutine routine);

// Runs the installed print dialog, or the system one.
bool ExecutePrintDialog(QPrinter& printer, QWidget* parent, int pageCount);

} // namespace r10::framework
