#pragma once

// Helpers for the lookup dialog tests: one demo plant database for a whole suite and driving a
// modal dialog from inside its own loop.

#include "db/Dataset.h"
#include "db/Query.h"
#include "support/DemoSession.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace r10::test {

// One demo day and a connected data module shared by every test of a suite (the tests only
// read, and what they write into the session's IN-list they clear again).
class LookupDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = std::make_unique<DemoDatabase>(120);
        library_ = std::make_unique<ConnectedLibrary>(*database_);
    }
    static void TearDownTestSuite() {
        library_.reset();
        database_.reset();
    }
    static const DemoDatabase& database() { return *database_; }
    static db::Connection& connection() { return library_->connection(); }
    // The slaughter day of the demo database, as the report's lookups write it.
    static QString day() { return QStringLiteral("14/12/2026"); }

    // The first column of every row `sql` yields, as text: what a lookup should list.
    static QStringList column(const QString& sql) {
        db::Query query(connection(), {sql});
        QStringList result;
        for (const db::Row& row : query.open().rows)
            result.append(row.at(0).toString());
        return result;
    }

    // The texts of `field` over the rows a dialog shows, in grid order.
    static QStringList texts(const db::Dataset& rows, const QString& field) {
        QStringList result;
        const int index = rows.fieldByName(field).index();
        for (int row = 0; row < rows.recordCount(); ++row)
            result.append(rows.valueAt(row, index).toString());
        return result;
    }

private:
    static inline std::unique_ptr<DemoDatabase> database_;
    static inline std::unique_ptr<ConnectedLibrary> library_;
};

// Runs `open` (which shows `dialog` modally) and, once the dialog's loop runs, `steps`, unless
// the dialog has closed by itself by then. A dialog the steps leave open is a failure and is
// cancelled after a while, so a broken test cannot hang.
template <class Open>
auto runModal(QDialog& dialog, const std::function<void()>& steps, Open open) {
    QTimer stepsTimer;
    stepsTimer.setSingleShot(true);
    QObject::connect(&stepsTimer, &QTimer::timeout, [&] {
        if (dialog.isVisible())
            steps();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog was left open";
            dialog.reject();
        }
    });
    stepsTimer.start(0);
    watchdog.start(20000);
    return open();
}

// Answers every message box with OK as soon as it is shown and keeps its text and title.
class MessageBoxAnswer {
public:
    MessageBoxAnswer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                texts << box->text();
                titles << box->windowTitle();
                ++count;
                box->accept();
            }
        });
        timer_.start(10);
    }

    QString text; // the last box's
    QStringList texts;
    QStringList titles;
    int count = 0;

private:
    QTimer timer_;
};

} // namespace r10::test
