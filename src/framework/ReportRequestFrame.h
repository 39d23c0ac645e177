#pragma once

// The frame of every report request window: the toolbar with "&Visualiza", "&Imprime" and
// "&Sair", the print menu with the same three commands, and a guard around the derived window's
// preview and print handlers.
//
// Each command is one QAction (previewAction, printAction, closeAction), shown by its toolbar
// button and by the print menu, and triggered alike by the button, its Alt accelerator, the menu
// entry and the menu's shortcut. A derived window supplies what preview and print do by
// overriding preview() and print(). Create derived windows with createWindow<T>(...).
//
// The guard, for each preview or print command: the focus leaves the field being edited first,
// so that field's exit handling runs before the command (a failure there stops the command); a
// command while another guarded command runs ends in a silent abort; a failing handler's error
// reaches the error display after the running flag has been cleared.

#include "framework/BaseWindow.h"
#include "framework/FlatButton.h"

#include <functional>
#include <memory>
#include <utility>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

class ReportRequestFrame : public BaseWindow {
    Q_OBJECT

public:
    explicit ReportRequestFrame(QWidget* parent = nullptr);
    ~ReportRequestFrame() override;

    // Shows `report` in a new preview window and returns when the user has closed it, or hands
    // it to the routine set by setPreviewRoutine.
    void showPreview(reportengine::Report& report);

    // Writes the report being previewed as a spreadsheet to the file named; throws on failure.
    using SpreadsheetExport = std::function<void(const QString& path)>;
    // Given by a window whose report has a spreadsheet form: the preview then offers it when
    // saving, beside the PDF. Empty (the default): PDF only.
    void setSpreadsheetExport(SpreadsheetExport exportRoutine) {
        spreadsheetExport_ = std::move(exportRoutine);
    }

    // Attaches printMenu to the window: a right click opens it and its shortcuts work
    // wherever the focus is. Until then the shortcuts are the menu's own, and the menu is never
    // shown: the frame leaves it unattached.
    void attachPrintMenu();

    // The system print dialog with page-range selection, made on first use.
    QPrintDialog* printDialog();

    QAction* previewAction;
    QAction* printAction;
    QAction* closeAction;

    FlatButton* previewButton;
    FlatButton* printButton;
    QWidget* commandSeparator;
    FlatButton* closeButton;

    QMenu* printMenu;
    QAction* printMenuSeparator;

protected:
    // What "&Visualiza" and "&Imprime" do, run through the guard; nothing here.
    virtual void preview() {}
    virtual void print() {}

private:
    void runGuarded(void (ReportRequestFrame::*command)());
    // Takes the focus off the window's current control, so its exit handling runs now, and
    // raises a failure of that handling.
    void flushFocus();

    FlatButton* makeToolButton(QAction* command);

    // A guarded command (preview or print) is running.
    bool commandRunning_ = false;
    SpreadsheetExport spreadsheetExport_;

    // The dialog refers to the printer, so it goes first (members die in reverse order).
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> printDialog_;
};

// Replaces what showPreview does with the report (tests answer instead of opening the preview
// window); an empty routine restores the preview window. Returns the previous routine.
using PreviewRoutine = std::function<void(reportengine::Report& report)>;
PreviewRoutine setPreviewRoutine(PreviewRoutine routine);

} // namespace r10::framework
