#pragma once

// The base of the module's data and report-request windows: a fixed-size window centred on the
// screen with a white toolbar strip across the top, Enter moving to the next field everywhere
// but in data grids, and the routines that set how a dataset's fields are written back.
//
// Derived windows put their command buttons on toolBar (addToolBarItem) and their own controls
// directly on the window, positioned in client coordinates below toolBarPanel (37 pixels).
// Create windows with createWindow<T>(...) so the creation handling runs once the whole window,
// the derived class included, is built.

#include "framework/ProviderFlags.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <utility>

class QHBoxLayout;

namespace r10::framework {

class BaseWindow : public QDialog {
    Q_OBJECT

public:
    explicit BaseWindow(QWidget* parent = nullptr);
    ~BaseWindow() override;

    // Runs the creation handling (prepareWindow) the first time it is called; later calls do
    // nothing. createWindow calls it; showing a window that was not created through it calls it
    // too.
    void finishConstruction();

    // Key-press handler of the window, which sees every typed character (KeyCharacter.h)
    // before the focused control does. Enter (13) moves the focus to the next control in tab
    // order, as Tab would and wrapping at the end, and is swallowed; in a data grid (a
    // QTableView) it selects the next column instead, wrapping to the first, and the grid still
    // receives it. A derived window may override it; setting Key to the null character
    // swallows the key, another character is typed in its place.
    virtual void windowKeyPress(QObject* Sender, QChar& Key);

    // For each name, in order: the field's update flags become exactly `Flags` and its
    // Required mark is cleared. A name the dataset does not have raises the dataset's error;
    // the fields named before it keep their new flags.
    static void setFieldFlags(ProviderFlagFields& DataSet, const QStringList& Field,
                              ProviderFlagSet Flags);
    // Marks the fields named in `Keys` (exact, case-sensitive names) as the key for writing
    // changes back: they get exactly pfInUpdate, pfInWhere and pfInKey; every other field loses
    // pfInWhere. An empty list changes nothing; unknown names mark nothing.
    static void setKeyFields(ProviderFlagFields& DataSet, const QStringList& Keys);

    // Client area size; the user cannot resize the window.
    void setClientSize(int width, int height);

    // Centres the whole window on its screen, as its first showing does (which then leaves it
    // where it is). Dialogs that belong to a window not yet shown open over this place.
    void centreOnScreen();

protected:
    // The window's creation handling; empty here.
    virtual void prepareWindow() {}

    // Appends `item` to toolBar, after what is already there.
    void addToolBarItem(QWidget* item);
    // Appends an empty divider `width` pixels wide to toolBar.
    QWidget* addToolBarSeparator(const QString& name, int width);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QWidget* toolBarPanel;
    QWidget* toolBarTopPanel;
    QWidget* toolBar;
    QWidget* toolBarEdge;
    QWidget* separatorPanel;
    QWidget* bevelPanel;

private:
    void layOutToolBarStrip();

    QHBoxLayout* toolBarLayout_;
    bool created_ = false;
    bool centred_ = false;
    // A replaced character is being handed to the focused control.
    bool redelivering_ = false;
};

// Builds a window of class Form and runs its creation handling. The caller owns the window
// (or hands it to a Qt parent).
template <class Form, class... Args> std::unique_ptr<Form> createWindow(Args&&... args) {
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->finishConstruction();
    return form;
}

} // namespace r10::framework
