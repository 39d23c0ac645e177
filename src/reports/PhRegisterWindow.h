#pragma once

// The request window of the pH register "R10 - Registro de pH em Meias Carcaças": the user picks
// the line, the slaughter date, the situation, optional destination, lot and chamber lists (typed
// one per line or picked in the multi-selection lookup dialog, F3 in the destination and lot
// memos), the signature and the two print options, then previews or prints the report.
//
// The window owns one PhRegisterReport on the connection it is given; "&Visualiza" and
// "&Imprime" both run the data preparation through the frame's guard, then the preview window or
// the print dialog and the printer.
// A failure (a lot line that is no number, a database fault) shows the error box and leaves
// every field as typed; a lot or chamber line that is no number puts the focus on its memo, with
// the line selected. The next request starts afresh.
//
// The navy labels beside the lookup buttons read "<Todas>" ("<Todos>" for lots) while their memo
// is empty, as they do when the window opens, and nothing otherwise; they are brought up to date
// when the memo loses the focus and after a lookup. printDateShown (the emission-date option of the
// report) follows the company of the chosen line: read when the window shows and whenever the
// chosen line changes.
//
// Create it with framework::createWindow<PhRegisterWindow>(connection, owner).

#include "framework/ReportRequestFrame.h"
#include "reports/PhRegisterRequest.h"

#include <QList>
#include <QPointer>

#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace r10::db {
class Connection;
}

namespace r10::framework {
class DateEdit;
class DatasetComboBox;
class LineListEdit;
} // namespace r10::framework

namespace r10::reports {

class PhRegisterReport;

class PhRegisterWindow : public framework::ReportRequestFrame {
    Q_OBJECT

public:
    // Item indexes of situationGroup, as the report's SITUACAO parameter counts them.
    enum Situation { Conforming = 0, NonConforming = 1, AllSituations = 2 };

    static const QString kTitle;
    // The warning of the lot lookup without a slaughter date.
    static const QString kAskSlaughterDate;

    explicit PhRegisterWindow(db::Connection& connection, QWidget* owner = nullptr);
    ~PhRegisterWindow() override;

    // The request as the controls hold it now.
    PhRegisterRequest currentRequest() const;
    PhRegisterReport& registerReport() { return *phReport_; }

    // What the window does when it shows, when the line list closes up, on each lookup command
    // and when the focus leaves a memo.
    void handleShow();
    void lineBoxClosedUp();
    void lookUpDestinations();
    void lookUpLots();
    void lookUpChambers();
    void destinationsLeft();
    void lotsLeft();
    void chambersLeft();

    // The lookup commands: the magnifier buttons beside the memos, and F3 in the destination and
    // lot memos.
    QAction* destinationLookupAction;
    QAction* lotLookupAction;
    QAction* chamberLookupAction;

    QLabel* lineLabel;
    framework::DatasetComboBox* lineBox;
    QLabel* slaughterDateLabel;
    framework::DateEdit* slaughterDateEdit;
    QLabel* destinationsLabel;
    framework::LineListEdit* destinationsEdit;
    framework::FlatButton* destinationLookupButton;
    QLabel* destinationsHint;
    QLabel* lotsLabel;
    framework::LineListEdit* lotsEdit;
    framework::FlatButton* lotLookupButton;
    QLabel* lotsHint;
    QLabel* chambersLabel;
    framework::LineListEdit* chambersEdit;
    framework::FlatButton* chamberLookupButton;
    QLabel* chambersHint;
    QGroupBox* situationGroup;
    QButtonGroup* situationButtons;
    QLabel* signatureLabel;
    QFrame* signatureGroup; // a radio group without a border
    QButtonGroup* signatureButtons;
    QCheckBox* signaturesLastPageBox;
    QCheckBox* collectionDatesBox;

protected:
    void showEvent(QShowEvent* event) override;
    void preview() override;
    void print() override;

private:
    void buildControls();
    // The company code of the chosen line as text, as the lookups write it into their statement.
    QString lineCompanyText() const;
    double lineCompany() const;
    // The memo's lines that hold something as 32-bit integers, in memo order. A line that is no
    // integer fails with the conversion error, and the memo takes the focus with that line
    // selected, for the user to mend it.
    QList<qint32> numberLines(framework::LineListEdit& memo);
    // Refills the in-list `key` from the memo's lines that hold something (untrimmed): as text
    // or as 32-bit integers (a line that is no integer fails as numberLines does, and the list
    // stays as it was).
    void fillFilterKey(qint32 key, framework::LineListEdit& memo, bool asNumbers);
    // Runs the multi-selection lookup over `sql` centred over this window; appends what the user
    // picked to `memo`, gives it the focus and runs `exit`. Nothing changes when the user
    // cancels.
    void runLookup(const QString& sql, framework::LineListEdit& memo,
                   void (PhRegisterWindow::*exit)());
    void updateHint(const framework::LineListEdit& memo, QLabel& hint, const QString& whenEmpty);
    // Prepares the report's data for the request on screen; false (after saying so) when
    // nothing matches.
    bool prepareReport();
    void printReport();

    db::Connection& connection_;
    std::unique_ptr<PhRegisterReport> phReport_;
};

// The request window the host opened last, while it exists.
PhRegisterWindow* phRegisterWindow();
void setPhRegisterWindow(PhRegisterWindow* window);

} // namespace r10::reports
