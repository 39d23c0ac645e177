#pragma once

// The preview window: a maximised window showing a generated report's pages, with exit and
// print on the toolbar, page navigation around a page box, a zoom list and a status strip.
//
// showReport(report) shows it modally and returns when the user closes it. The report's pages are
// generated once per showing, on the first entry into the page box (which has the focus first).
// The page box follows the page on view; Enter in it goes to the typed page without leaving it,
// and its arrow, Page Up/Down, Home and End keys scroll the page (Ctrl+Home / Ctrl+End: first /
// last page). The pop-up menu's shortcuts work wherever the focus is: Ctrl+P prints, Ctrl+G
// goes to the page box, Ctrl+Z to the zoom list, Ctrl+S saves as PDF, Ctrl+F opens the find bar,
// Esc closes. Print, save as PDF, find and close are one action each, shared by the toolbar
// button, the menu and the shortcut. F3 and Shift+F3 go to the next and previous match (opening
// the find bar when it is closed); Esc with the focus in the find bar closes only the bar, and the
// focus goes back to the page box. The openings button shows and hides the side panel of the
// document's outline (closed when the window opens), which turns to the place of an entry chosen.
// While the pages are being made, the first ones are on view and can be turned; print and save
// are disabled until the end, and closing stops the run and closes the window.
//
// A page number the box cannot hold as a 32-bit integer fails with an invalid integer message
// and leaves the page on view; a number below 1 or past the last page shows the first or last.

#include "framework/FindBar.h"
#include "framework/FlatButton.h"
#include "framework/NumberEdit.h"
#include "framework/OutlinePanel.h"
#include "framework/PageViewer.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

class PreviewWindow : public QDialog {
    Q_OBJECT

public:
    // Zoom list items, in this order.
    static const QStringList& zoomItems();

    explicit PreviewWindow(QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Gives the report to the viewer, shows the window maximised and modal, and returns when it
    // closes. Called once per window; the report must outlive the call.
    void showReport(reportengine::Report& Report);

    // What the window does when it shows, on the page box's events, on the viewer's signals
    // and on each command.
    void handleShow();
    void pageBoxEntered();
    void pageBoxLeft();
    // A key pressed in the page box, before the box handles it (it always does, afterwards).
    void pageBoxKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    void viewerPageChanged();
    void viewerStatusChanged();
    void zoomBoxChanged();
    void firstPageClicked();
    void previousPageClicked();
    void nextPageClicked();
    void lastPageClicked();
    void printTriggered();
    void savePdfTriggered();
    void goToPageTriggered();
    void zoomTriggered();
    void findTriggered();
    void findNextTriggered();
    void findPreviousTriggered();

    // Writes the report on view as a spreadsheet to the file named (throws on failure): the
    // report's own export, which the framework knows nothing of.
    using SpreadsheetExport = std::function<void(const QString& path)>;
    // Offers the spreadsheet beside the PDF when saving: a name ending in ".xlsx" (any case) is
    // written by `exportRoutine`, any other as PDF. Empty (the default): PDF only.
    void setSpreadsheetExport(SpreadsheetExport exportRoutine);
    // The save dialog's file types: "PDF (*.pdf)", then the spreadsheet's when it is offered.
    QStringList saveFileFilters() const;

    // Asks for the file's name (the suggestion is the report's title with ".pdf"), offering
    // saveFileFilters(); empty cancels.
    using SaveFileNameRoutine = std::function<QString(QWidget* parent, const QString& suggested)>;
    // Replaces the save dialog (tests answer instead of opening it); empty restores the system
    // dialog. Returns the previous routine.
    static SaveFileNameRoutine setSaveFileNameRoutine(SaveFileNameRoutine routine);

    // Closing while the pages are being made stops the run first.
    void done(int result) override;

    // True once the report has been generated into the viewer since the window was shown.
    bool isReportShown() const { return reportShown_; }

    QWidget* toolBar;
    FlatButton* closeButton;
    FlatButton* printButton;
    FlatButton* savePdfButton;
    FlatButton* outlineButton;
    QFrame* toolBarDivider;
    QFrame* navigationPanel;
    QFrame* pagingGroup;
    QLabel* pagingTitle;
    FlatButton* firstPageButton;
    FlatButton* previousPageButton;
    NumberEdit* pageBox;
    FlatButton* nextPageButton;
    FlatButton* lastPageButton;
    QFrame* zoomGroup;
    QLabel* zoomTitle;
    QComboBox* zoomBox;
    FlatButton* findButton;
    FindBar* findBar;
    OutlinePanel* outlinePanel;
    PageViewer* pageViewer;
    QFrame* statusPanel;
    QLabel* statusLabel;

    QMenu* popupMenu;
    QAction* printAction;
    QAction* savePdfSeparator;
    QAction* savePdfAction;
    QAction* goToPageAction;
    QAction* zoomAction;
    QAction* findAction;
    QAction* findNextAction;
    QAction* findPreviousAction;
    QAction* outlineAction;
    QAction* closeSeparator;
    QAction* closeAction;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void buildPopupMenu();
    void buildCommands();
    FlatButton* makeCommandButton(const QString& name, QAction* command);
    FlatButton* makePageButton(QWidget* parent, const QString& name, int left, const QString& hint,
                               QStyle::StandardPixmap icon, void (PreviewWindow::*handler)());
    QAction* makeMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                          void (PreviewWindow::*handler)());
    // The page box's value as a 32-bit page number; throws the invalid integer error.
    int pageBoxNumber() const;
    void scrollVertically(int position);

    bool reportShown_ = false;
    SpreadsheetExport spreadsheetExport_;
    // The result the window was closed with while the pages were being made.
    std::optional<int> closeRequested_;
};

// The preview window the request frame's showPreview is showing now, if any.
extern QPointer<PreviewWindow> currentPreviewWindow;

// Creates a preview window owned by `owner` (the request window that asks for it; it stays a
// window of its own), keeps it in currentPreviewWindow, runs showReport (modal, returning when
// the user closes it) and releases the window. `spreadsheet`, when given, is offered when saving
// (PreviewWindow::setSpreadsheetExport).
void previewReport(reportengine::Report& report, QWidget* owner,
                   PreviewWindow::SpreadsheetExport spreadsheet = {});

} // namespace r10::framework
