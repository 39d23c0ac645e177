#pragma once

#include "reportengine/DataReport.h"
#include "reportengine/DisplayFormat.h"
#include "reportengine/DocumentOutline.h"
#include "reportengine/ReportObject.h"

#include <QDateTime>
#include <QHash>
#include <QSizeF>

#include <functional>

namespace r10::reportengine {

class Component;

// Paper and margins in mm. The default is A4 landscape with 6.35 mm margins.
struct PageSetup {
    double paperWidthMm = 297.0;
    double paperHeightMm = 210.0;
    double leftMarginMm = 6.35;
    double topMarginMm = 6.35;
    double rightMarginMm = 6.35;
    double bottomMarginMm = 6.35;

    QSizeF paperSize() const { return {paperWidthMm, paperHeightMm}; }
    double printableWidth() const { return paperWidthMm - leftMarginMm - rightMarginMm; }
};

// One pass: pages are produced as the data is walked; the page count is filled into page-count
// texts at the end. Two passes: a first pass only counts the pages, then the second produces them
// with the page count known to band handlers (pageCount(), isLastPage()).
enum class PassMode { OnePass, TwoPass };

// The main report: a data report with page set-up, page header and footer, passes, events, the
// number separators of its data texts, and the registry of every named object in it (sub-reports
// included).
//
// While pages are generated, handlers may ask pageNumber(), pageCount(), isLastPage() and pass().
// Generate with generatePages() (Generator.h).
class Report : public ReportObject, public DataReport {
public:
    explicit Report(QString name);
    ~Report() override;

    PageSetup& pageSetup() { return pageSetup_; }
    const PageSetup& pageSetup() const { return pageSetup_; }

    // Title of the generated document (PDF title, print job name).
    const QString& documentTitle() const { return documentTitle_; }
    void setDocumentTitle(const QString& title) { documentTitle_ = title; }
    // What the document is about and what made it, written into PDFs. Read when a run starts,
    // after the report's before-print handler, so the handler may set them per run.
    const QString& documentSubject() const { return documentSubject_; }
    void setDocumentSubject(const QString& subject) { documentSubject_ = subject; }
    const QString& documentCreator() const { return documentCreator_; }
    void setDocumentCreator(const QString& creator) { documentCreator_ = creator; }

    // Read after the report's before-print handler ran, so the handler may choose it per run.
    PassMode passMode() const { return passMode_; }
    void setPassMode(PassMode mode) { passMode_ = mode; }

    const NumberSeparators& separators() const { return separators_; }
    void setSeparators(const NumberSeparators& separators) { separators_ = separators; }

    // The date and time printed by print-date variables. Invalid (the default): the moment each
    // run starts.
    void setPrintDateTime(const QDateTime& when) { fixedPrintDateTime_ = when; }
    QDateTime printDateTime() const { return runPrintDateTime_; }

    // Status texts of a run for a viewer's status strip (progressText), %1 being the page
    // number: `counting` while the first of two passes counts the pages, `generating` while
    // pages are produced. The report sets them in its own language.
    struct ProgressTexts {
        QString counting = QStringLiteral("Counting page %1");
        QString generating = QStringLiteral("Generating page %1");
    };
    const ProgressTexts& progressTexts() const { return progressTexts_; }
    void setProgressTexts(const ProgressTexts& texts) { progressTexts_ = texts; }

    // Runs once at the start of every run, before the first pass.
    using ReportHandler = std::function<void(Report&)>;
    void setOnBeforePrint(ReportHandler handler) { beforePrint_ = std::move(handler); }
    // Runs between the passes of a two-pass run.
    void setOnEndFirstPass(ReportHandler handler) { endFirstPass_ = std::move(handler); }
    // Runs when a run ends, however it ends (finished, failed or cancelled); it must not throw.
    void setOnEndRun(ReportHandler handler) { endRun_ = std::move(handler); }
    const ReportHandler& onBeforePrint() const { return beforePrint_; }
    const ReportHandler& onEndFirstPass() const { return endFirstPass_; }
    const ReportHandler& onEndRun() const { return endRun_; }

    // Lookup by name over the whole report; nullptr when absent (or of another type for find).
    ReportObject* object(const QString& name) const { return objects_.value(name); }
    Component* component(const QString& name) const;
    template <class T> T* find(const QString& name) const { return dynamic_cast<T*>(object(name)); }

    // Adds a bookmark named `title` to the document's outline (PageModel::outline()), anchored
    // at the top of the next band laid out that prints: called from a band's before-print
    // handler, the band itself, on the page where it is placed (which may be after the page
    // being filled when the handler runs). Only pages that are produced get entries: a counting
    // pass adds none.
    void addOutlineEntry(const QString& title, int level = 0) {
        pendingOutline_.push_back({title, level});
    }

    // Page-aware state while generating (outside a run: 0 / false).
    // Number of the page being produced, from 1.
    int pageNumber() const { return state_.pageNumber; }
    // The report's page count once known: in the second pass of a two-pass run; 0 before.
    int pageCount() const { return state_.pageCount; }
    // Whether the page being produced is the last one: known in the second pass, and in every
    // pass for the page footer of the last page.
    bool isLastPage() const;
    // 1 or 2.
    int pass() const { return state_.pass; }
    bool isGenerating() const { return state_.generating; }
    // For a handler that waits for something outside the run (an answer from another thread):
    // call every few milliseconds while waiting, so that a viewer showing the pages made so far
    // stays responsive (GenerateOptions::whileWaiting). May throw: the viewer ends the run so.
    void whileWaiting() const {
        if (state_.whileWaiting)
            state_.whileWaiting();
    }

    // Called by the definition classes; names must be unique.
    void registerObject(ReportObject& object);

protected:
    bool isMainReport() const override { return true; }

private:
    friend class Generator;
    struct RunState {
        bool generating = false;
        int pass = 0;
        int pageNumber = 0;
        int pageCount = 0;
        bool inLastFooter = false;
        std::function<void()> whileWaiting;
    };

    PageSetup pageSetup_;
    QString documentTitle_;
    QString documentSubject_;
    QString documentCreator_;
    PassMode passMode_ = PassMode::OnePass;
    NumberSeparators separators_;
    QDateTime fixedPrintDateTime_;
    QDateTime runPrintDateTime_;
    ProgressTexts progressTexts_;
    ReportHandler beforePrint_;
    ReportHandler endFirstPass_;
    ReportHandler endRun_;
    QHash<QString, ReportObject*> objects_;
    RunState state_;
    std::vector<OutlineMark> pendingOutline_;
};

} // namespace r10::reportengine
