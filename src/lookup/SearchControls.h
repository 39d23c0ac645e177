#pragma once

// The toolbar, search panel and menus that both lookup dialogs share, built as children of the
// dialog under the component names the dialogs use. This object wires the controls and turns
// the user's commands into four signals; the dialog decides what they do.
//
//  - "&OK", Enter outside the search box and the menu entry "OK": okRequested.
//  - "&Cancela", Esc and the menu entry "Cancela": cancelRequested.
//  - "&Localizar", F3 and the menu entry "&Localizar": searchRequested (also with an empty
//    search box; only the button follows the box's text).
//  - Enter in the search box and its menu entry "Localizar": searchFromBoxRequested.

#include "lookup/SearchCondition.h"

#include <QObject>

class QAction;
class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace r10::framework {
class FlatButton;
}

namespace r10::lookup {

class SearchControls : public QObject {
    Q_OBJECT

public:
    // Builds the controls as children of `dialog` and gives the dialog its context menu.
    explicit SearchControls(QDialog& dialog);

    QWidget* toolBar;
    framework::FlatButton* okButton;
    framework::FlatButton* cancelButton;
    framework::FlatButton* searchButton;
    QFrame* searchPanel;
    QComboBox* columnBox;   // search column
    QComboBox* operatorBox; // operator
    QLineEdit* searchBox;
    QRadioButton* upperCaseRadio;
    QRadioButton* lowerCaseRadio;
    QRadioButton* exactCaseRadio;
    QAction* searchAction;    // window menu "&Localizar" (F3)
    QAction* okAction;        // window menu "OK" (Enter)
    QAction* cancelAction;    // window menu "Cancela" (Esc)
    QAction* searchBoxAction; // search box menu "Localizar" (Enter)

    // The panel's grid: row 0 holds the lists and the search box in columns 0 to 2 and the case
    // modes in column 3; a dialog may put a row of its own under the lists (row 1, columns 0-2).
    QGridLayout* panelLayout() const { return panelLayout_; }

    CaseMode caseMode() const;
    // The condition for the chosen column, operator and case mode and the search box's text.
    // Throws std::invalid_argument when no operator is chosen.
    SearchCondition condition() const;

    // Offers the search (panel, button, F3 and the menu entry) or hides it.
    void setSearchOffered(bool offered);

    // Closes the dialog with OK as soon as its modal loop runs again. A search that runs while
    // the dialog is being shown comes before that loop, and a dialog closed then would leave
    // the loop waiting forever.
    void acceptSoon();

signals:
    void okRequested();
    void cancelRequested();
    void searchRequested();
    void searchFromBoxRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog& dialog_;
    QGridLayout* panelLayout_;
};

} // namespace r10::lookup
