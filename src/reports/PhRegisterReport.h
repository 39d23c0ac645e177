#pragma once

// The pH register report "R10 - Registro de pH em Meias Carcaças" without a window: the request's
// data preparation, the report definition on the banded engine and the band handlers that hand
// each chamber opening its lots, totals and legend while the pages are laid out (each of the three
// asked once per run for all of the run's openings). The request window owns
// one instance and `r10 report` another; both go from a PhRegisterRequest to pages the same way:
//
//     PhRegisterReport relatorio(connection);
//     if (!relatorio.prepare(phRequest)) -> show kNothingFound, stop
//     PageModel pages = relatorio.generatePages();
//
// Every statement runs on the given connection. Errors (database, conversion) propagate as
// exceptions; a failed request or run leaves the instance ready for the next request.
//
// Traps: the filter keys 2, 3 and 4 of the IN-list table keep their rows after a request; keys
// 5 and 6 are filled once per report run, for its first chamber legend, and key 8 gains the
// request's openings, every one of which prints its chamber header, before every pass (see
// beforeReport).

#include "db/Dataset.h"
#include "db/Query.h"
#include "reportengine/Generator.h"
#include "reportengine/PageModel.h"
#include "reports/DatasetPipeline.h"
#include "reports/PhRegisterLayoutParts.h"
#include "reports/PhRegisterRequest.h"
#include "reports/RowsByOpening.h"
#include "reports/StatementPrefetch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace r10::reportengine {
class Group;
class Report;
} // namespace r10::reportengine

namespace r10::reports {

// The information shown when the request matches no chamber opening.
inline const QString kNothingFound = QStringLiteral("Nenhum Mapeamento Encontrado Nesta Data! ");

// The bookmark of the summary pages (the day's totals, legend and disqualification reasons), named
// by the caption their first page starts with.
inline const QString kSummaryOutlineTitle = QStringLiteral("Total Geral");

class PhRegisterReport {
public:
    // Heights of the chamber header in inches: with the collection dates, and without them (the
    // lines "Fechamento:" and "Abertura:" only). The header grows past them only when the lot list
    // needs more than one line.
    static constexpr double kChamberHeaderWithDates = 0.8542;
    static constexpr double kChamberHeaderWithoutDates = 0.5208;

    explicit PhRegisterReport(db::Connection& connection);
    // The connection the report's statements run on.
    db::Connection& connection() { return connection_; }
    ~PhRegisterReport();
    PhRegisterReport(const PhRegisterReport&) = delete;
    PhRegisterReport& operator=(const PhRegisterReport&) = delete;

    // --- Request and data
    // The data preparation of a request: clears key 8, fills the filter keys, opens the master
    // rows and, when there are any, writes them under key 8 for the first run and opens the
    // items of the first chamber (the others are asked for as the pages reach them). Returns false
    // when no opening matches (the caller shows kNothingFound). Throws ConversionError for a lot or
    // chamber line that is no integer and DbError for database faults.
    bool prepare(const PhRegisterRequest& phRequest);
    // Produces the pages of the prepared report (one or two passes as the request says).
    reportengine::PageModel generatePages(const reportengine::GenerateOptions& options = {});

    // The production lines of the line list (productionLines), working company first.
    void openProductionLines();
    // printDateShown from the company's parameters: true only for DATA_EMISSAO_RELATORIO = 1.
    void loadPrintDateSetting(double codigoEmpresa);

    void prepareChamberFilter();
    void prepareLotFilter();
    void prepareDestinationFilter();
    void openCarcasses();

    // --- Band handlers (called by the engine; public for the request window and tests)
    void beforeReport();
    void afterFirstPass();
    void beforePageHeader();
    void beforeChamberHeader();
    void beforeCarcassRow();
    void loadChamberTotals();
    void loadChamberLegend();
    void collectOverallLegend();
    void beforeReportSummary();
    void beforeOverallLegend();
    void beforePageFooter();

    void loadAnomalyKeys();
    // loadAnomalyKeys, once per run.
    void ensureAnomalyKeys();
    void insertInList(qint32 chave, const QString& texto, double quantidade);
    void clearInList(qint32 chave);

    // Called for every half carcass a run lists, as its grid row is laid out in the pass that
    // makes the pages: `openings` then stands on the half's opening and `carcasses` on the half.
    // An empty function (the default): nothing is called.
    void setListedHalfObserver(std::function<void()> observer) {
        listedHalfObserver_ = std::move(observer);
    }

    reportengine::Report& definition() { return *definition_; }
    const PhRegisterRequest& phRequest() const { return request_; }

    // --- Filter state of the last request
    qint16 destinationFilterCount = 0;
    qint16 lotFilterCount = 0;
    qint16 chamberFilterCount = 0;
    QString destinationFilterText;
    QString lotFilterText;
    QString chamberFilterText;
    bool printDateShown = false;
    bool secondPass_ = false;

    // --- Datasets (read by the report through pipelines)
    db::Dataset productionLines{QStringLiteral("cds_LinhaProducao")};
    db::Dataset openings{QStringLiteral("cds_Relatorio")};
    db::Dataset carcasses{QStringLiteral("cds_RelatorioItem")};
    db::Dataset lots{QStringLiteral("cds_lotes")};
    db::Dataset chamberTotals{QStringLiteral("CDS_Total")};
    db::Dataset chamberLegend{QStringLiteral("CDS_Legenda")};
    db::Dataset reasonLegend{QStringLiteral("cdsLegendaAnomalias")};
    db::Dataset overallTotals{QStringLiteral("CDS_TotalGeral")};
    db::Dataset overallLegend{QStringLiteral("CDS_LegendaGeral")};

    // The item statements of the last request, built from the template, in master order: the
    // first chamber's, then statements of whole chambers (the openings sharing a chamber
    // description, which the statement's head count per chamber spans) of some thousands of
    // halves each.
    const QStringList& itemStatements() const { return itemStatements_; }

    // Where the last generatePages spent its time, in seconds: inside the band handlers (their
    // queries and IN-list writes) and, part of that, filling keys 5 and 6. The rest of the run is
    // the engine's layout and pagination.
    struct HandlerTimes {
        double handlers = 0;
        double anomalyKeys = 0;
    };
    HandlerTimes lastRunHandlerTimes() const;

private:
    // The statements of a run, as steps of prefetch_: the run's lots, totals, keys 5 and 6,
    // legend and disqualification reasons, then one step per item statement (kFirstItemStep +
    // its index). The run queues them in the order its pages need them; each is taken (awaited)
    // where a page first needs it.
    enum RunStep { kLotsStep, kTotalsStep, kAnomalyKeysStep, kLegendStep, kReasonsStep };
    static constexpr int kFirstItemStep = 100;
    // The definition, built once by the part builders in page order (PhRegisterLayout.cpp).
    void buildLayout();
    PageHeaderParts buildPageHeader(reportengine::Report& r);
    ChamberHeaderParts buildChamberHeader(reportengine::Group& group);
    void buildChamberContinuation(reportengine::Group& group);
    CarcassRowParts buildCarcassGrid(reportengine::Report& r);
    void buildChamberTotals(reportengine::Group& group);
    ReportSummaryParts buildReportSummary(reportengine::Report& r);
    PageFooterParts buildPageFooter(reportengine::Report& r);
    // A band handler as the engine calls it, with its time counted in handlerTime_.
    auto timed(void (PhRegisterReport::*handler)()) {
        return [this, handler](auto&) {
            const auto start = std::chrono::steady_clock::now();
            (this->*handler)();
            handlerTime_ += std::chrono::steady_clock::now() - start;
        };
    }
    void bindFilters(db::Query& query, bool withChamber);
    // Key 8 gains every opening of the request.
    void insertPrintedOpenings();
    // Opens `dataset` with the current opening's rows of the run statement `step` (lots, totals
    // or legend), a statement over every opening of the run (key 8) asked once per run: the
    // first opening that needs it takes it, the others and a second pass reuse its rows.
    void openForCurrentOpening(db::Dataset& dataset, RunStep step);
    // The run's answer of `step` (see openForCurrentOpening), taken if not yet taken.
    const RowsByOpening& answerOfRun(RunStep step);
    std::optional<RowsByOpening>& rowsOfRun(RunStep step);
    // Asks `query` for the run, into `results`; `withFilters` binds the request's filters.
    void askForRun(db::Query& query, std::optional<RowsByOpening>& results, bool withFilters);
    // The chamber totals of every opening of the run; the day's totals are summed from them.
    const RowsByOpening& totalsOfRun();
    // Opens the items of statement `group` (an index into itemStatements_): a few chambers' rows
    // at a time, so that the first pages need only the first chamber's and memory holds a part.
    void openItemGroup(int group);

    void runStep(int step);
    // Waits for `step` (or runs it here) the first time the run needs it.
    void take(int step);
    // The rows of item statement `group`, asked on the thread that runs the step.
    void fetchItemGroup(int group);
    // Queues item statement `group`, if the request has it and the run does not hold it yet: the
    // next statement is asked while the pages of the open one are laid out.
    void queueItemGroup(int group);
    // Stops what the last run left queued (the run ended, or a new request or run begins).
    void endRun();

    db::Connection& connection_;
    PhRegisterRequest request_;

    db::Query productionLinesQuery;
    db::Query openingsQuery;
    db::Query carcassesQuery;
    db::Query lotsQuery;
    db::Query chamberTotalsQuery;
    db::Query chamberLegendQuery;
    db::Query reasonLegendQuery;
    db::Query inListInsertQuery;

    DatasetPipeline openingsPipeline{QStringLiteral("ppBDEPipeline1"), openings};
    DatasetPipeline carcassesPipeline{QStringLiteral("ppBDEPipeline2"), carcasses};
    DatasetPipeline chamberTotalsPipeline{QStringLiteral("ppBDEPipeline3"), chamberTotals};
    DatasetPipeline chamberLegendPipeline{QStringLiteral("ppBDEPipeline4"), chamberLegend};
    DatasetPipeline lotsPipeline{QStringLiteral("ppBDEPipeline5"), lots};
    DatasetPipeline reasonLegendPipeline{QStringLiteral("ppBDEPipeline6"), reasonLegend};
    DatasetPipeline overallTotalsPipeline{QStringLiteral("ppBDEPipeline7"), overallTotals};
    DatasetPipeline overallLegendPipeline{QStringLiteral("ppBDEPipeline8"), overallLegend};

    std::unique_ptr<reportengine::Report> definition_;
    PhRegisterLayoutParts parts_;
    int logoMarker_ = 0; // ppImage1's marker: 1 once the logo was asked for
    // The ids of the prepared request's openings, in master order.
    std::vector<double> openingIds_;
    QStringList itemStatements_;
    // For each master row, the index of its chamber's item statement.
    std::vector<int> itemGroupOfRow_;
    int openItemGroup_ = -1;
    // A two-pass run keeps each chamber's items for its second pass.
    std::map<int, db::ResultSet> itemsOfRun_;
    // The first run after prepare() prints the items prepare() asked for; later runs ask again.
    bool itemsPrepared_ = false;
    bool anomalyKeysLoaded_ = false;
    std::optional<RowsByOpening> lotsOfRun_;
    std::optional<RowsByOpening> totalsOfRun_;
    std::optional<RowsByOpening> legendOfRun_;
    std::optional<db::ResultSet> reasonLegendOfRun_;
    std::chrono::steady_clock::duration handlerTime_{};
    std::chrono::steady_clock::duration anomalyKeysTime_{};
    // Item rows asked ahead, one slot per item statement: the step of a statement fills its
    // slot, openItemGroup empties it.
    std::vector<std::optional<db::ResultSet>> fetchedItems_;
    // The steps this run has taken (read on this thread only).
    std::set<int> takenSteps_;
    bool runActive_ = false;
    std::function<void()> listedHalfObserver_;
    // Declared last: destroyed first, so that no step outlives the members it uses.
    StatementPrefetch prefetch_{[this](int step) { runStep(step); }};
};

} // namespace r10::reports
