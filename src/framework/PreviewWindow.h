#pragma once

// The preview window: a maximised window showing a generated report's pages, with exit and
// print on the toolbar, page navigation around a page box, a zoom list and a status strip.
//
// Execute(report) shows it modally and returns when the user closes it. The report's pages are
// generated once per showing, on the first entry into the page box (which has the focus first).
// The page box follows the page on view; Enter in it goes to the typed page without leaving it,
// and its arrow, Page Up/Down, Home and End keys scroll the page (Ctrl+Home / Ctrl+End: first /
// last page). The pop-up menu's shortcuts work wherever the focus is: Ctrl+P prints, Ctrl+G
// goes to the page box, Ctrl+Z to the zoom list, Ctrl+S saves as PDF, Esc closes.
//
// A page number the box cannot hold as a 32-bit integer fails with an invalid integer message
// and leaves the page on view; a number below 1 or past the last page shows the first or last.

#include "framework/FlatButton.h"
#include "framework/PageViewer.h"
#include "framework/NumberEdit.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QStyle>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

class TCF_Preview7 : public QDialog {
    Q_OBJECT

public:
    // Zoom list items, in this order.
    static const QStringList& ZoomItems();

    explicit TCF_Preview7(QWidget* parent = nullptr);
    ~TCF_Preview7() override;

    // Gives the report to the viewer, shows the window maximised and modal, and returns when it
    // closes. Called once per window; the report must outlive the call.
    void Execute(reportengine::Report& Report);

    // Handlers bound in the window design.
    void FormShow(QObject* Sender);
    void NumEdit1Enter(QObject* Sender);
    void NumEdit1Exit(QObject* Sender);
    void NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(QObject* Sender);
    void ppViewer1StatusChange(QObject* Sender);
    void AdrockComboBox1Change(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    void SpeedButton5Click(QObject* Sender);
    void SpeedButton6Click(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void B_SalvaPDFClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void SalvaPDF1Click(QObject* Sender);
    void Irparapgina1Click(QObject* Sender);
    void Zoom1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);

    // Asks for the PDF file's name (the suggestion is the report's title); empty cancels.
    using SaveFileNameRoutine = std::function<QString(QWidget* parent, const QString& suggested)>;
    // Replaces the save dialog (tests answer instead of opening it); empty restores the system
    // dialog. Returns the previous routine.
    static SaveFileNameRoutine SetSaveFileNameRoutine(SaveFileNameRoutine routine);

    // True once the report has been generated into the viewer since the window was shown.
    bool IsExecuted() const { return Executed; }

    QWidget* ToolBar1;
    FlatButton* B_Sair;
    FlatButton* B_Imprime;
    FlatButton* B_SalvaPDF;
    QFrame* ToolButton7;
    QFrame* Panel4;
    QFrame* Panel2;
    QLabel* Label2;
    FlatButton* SpeedButton3;
    FlatButton* SpeedButton4;
    TNumEdit* NumEdit1;
    FlatButton* SpeedButton5;
    FlatButton* SpeedButton6;
    QFrame* Panel3;
    QLabel* Label3;
    QComboBox* AdrockComboBox1;
    PageViewer* ppViewer1;
    QFrame* Panel1;
    QLabel* L_Status;

    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* N1;
    QAction* SalvaPDF1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* N3;
    QAction* Sair1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolBar();
    void BuildPopupMenu();
    FlatButton* MakeCommandButton(const QString& name, const QString& caption, const QString& hint,
                                  void (TCF_Preview7::*handler)(QObject*));
    FlatButton* MakePageButton(QWidget* parent, const QString& name, int left, const QString& hint,
                               QStyle::StandardPixmap icon,
                               void (TCF_Preview7::*handler)(QObject*));
    QAction* MakeMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                          void (TCF_Preview7::*handler)(QObject*));
    // The page box's value as a 32-bit page number; throws the invalid integer error.
    int PageBoxNumber() const;
    void ScrollVertically(int position);

    bool Executed = false;
};

// The preview window Preview of the request frame is showing now, if any.
extern QPointer<TCF_Preview7> CF_Preview7;

// Installs the routine the request frame's Preview calls (PreviewHook.h): it creates a preview
// window owned by the application, keeps it in CF_Preview7, runs Execute and releases the
// window. Linking this window into a program installs it too.
void InstallPreviewWindow();

} // namespace r10::framework
