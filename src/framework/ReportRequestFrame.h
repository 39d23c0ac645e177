#pragma once

// The frame of every report request window: the toolbar with "&Visualiza", "&Imprime" and
// "&Sair", and a guard around the derived window's Preview and Print handlers.
//
// A derived window supplies its Preview and Print logic by overriding B_VisualizaClick and/or
// B_ImprimeClick, or by setting the buttons' OnClick in its constructor (one handler may serve
// both buttons: it receives the clicked button as Sender, also for menu commands). It must not
// change those two handlers after creation: FormCreate captures them once and installs the
// guard in their place. Create derived windows with CreateForm<T>(...).
//
// The guard, for each Preview or Print click: the focus leaves the field being edited first, so
// that field's exit handling runs before the command (a failure there stops the command); a
// click while another guarded command runs ends in a silent abort; a failing handler's error
// reaches the error display after the running flag has been cleared.

#include "framework/FlatButton.h"
#include "framework/NotifyEvent.h"
#include "framework/BaseWindow.h"

#include <memory>

class QAction;
class QMenu;
class QPrintDialog;
class QPrinter;

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

class TCF_Print_Form7 : public TCF_Global_Form7 {
    Q_OBJECT

public:
    explicit TCF_Print_Form7(QWidget* parent = nullptr);
    ~TCF_Print_Form7() override;

    // Shows `Report` in a new preview window and returns when the user has closed it
    // (PreviewHook.h). Sender is not read.
    void Preview(QObject* Sender, reportengine::Report& Report);

    // Attaches Print_PopupMenu to the window: a right click opens it and its shortcuts work
    // wherever the focus is. The frame itself leaves it unattached.
    void AttachPrintPopupMenu();

    // The system print dialog with page-range selection, made on first use.
    QPrintDialog* PrintDialog1();

    // Handlers bound in the window design.
    void FormCreate(QObject* Sender);
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void Visualiza1Click(QObject* Sender);
    void Imprime1Click(QObject* Sender);
    void Sair1Click(QObject* Sender);
    // Opens PrintDialog1; its outcome is not read. No control of the frame is bound to it.
    void B_ConfiguraClick(QObject* Sender);
    // Closes the window. No control of the frame is bound to it.
    void ToolButton6Click(QObject* Sender);

    FlatButton* B_Visualiza;
    FlatButton* B_Imprime;
    QWidget* Template_Separator2;
    FlatButton* B_Sair;

    QMenu* Print_PopupMenu;
    QAction* Visualiza1;
    QAction* Imprime1;
    QAction* N2;
    QAction* Sair1;

protected:
    void DoCreate() override;

private:
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void ExecutaGuardado(QObject* Sender, const NotifyEvent& handler);
    // Takes the focus off the window's current control, so its exit handling runs now, and
    // raises a failure of that handling.
    void FlushFocus();

    FlatButton* MakeToolButton(const QString& name, const QString& caption, const QString& hint);
    QAction* MakeMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                          void (TCF_Print_Form7::*handler)(QObject*));

    // A guarded command (Preview or Print) is running.
    bool BotaoClicado = false;
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;

    // The dialog refers to the printer, so it goes first (members die in reverse order).
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> printDialog_;
};

} // namespace r10::framework
