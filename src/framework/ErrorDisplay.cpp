/*
 * Routes exceptions from event handlers either to waiting code or to a message box.
 * HandleEventFailure() offers each one to the innermost HandlerFailureCapture, which takes it only
 * at its own event loop level; otherwise ShowException() turns it into text for the replaceable
 * box function. Captures are chained through innermostCapture and outer_, so they must be
 * destroyed in the reverse order of their creation.
 */
#include "framework/ErrorDisplay.h"

#include "framework/WindowPlatform.h"

#include <QApplication>
#include <QThread>

#include <utility>

namespace r10::framework {

namespace {

HandlerFailureCapture* innermostCapture = nullptr;

void standardErrorBox(QWidget* parent, const QString& message) {
    ShowMessageBox(parent, QMessageBox::Critical, message);
}

ErrorBoxFunction& errorBox() {
    static ErrorBoxFunction box = standardErrorBox;
    return box;
}

int currentLoopLevel() {
    return QThread::currentThread()->loopLevel();
}

QString titleOf(const QWidget* window) {
    return window ? window->windowTitle() : QString();
}

} // namespace

QString MessageBoxTitle(const QWidget* parent) {
    QString title = titleOf(parent ? parent->window() : nullptr);
    if (title.isEmpty())
        title = titleOf(QApplication::activeWindow());
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    return title;
}

void ShowMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, MessageBoxTitle(parent), text, QMessageBox::Ok, parent);
    KeepHostRunningOnClose(box);
    box.exec();
}

void Abort() {
    throw SilentAbort();
}

QString ErrorBoxText(const std::exception_ptr& error) {
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return {};
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Erro desconhecido");
    }
    // This compares character codes: a text ending in a letter or '?' gets a period, while one
    // ending in '.', '!' or ')' stays as it is.
    if (!message.isEmpty() && message.back() > u'.')
        message += u'.';
    return message;
}

ErrorBoxFunction SetErrorBox(ErrorBoxFunction box) {
    ErrorBoxFunction previous = std::move(errorBox());
    errorBox() = box ? std::move(box) : ErrorBoxFunction(standardErrorBox);
    return previous;
}

void ShowException(QWidget* parent, const std::exception_ptr& error) noexcept {
    try {
        const QString text = ErrorBoxText(error);
        if (!text.isEmpty())
            errorBox()(parent, text);
    } catch (...) {
        // Nothing sensible is left to do when the error box itself cannot be shown; the
        // handler has already stopped, which is what matters to the window.
    }
}

void HandleEventFailure(QWidget* context, const std::exception_ptr& error) noexcept {
    HandlerFailureCapture* capture = innermostCapture;
    // Handlers run by a modal box opened inside the scope have a deeper loop level, so their
    // failures are shown at once.
    if (capture && capture->loopLevel_ == currentLoopLevel()) {
        if (!capture->failure_)
            capture->failure_ = error;
        return;
    }
    ShowException(context, error);
}

HandlerFailureCapture::HandlerFailureCapture()
    : outer_(innermostCapture), loopLevel_(currentLoopLevel()) {
    innermostCapture = this;
}

HandlerFailureCapture::~HandlerFailureCapture() {
    // Unlinking comes first, so that the failure below goes to the outer capture or the box and
    // not back into this object.
    innermostCapture = outer_;
    // A failure nobody raised (the scope ended early) is still shown, never dropped.
    if (failure_)
        HandleEventFailure(nullptr, failure_);
}

void HandlerFailureCapture::RethrowIfFailed() {
    // The exchange empties failure_ before the throw; otherwise the destructor, run while the
    // stack unwinds, would report the same failure again.
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

} // namespace r10::framework
