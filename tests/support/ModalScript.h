#pragma once

// Drives modal windows from inside their own event loops: a list of steps, each waiting for a
// given modal window to be the active one and then acting on it. Steps must not block: clicks
// that open another modal window are posted (click()), so the next step runs inside the nested
// loop. A step that never comes is a test failure after the time limit, and then every modal
// window still open is closed so the test cannot hang.
//
// Header-only; for test programs that link Qt Widgets (the module's windows, reached by object
// name and Qt's own classes, also across the shared library's boundary).

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace r10::test {

class ModalScript {
public:
    using Match = std::function<bool(QWidget* modal)>;
    using Action = std::function<void(QWidget* modal)>;

    explicit ModalScript(int timeLimitMs = 60000) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        QObject::connect(&limit_, &QTimer::timeout, [this] { GiveUp(); });
        poll_.start(15);
        limit_.setSingleShot(true);
        limit_.start(timeLimitMs);
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Adds a step that waits for the modal window named `objectName`.
    ModalScript& When(const QString& objectName, Action action) {
        return WhenMatched(
            objectName, [objectName](QWidget* modal) { return modal->objectName() == objectName; },
            std::move(action));
    }
    // Adds a step that waits for the modal window named `objectName` once `ready` holds for it
    // (the window is active again as soon as a dialog it opened closes, before the code that
    // opened the dialog has gone on).
    ModalScript& When(const QString& objectName, const Match& ready, Action action) {
        return WhenMatched(
            objectName,
            [objectName, ready](QWidget* modal) {
                return modal->objectName() == objectName && ready(modal);
            },
            std::move(action));
    }
    // Adds a step that waits for a message box, keeps its text in MessageTexts and answers OK.
    ModalScript& AnswerMessageBox() {
        return WhenMatched(
            QStringLiteral("message box"),
            [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
            [this](QWidget* modal) {
                auto* box = static_cast<QMessageBox*>(modal);
                MessageTexts.append(box->text());
                box->accept();
            });
    }
    // Adds a step that waits for the modal window `match` accepts.
    ModalScript& WhenMatched(const QString& description, Match match, Action action) {
        steps_.push_back({description, std::move(match), std::move(action)});
        return *this;
    }

    bool Done() const { return steps_.empty(); }
    QStringList MessageTexts;

    // Posts a click, so that a modal window it opens runs its loop outside this step.
    static void Click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        QTimer::singleShot(0, button, &QAbstractButton::click);
    }

private:
    struct Step {
        QString description;
        Match match;
        Action action;
    };

    void Poll() {
        if (steps_.empty())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !steps_.front().match(modal))
            return;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step.action(modal);
    }

    void GiveUp() {
        if (!steps_.empty()) {
            ADD_FAILURE() << "the script waited in vain for "
                          << steps_.front().description.toStdString();
            steps_.clear();
        }
        poll_.stop();
        // Close whatever is still modal, innermost first, until control returns to the test.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        limit_.start(200);
    }

    std::deque<Step> steps_;
    QTimer poll_;
    QTimer limit_;
};

} // namespace r10::test
