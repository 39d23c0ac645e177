#pragma once

// The frame of every report request window: the toolbar with "&Visualiza", "&Imprime" and
// "&Sair", and a guard around the derived window's showPreview and Print handlers.
//
// A derived window supplies its showPreview and Print logic by overriding previewClicked and/or
// printClicked, or by setting the buttons' onClick in its constructor (one handler may serve
// both buttons: it receives the clicked button as Sender, also for menu commands). It must not
// change those two handlers after creation: handleCreate captures them once and installs the
// guard in their place. Create derived windows with createWindow<T>(...).
//
// The guard, for each showPreview or Print click: the focus leaves the field being edited first, so
// that field's exit handling runs before the command (a failure there stops the command); a
// click while another guarded command runs ends in a silent abort; a failing handler's error
// reaches the error display after the running flag has been cleared.

#include "framework/BaseWindow.h"
#include "framework/FlatButton.h"
#include "framework/NotifyEvent.h"

#include <functional>
#include <memory>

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
    // it to the routine set by setPreviewRoutine. Sender is not read.
    void showPreview(QObject* Sender, reportengine::Report& report);

    // Attaches printMenu to the window: a right click opens it and its shortcuts work
    // wherever the focus is. The frame itself leaves it unattached.
    void attachPrintMenu();

    // The system print dialog with page-range selection, made on first use.
    QPrintDialog* printDialog();

    // Handlers bound in the window design.
    void handleCreate(QObject* Sender);
    virtual void previewClicked(QObject* Sender);
    virtual void printClicked(QObject* Sender);
    void closeClicked(QObject* Sender);
    void previewMenuTriggered(QObject* Sender);
    void printMenuTriggered(QObject* Sender);
    void closeMenuTriggered(QObject* Sender);
    // Opens printDialog; its outcome is not read. No control of the frame is bound to it.
    void printSetupClicked(QObject* Sender);
    // Closes the window. No control of the frame is bound to it.
    void closeToolClicked(QObject* Sender);

    FlatButton* previewButton;
    FlatButton* printButton;
    QWidget* commandSeparator;
    FlatButton* closeButton;

    QMenu* printMenu;
    QAction* previewAction;
    QAction* printAction;
    QAction* printMenuSeparator;
    QAction* closeAction;

protected:
    void prepareWindow() override;

private:
    void runGuardedPreview(QObject* Sender);
    void runGuardedPrint(QObject* Sender);
    void runGuarded(QObject* Sender, const NotifyEvent& handler);
    // Takes the focus off the window's current control, so its exit handling runs now, and
    // raises a failure of that handling.
    void flushFocus();

    FlatButton* makeToolButton(const QString& name, const QString& caption, const QString& hint);
    QAction* makeMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                          void (ReportRequestFrame::*handler)(QObject*));

    // A guarded command (showPreview or Print) is running.
    bool commandRunning_ = false;
    NotifyEvent previewHandler_;
    NotifyEvent printHandler_;

    // The dialog refers to the printer, so it goes first (members die in reverse order).
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> printDialog_;
};

// Replaces what showPreview does with the report (tests answer instead of opening the preview
// window); an empty routine restores the preview window. Returns the previous routine.
using PreviewRoutine = std::function<void(reportengine::Report& report)>;
PreviewRoutine setPreviewRoutine(PreviewRoutine routine);

} // namespace r10::framework
