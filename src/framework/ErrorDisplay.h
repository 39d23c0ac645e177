#pragma once

// Failures inside window event handlers, and the module's message boxes. Handlers raise
// exceptions; every Qt event handler of the module runs its body through RunEventHandler, so that
// no exception ever unwinds through Qt's event dispatch. A silent abort ends the handling without
// a word; any other failure is shown in the standard error box and the window stays open.
//
// Every message box of the module, the error box as much as a warning or a piece of information,
// is the platform's standard box with one OK button titled with the title of the window it is
// shown over, so that the boxes of a window read the same way; closing one never ends the host's
// event loop.

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace r10::framework {

// The title of `parent`'s window; without a parent (or with an untitled window), the active
// window's, and failing that the application's display name.
QString MessageBoxTitle(const QWidget* parent);

// Shows `text` with `icon` and an OK button, modally over `parent` (which may be null), and
// returns when the user has closed it.
void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text);

// Ends the current event handling without showing anything.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

// The text the error box shows for `error`: the exception's message, with a period added when
// it ends in a letter, digit or other character ordered after '.'. Empty for a silent abort.
QString ErrorBoxText(const std::exception_ptr& error);

// Shows `message` to the user; `parent` may be null.
using ErrorBoxFunction = std::function<void(QWidget* parent, const QString& message)>;

// Replaces the function that shows the error box (tests record instead of opening a modal
// box). An empty function restores the standard box. Returns the previous function.
ErrorBoxFunction SetErrorBox(ErrorBoxFunction box);

// Shows `error` as the application's error display does: nothing for a silent abort, the
// standard error box otherwise. Never throws.
void ShowException(QWidget* parent, const std::exception_ptr& error) noexcept;

// Hands a failure raised inside an event handler to the innermost HandlerFailureCapture of the
// current event loop, or else to ShowException. Never throws.
void HandleEventFailure(QWidget* context, const std::exception_ptr& error) noexcept;

// Runs `body` as an event handler; returns false when it failed (the failure has been handled).
template <class Body> bool RunEventHandler(QWidget* context, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (...) {
        HandleEventFailure(context, std::current_exception());
        return false;
    }
}

// A slot for Qt's connect() that runs `body` as an event handler of `context`: its failure goes
// where RunEventHandler sends it and never unwinds through Qt's signal delivery. The signal's
// arguments are not passed on.
template <class Body> auto asEventHandler(QWidget* context, Body body) {
    return [context, body = std::move(body)] { RunEventHandler(context, body); };
}

// The same for a method of a window, run on that window.
template <class Window> auto asEventHandler(Window* window, void (Window::*method)()) {
    return asEventHandler(window, [window, method] { (window->*method)(); });
}

// While alive, failures of event handlers that run synchronously inside the scope (the exit
// handling of a control that loses the focus, for instance) are kept here instead of shown,
// so the code that caused those events can raise them as its own. Handlers run by a nested
// event loop (a modal box opened meanwhile) are not captured. Only the first failure is kept.
class HandlerFailureCapture {
public:
    HandlerFailureCapture();
    ~HandlerFailureCapture();
    HandlerFailureCapture(const HandlerFailureCapture&) = delete;
    HandlerFailureCapture& operator=(const HandlerFailureCapture&) = delete;

    // Raises the kept failure, if any.
    void RethrowIfFailed();

private:
    friend void HandleEventFailure(QWidget*, const std::exception_ptr&) noexcept;

    HandlerFailureCapture* outer_;
    int loopLevel_;
    std::exception_ptr failure_;
};

} // namespace r10::framework
