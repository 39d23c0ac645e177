#pragma once

// Helpers shared by the framework tests.

#include "framework/ErrorDisplay.h"
#include "framework/PrintDialog.h"
#include "session/FormatSettings.h"

#include <QPageRanges>
#include <QPrinter>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace r10::test {

// Records what the error display would show instead of opening a modal box.
class ErrorBoxRecorder {
public:
    ErrorBoxRecorder()
        : previous_(framework::SetErrorBox(
              [this](QWidget*, const QString& message) { messages.append(message); })) {}
    ~ErrorBoxRecorder() { framework::SetErrorBox(std::move(previous_)); }
    ErrorBoxRecorder(const ErrorBoxRecorder&) = delete;
    ErrorBoxRecorder& operator=(const ErrorBoxRecorder&) = delete;

    QStringList messages;

private:
    framework::ErrorBoxFunction previous_;
};

// Replaces the print dialog for one test: the printer writes a PDF and prints `range`.
class ScopedPrintToPdf {
public:
    ScopedPrintToPdf(QString path, QPageRanges range)
        : previous_(framework::SetPrintDialogRoutine(
              [this, path, range](QPrinter& printer, QWidget*, int pageCount) {
                  ++asked;
                  offeredPages = pageCount;
                  printer.setOutputFormat(QPrinter::PdfFormat);
                  printer.setOutputFileName(path);
                  printer.setPageRanges(range);
                  return true;
              })) {}
    ~ScopedPrintToPdf() { framework::SetPrintDialogRoutine(std::move(previous_)); }
    ScopedPrintToPdf(const ScopedPrintToPdf&) = delete;
    ScopedPrintToPdf& operator=(const ScopedPrintToPdf&) = delete;

    int asked = 0;
    int offeredPages = 0;

private:
    framework::PrintDialogRoutine previous_;
};

// Sets the module's separators for one test and puts the previous settings back.
class ScopedSeparators {
public:
    ScopedSeparators(QChar decimal, QChar thousands) : saved_(session::formatSettings()) {
        session::formatSettings().decimalSeparator = decimal;
        session::formatSettings().thousandSeparator = thousands;
    }
    ~ScopedSeparators() { session::formatSettings() = saved_; }
    ScopedSeparators(const ScopedSeparators&) = delete;
    ScopedSeparators& operator=(const ScopedSeparators&) = delete;

private:
    session::FormatSettings saved_;
};

// Shows `window` and waits until it is the active window, so focus changes send their events.
inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Runs `step` once, at the first tick of a 5 ms timer at which `ready()` holds: a step a test
// takes while the pages are being made (the viewer handles events between pages), at the same
// point of the run however busy the machine is. A fixed delay may fire before the window is
// active or after too few pages.
inline void WhenReady(std::function<bool()> ready, std::function<void()> step) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, ready = std::move(ready), step = std::move(step)] {
                         if (!ready())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         step();
                     });
    timer->start();
}

// Types into whatever control has the focus, as the keyboard does.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace r10::test
