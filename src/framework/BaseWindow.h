#pragma once

// The base of the module's data and report-request windows: a fixed-size window centred on the
// screen with a white toolbar strip across the top, Enter moving to the next field everywhere
// but in data grids, and the routines that set how a dataset's fields are written back.
//
// Derived windows put their command buttons on ToolBar1 (AddToolBarItem) and their own controls
// directly on the window, positioned in client coordinates below Panel_ToolBar (37 pixels).
// Create windows with CreateForm<T>(...) so the creation handling runs once the whole window,
// the derived class included, is built.

#include "framework/ProviderFlags.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <utility>

class QHBoxLayout;

namespace r10::framework {

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT

public:
    explicit TCF_Global_Form7(QWidget* parent = nullptr);
    ~TCF_Global_Form7() override;

    // Runs the creation handling (DoCreate) the first time it is called; later calls do nothing.
    // CreateForm calls it; showing a window that was not created through it calls it too.
    void AfterConstruction();

    // Key-press handler of the window, which sees every typed character (KeyCharacter.h)
    // before the focused control does. Enter (13) moves the focus to the next control in tab
    // order, as Tab would and wrapping at the end, and is swallowed; in a data grid (a
    // QTableView) it selects the next column instead, wrapping to the first, and the grid still
    // receives it. A derived window may override it; setting Key to the null character
    // swallows the key, another character is typed in its place.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // For each name, in order: the field's update flags become exactly `Flags` and its
    // Required mark is cleared. A name the dataset does not have raises the dataset's error;
    // the fields named before it keep their new flags.
    static void SetFlagField(ProviderFlagFields& DataSet, const QStringList& Field,
                             TProviderFlags Flags);
    // Marks the fields named in `Keys` (exact, case-sensitive names) as the key for writing
    // changes back: they get exactly pfInUpdate, pfInWhere and pfInKey; every other field loses
    // pfInWhere. An empty list changes nothing; unknown names mark nothing.
    static void SetFlagKey(ProviderFlagFields& DataSet, const QStringList& Keys);

    // Client area size; the user cannot resize the window.
    void SetClientSize(int width, int height);

protected:
    // The window's creation handling; empty here.
    virtual void DoCreate() {}

    // Appends `item` to ToolBar1, after what is already there.
    void AddToolBarItem(QWidget* item);
    // Appends an empty divider `width` pixels wide to ToolBar1.
    QWidget* AddToolBarSeparator(const QString& name, int width);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QWidget* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Template_Separator1;
    QWidget* Panel_Separator_1;
    QWidget* Bevel_Panel;

private:
    void LayOutToolBarStrip();
    void CentreOnScreen();

    QHBoxLayout* toolBarLayout_;
    bool created_ = false;
    bool centred_ = false;
    // A replaced character is being handed to the focused control.
    bool redelivering_ = false;
};

// Builds a window of class Form and runs its creation handling. The caller owns the window
// (or hands it to a Qt parent).
template <class Form, class... Args> std::unique_ptr<Form> CreateForm(Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->AfterConstruction();
    return form;
}

} // namespace r10::framework
