#include "framework/PrintProgress.h"

#include "framework/ErrorDisplay.h"
#include "reportengine/Renderer.h"
#include "reportengine/Report.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProgressDialog>

#include <limits>

namespace r10::framework {

namespace {

// How often the run lets the window handle its events: the Cancelar button answers within this,
// and the run loses next to nothing to it.
constexpr qint64 kEventIntervalMs = 25;

int& showDelayMs() {
    // Long enough that a report of a few pages goes straight to the print dialog.
    static int delay = 300;
    return delay;
}

} // namespace

PrintProgress::PrintProgress(QWidget* owner) : owner_(owner) {
    // Parented to the owner, so that it goes with the window even if the run is still up.
    dialog_ = new QProgressDialog(owner);
    dialog_->setObjectName(QStringLiteral("PrintProgress"));
    dialog_->setWindowTitle(MessageBoxTitle(owner));
    dialog_->setCancelButtonText(QStringLiteral("Cancelar"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumWidth(320); // room for "Imprimindo página 600 de 602"
    // The window is shown by step() once the run has taken a moment, never by its own timer, and
    // it neither closes nor resets itself: the run decides.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setRange(0, 0);
    dialog_->reset(); // stops the dialog's own show timer
    // Cancelar and closing the window say canceled(); Esc rejects the dialog without it.
    QObject::connect(dialog_, &QProgressDialog::canceled, dialog_, [this] { cancelled_ = true; });
    QObject::connect(dialog_, &QDialog::rejected, dialog_, [this] { cancelled_ = true; });
    sinceStart_.start();
    sinceEvents_.start();
}

PrintProgress::~PrintProgress() {
    delete dialog_.data();
}

void PrintProgress::setShowDelayMs(int milliseconds) {
    showDelayMs() = milliseconds;
}

void PrintProgress::step(const QString& text, bool now) {
    if (!dialog_)
        throw Cancelled{}; // the owner went away with its window
    dialog_->setLabelText(text);
    if (!dialog_->isVisible() && sinceStart_.hasExpired(showDelayMs())) {
        dialog_->show();
        now = true;
    }
    if (!now && !sinceEvents_.hasExpired(kEventIntervalMs))
        return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
    if (cancelled_ || !dialog_)
        throw Cancelled{};
}

std::optional<reportengine::PageModel> PrintProgress::generate(
    const reportengine::Report& report,
    const std::function<reportengine::PageModel(const reportengine::GenerateOptions&)>& generate) {
    reportengine::GenerateOptions options;
    QString text;
    options.onProgress = [&](const reportengine::GenerationProgress& progress) {
        text = reportengine::progressText(report, progress);
        step(text);
    };
    // Cancelar answers also while a page waits for a statement of the run, the first page's
    // included: the window then says that page is being made.
    options.whileWaiting = [&] {
        if (text.isEmpty()) {
            reportengine::GenerationProgress first;
            first.passCount = report.passMode() == reportengine::PassMode::TwoPass ? 2 : 1;
            first.pages = 1;
            text = reportengine::progressText(report, first);
        }
        step(text);
    };
    try {
        reportengine::PageModel pages = generate(options);
        if (dialog_)
            dialog_->hide();
        return pages;
    } catch (const Cancelled&) {
        if (dialog_)
            dialog_->hide();
        return std::nullopt;
    } catch (...) {
        if (dialog_)
            dialog_->hide();
        throw;
    }
}

bool PrintProgress::print(const reportengine::PageModel& pages, QPrinter& printer) {
    cancelled_ = false;
    if (dialog_) {
        dialog_->reset();
        dialog_->setRange(0, 0);
    }
    sinceStart_.restart();
    const auto onPage = [&](int printed, int total) {
        if (dialog_) {
            dialog_->setMaximum(total);
            dialog_->setValue(printed);
        }
        step(QStringLiteral("Imprimindo página %1 de %2").arg(printed + 1).arg(total));
    };
    try {
        reportengine::printPages(pages, printer, onPage);
    } catch (const Cancelled&) {
        if (dialog_)
            dialog_->hide();
        return false;
    } catch (...) {
        if (dialog_)
            dialog_->hide();
        throw;
    }
    if (dialog_)
        dialog_->hide();
    return true;
}

} // namespace r10::framework
