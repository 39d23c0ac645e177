// The request's data preparation and the report's band handlers. The handlers run in every pass
// of every run and are written so that running them again gives the same pages.

#include "reports/PhRegisterReport.h"

#include "db/DbError.h"
#include "reportengine/Band.h"
#include "reportengine/Graphics.h"
#include "reportengine/Region.h"
#include "reportengine/Report.h"
#include "reportengine/SubReport.h"
#include "reportengine/TextComponents.h"
#include "reports/FilterPreparation.h"
#include "reports/ItemStatementGroups.h"
#include "reports/OverallTotals.h"
#include "reports/PhRegisterStatements.h"
#include "session/FormatSettings.h"
#include "session/SharedRoutines.h"

#include <QSet>
#include <QStringList>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace r10::reports {

namespace sql = statements;
using namespace reportengine;

namespace {

QStringList linesOf(const char* text) {
    return QString::fromUtf8(text).split(u'\n');
}

template <std::size_t N> QStringList linesOf(const char* const (&lines)[N]) {
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

} // namespace

PhRegisterReport::PhRegisterReport(db::Connection& connection)
    : connection_(connection), productionLinesQuery(connection, linesOf(sql::kProductionLinesSql)),
      openingsQuery(connection, linesOf(sql::kOpeningsSql)), carcassesQuery(connection),
      lotsQuery(connection, linesOf(sql::kLotsSql)),
      chamberTotalsQuery(connection, linesOf(sql::kChamberTotalsSql)),
      chamberLegendQuery(connection, linesOf(sql::kChamberLegendSql)),
      reasonLegendQuery(connection, linesOf(sql::kqLegendaAnomalias)),
      inListInsertQuery(connection, linesOf(sql::kInserirClausulaLinhas)) {
    productionLines.setProvider(productionLinesQuery);
    openings.setProvider(openingsQuery);
    carcasses.setProvider(carcassesQuery);
    lots.setProvider(lotsQuery);
    chamberTotals.setProvider(chamberTotalsQuery);
    chamberLegend.setProvider(chamberLegendQuery);
    overallTotals.setProvider([this] { return overallTotalsOf(totalsOfRun()); });
    reasonLegend.setProvider(reasonLegendQuery);
    buildLayout();
}

PhRegisterReport::~PhRegisterReport() {
    endRun();
    // The item dataset follows the master: drop the link before the master goes.
    carcasses.clearMasterLink();
}

// --- Request and data ------------------------------------------------------------------------

void PhRegisterReport::openProductionLines() {
    productionLines.close();
    productionLines.open();
}

void PhRegisterReport::loadPrintDateSetting(double codigoEmpresa) {
    db::Query query(connection_, linesOf(sql::kDataEmissaoLinhas));
    query.bindFloat(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    const db::ResultSet result = query.open();
    printDateShown = false;
    if (!result.rows.empty() && !result.rows.front().empty()) {
        const db::Value& value = result.rows.front().front();
        printDateShown = value.isNumber() && value.toDouble() == 1.0;
    }
}

bool PhRegisterReport::prepare(const PhRegisterRequest& phRequest) {
    endRun();
    request_ = phRequest;
    // Numbers print in the session's numeric characters, the plant's setting that the database
    // also writes the legends in, whatever the workstation's regional settings (one decimal sign
    // on every page), and however the pages are made afterwards (here, by the preview window or
    // by the printer).
    const session::NumericCharacters numeric = session::sessionNumericCharacters(connection_);
    definition_->setSeparators({numeric.decimal, numeric.group});
    clearInList(8);
    prepareChamberFilter();
    prepareLotFilter();
    prepareDestinationFilter();

    openings.close();
    openingsQuery.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), request_.productionLine);
    openingsQuery.bindDate(QStringLiteral("DATA_ABATE"), request_.slaughterDate);
    bindFilters(openingsQuery, true);
    openings.open();
    if (openings.isEmpty())
        return false;
    // The document says which line and slaughter day it holds.
    definition_->setDocumentSubject(
        QStringLiteral("Linha Produção: %1 - Data do Abate: %2")
            .arg(openings.fieldByName(QStringLiteral("DESCRICAO_LINHA")).asString().trimmed(),
                 request_.slaughterDate.toString(QStringLiteral("dd/MM/yyyy"))));
    openCarcasses();
    return true;
}

void PhRegisterReport::bindFilters(db::Query& query, bool withChamber) {
    query.bindInt(QStringLiteral("SITUACAO"), request_.situation);
    query.bindInt(QStringLiteral("FILTRARPROCEDENCIA"), destinationFilterCount);
    query.bindInt(QStringLiteral("FILTRARLOTE"), lotFilterCount);
    if (withChamber)
        query.bindInt(QStringLiteral("FILTRARCAMARA"), chamberFilterCount);
}

void PhRegisterReport::prepareChamberFilter() {
    clearInList(2);
    chamberFilterCount = 0;
    chamberFilterText.clear();
    const PreparedFilter filtro = prepareFilter(request_.chambers, [this](const QString& linha) {
        session::insertInList(connection_, 2, db::Value::int32(textToInt32(linha)));
    });
    chamberFilterCount = filtro.filtrar;
    chamberFilterText = filtro.lista;
}

void PhRegisterReport::prepareLotFilter() {
    clearInList(4);
    lotFilterCount = 0;
    lotFilterText.clear();
    const PreparedFilter filtro = prepareFilter(request_.lots, [this](const QString& linha) {
        session::insertInList(connection_, 4, db::Value::int32(textToInt32(linha)));
    });
    lotFilterCount = filtro.filtrar;
    lotFilterText = filtro.lista;
}

void PhRegisterReport::prepareDestinationFilter() {
    clearInList(3);
    destinationFilterCount = 0;
    destinationFilterText.clear();
    const PreparedFilter filtro =
        prepareFilter(request_.destinations, [this](const QString& linha) {
            session::insertInList(connection_, 3, db::Value::text(linha));
        });
    destinationFilterCount = filtro.filtrar;
    destinationFilterText = filtro.lista;
}

void PhRegisterReport::openCarcasses() {
    endRun();
    openingIds_.clear();
    itemStatements_.clear();
    itemsOfRun_.clear();
    fetchedItems_.clear();
    openItemGroup_ = -1;
    // A statement holds some thousands of halves: memory holds a bounded part of a busy day, and
    // a database server plans few statements.
    constexpr double kHalvesPerStatement = 4000;
    std::vector<OpeningSize> sizes;
    QStringList chambers;
    QStringList aberturas;
    for (openings.first(); !openings.eof(); openings.next()) {
        sizes.push_back(
            {openings.fieldByName(QStringLiteral("DESCRICAO_CAMARA")).asString(),
             2 * openings.fieldByName(QStringLiteral("TOTAL_CABECAS_CAMARA")).asDouble()});
        const db::Field& abertura =
            openings.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
        chambers << openings.fieldByName(QStringLiteral("ID_CAMARA")).value().toString();
        aberturas << abertura.value().toString();
        openingIds_.push_back(abertura.asDouble());
    }
    openings.first();
    itemGroupOfRow_ = itemStatementGroups(sizes, kHalvesPerStatement);

    // The template never changes: every statement of every request gets its own copy with its
    // own id lists.
    for (std::size_t first = 0; first < itemGroupOfRow_.size();) {
        std::size_t end = first;
        while (end < itemGroupOfRow_.size() && itemGroupOfRow_[end] == itemGroupOfRow_[first])
            ++end;
        const auto count = static_cast<qsizetype>(end - first);
        const auto from = static_cast<qsizetype>(first);
        QString texto = QString::fromUtf8(sql::kCarcassesSql);
        texto.replace(QStringLiteral(" = :Id_Historico_Abertura_Camara"),
                      QStringLiteral(" IN (") + aberturas.mid(from, count).join(u',') + u')',
                      Qt::CaseInsensitive);
        texto.replace(QStringLiteral(" = :id_camara"),
                      QStringLiteral(" IN (") + chambers.mid(from, count).join(u',') + u')',
                      Qt::CaseInsensitive);
        itemStatements_ << texto;
        first = end;
    }
    fetchedItems_.resize(static_cast<std::size_t>(itemStatements_.size()));
    // The first run's key 8 (see beforeReport).
    insertPrintedOpenings();

    carcasses.close();
    carcasses.setMasterLink(&openings, QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA"));
    carcasses.setIndexFieldNames(
        QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA;SEQUENCIAL;BANDA"));
    if (!itemStatements_.isEmpty())
        openItemGroup(0);
    itemsPrepared_ = true;
}

void PhRegisterReport::openItemGroup(int group) {
    carcasses.close();
    openItemGroup_ = -1;
    if (const auto kept = itemsOfRun_.find(group); kept != itemsOfRun_.end()) {
        carcasses.open(kept->second);
    } else {
        // The dataset's own statement is the group's, as if it had asked for the rows itself.
        carcassesQuery.setSql(itemStatements_.at(group).split(u'\n'));
        carcassesQuery.clearBindings();
        bindFilters(carcassesQuery, false);
        prefetch_.await(kFirstItemStep + group, [this] { definition_->whileWaiting(); });
        std::optional<db::ResultSet>& slot = fetchedItems_.at(static_cast<std::size_t>(group));
        if (!slot)
            throw std::logic_error("the item statement gave no rows");
        db::ResultSet rows = std::move(*slot);
        slot.reset();
        if (request_.signaturesOnLastPageOnly)
            carcasses.open(itemsOfRun_.emplace(group, std::move(rows)).first->second);
        else
            carcasses.open(std::move(rows));
    }
    openItemGroup_ = group;
    queueItemGroup(group + 1);
}

void PhRegisterReport::fetchItemGroup(int group) {
    db::Query query(connection_, itemStatements_.at(group).split(u'\n'));
    bindFilters(query, false);
    fetchedItems_.at(static_cast<std::size_t>(group)) = query.open();
}

void PhRegisterReport::queueItemGroup(int group) {
    if (runActive_ && group < itemStatements_.size() && !itemsOfRun_.count(group))
        prefetch_.queue(kFirstItemStep + group);
}

void PhRegisterReport::runStep(int step) {
    switch (step) {
    case kLotsStep:
        askForRun(lotsQuery, lotsOfRun_, true);
        break;
    case kTotalsStep:
        askForRun(chamberTotalsQuery, totalsOfRun_, true);
        break;
    case kAnomalyKeysStep:
        loadAnomalyKeys();
        break;
    case kLegendStep:
        askForRun(chamberLegendQuery, legendOfRun_, false);
        break;
    case kReasonsStep:
        reasonLegendOfRun_ = reasonLegendQuery.open();
        break;
    default:
        fetchItemGroup(step - kFirstItemStep);
        break;
    }
}

void PhRegisterReport::take(int step) {
    // Marked once answered: after a failure the next reader asks again instead of finding no
    // rows.
    if (takenSteps_.count(step))
        return;
    // A viewer showing the pages made so far goes on answering while the page waits.
    prefetch_.await(step, [this] { definition_->whileWaiting(); });
    takenSteps_.insert(step);
}

void PhRegisterReport::endRun() {
    prefetch_.stop();
    runActive_ = false;
    takenSteps_.clear();
    for (std::optional<db::ResultSet>& slot : fetchedItems_)
        slot.reset();
}

PageModel PhRegisterReport::generatePages(const GenerateOptions& options) {
    handlerTime_ = {};
    anomalyKeysTime_ = {};
    return reportengine::generatePages(*definition_, options);
}

PhRegisterReport::HandlerTimes PhRegisterReport::lastRunHandlerTimes() const {
    using Seconds = std::chrono::duration<double>;
    return {Seconds(handlerTime_).count(), Seconds(anomalyKeysTime_).count()};
}

// --- IN-list keys ----------------------------------------------------------------------------

void PhRegisterReport::insertInList(qint32 chave, const QString& texto, double quantidade) {
    // The same statement for every row: its text is parsed and translated once.
    inListInsertQuery.bindInt(QStringLiteral("CHAVE"), chave);
    inListInsertQuery.bindText(QStringLiteral("HABILITACAO"), texto);
    inListInsertQuery.bindFloat(QStringLiteral("QTDE"), quantidade);
    inListInsertQuery.exec();
}

void PhRegisterReport::clearInList(qint32 chave) {
    session::clearInList(connection_, chave);
}

void PhRegisterReport::loadAnomalyKeys() {
    clearInList(5);
    clearInList(6);
    db::Query Q_Anomalias(connection_, linesOf(sql::kAnomaliesSql));
    Q_Anomalias.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), request_.productionLine);
    Q_Anomalias.bindDate(QStringLiteral("DATA_ABATE"), request_.slaughterDate);
    bindFilters(Q_Anomalias, true);
    const db::ResultSet result = Q_Anomalias.open();
    int anomalias = -1;
    int sigla = -1;
    for (std::size_t i = 0; i < result.fields.size(); ++i) {
        if (result.fields[i].name.compare(QLatin1String("ANOMALIAS"), Qt::CaseInsensitive) == 0)
            anomalias = int(i);
        else if (result.fields[i].name.compare(QLatin1String("SIGLA"), Qt::CaseInsensitive) == 0)
            sigla = int(i);
    }
    if (anomalias < 0 || sigla < 0)
        throw db::DbError(QStringLiteral("Q_Anomalias: ANOMALIAS or SIGLA missing"));
    // Key 5 is only read as a set (SIGLA IN ...) and key 6 as a sum per code (SUM(NUMERO)), so
    // each destination goes in once and each code once with its count: a few statements where
    // one per listed half would be thousands (each a round trip to a database server).
    std::vector<QString> destinations;
    QSet<QString> seenDestinations;
    std::vector<std::pair<QString, int>> codeCounts;
    std::map<QString, std::size_t> codePositions;
    for (const db::Row& row : result.rows) {
        const QString destination = row[std::size_t(sigla)].toString();
        if (!seenDestinations.contains(destination)) {
            seenDestinations.insert(destination);
            destinations.push_back(destination);
        }
        const db::Value& lista = row[std::size_t(anomalias)];
        if (lista.isMissing())
            continue;
        for (const QString& codigo : splitAnomalyCodes(lista.toString())) {
            const auto [position, added] = codePositions.try_emplace(codigo, codeCounts.size());
            if (added)
                codeCounts.emplace_back(codigo, 0);
            ++codeCounts[position->second].second;
        }
    }
    for (const QString& destination : destinations)
        insertInList(5, destination, 1);
    // Every code goes in or the run fails: a code left out would print a reason count short.
    for (const auto& [codigo, count] : codeCounts)
        insertInList(6, codigo, count);
}

// --- Band handlers ---------------------------------------------------------------------------

void PhRegisterReport::beforeReport() {
    Report& report = *definition_;
    Image* image = parts_.pageHeader.logo;
    if (image->isVisible() && logoMarker_ == 0) {
        logoMarker_ = 1;
        // A database error here stops the run like any other; a company without a usable
        // picture prints without a logo.
        if (const std::optional<QImage> logo = session::companyLogo(connection_))
            image->setPicture(*logo);
    }
    parts_.pageHeader.chamberFilter->setCaption(chamberFilterText);
    parts_.pageHeader.lotFilter->setCaption(lotFilterText);
    parts_.pageHeader.destinationFilter->setCaption(destinationFilterText);

    overallLegend.close();
    overallLegend.setIndexFieldNames(QString());
    overallLegend.setFieldDefs({{QStringLiteral("descricao"), db::FieldType::WideText, 88},
                                {QStringLiteral("ph"), db::FieldType::WideText, 39}});
    overallLegend.createDataset();

    secondPass_ = false;
    // Every run asks the database afresh; its passes share what it asked.
    endRun();
    lotsOfRun_.reset();
    totalsOfRun_.reset();
    legendOfRun_.reset();
    const bool firstRunAfterPrepare = itemsPrepared_;
    if (!itemsPrepared_) {
        itemsOfRun_.clear();
        openItemGroup_ = -1;
    }
    itemsPrepared_ = false;
    reasonLegendOfRun_.reset();
    // Key 8 gains the openings whose chamber header prints, which are all of the request's
    // openings (one group each), in every pass, before the pass's chambers: the run's lots,
    // totals and legend are asked for all of them at once. The first run after prepare() finds
    // them written there, before the first chamber's items were asked for, so that a database
    // server works out the run's destination lists once for all of its statements. Keys 5 and 6
    // wait for the first legend, so that the first pages need not.
    anomalyKeysLoaded_ = false;
    if (!firstRunAfterPrepare)
        insertPrintedOpenings();
    // The run's statements are asked on a second thread while the pages are laid out, in the
    // order the pages need them: the first chamber header's lots, its footer's totals and
    // legend (after keys 5 and 6), the next item statement, and the summary's reasons.
    runActive_ = true;
    prefetch_.queue(kLotsStep);
    prefetch_.queue(kTotalsStep);
    prefetch_.queue(kAnomalyKeysStep);
    prefetch_.queue(kLegendStep);
    queueItemGroup(openItemGroup_ + 1);
    prefetch_.queue(kReasonsStep);

    Region* region = parts_.pageFooter.signatures;
    if (request_.signaturesOnLastPageOnly) {
        region->setVisible(false);
        report.setPassMode(PassMode::TwoPass);
    } else {
        region->setVisible(true);
        report.setPassMode(PassMode::OnePass);
    }
}

void PhRegisterReport::afterFirstPass() {
    secondPass_ = true;
    insertPrintedOpenings();
}

void PhRegisterReport::insertPrintedOpenings() {
    for (double abertura : openingIds_)
        session::insertInList(connection_, 8, db::Value::float64(abertura));
}

void PhRegisterReport::beforePageHeader() {
    parts_.pageFooter.printDate->setVisible(printDateShown);
    parts_.pageFooter.printDateCaption->setVisible(printDateShown);
}

void PhRegisterReport::openForCurrentOpening(db::Dataset& dataset, RunStep step) {
    const double opening =
        openings.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asDouble();
    dataset.close();
    dataset.open(answerOfRun(step).of(opening));
}

const RowsByOpening& PhRegisterReport::answerOfRun(RunStep step) {
    take(step);
    return *rowsOfRun(step);
}

std::optional<RowsByOpening>& PhRegisterReport::rowsOfRun(RunStep step) {
    switch (step) {
    case kLotsStep:
        return lotsOfRun_;
    case kTotalsStep:
        return totalsOfRun_;
    case kLegendStep:
        return legendOfRun_;
    default:
        throw std::logic_error("no rows of the run for this step");
    }
}

void PhRegisterReport::askForRun(db::Query& query, std::optional<RowsByOpening>& results,
                                 bool withFilters) {
    if (withFilters)
        bindFilters(query, false);
    results.emplace(query.open());
}

void PhRegisterReport::beforeChamberHeader() {
    // The opening's items come with its chamber's, before its grid is laid out.
    const int group = itemGroupOfRow_.at(static_cast<std::size_t>(openings.recNo() - 1));
    if (group != openItemGroup_)
        openItemGroup(group);
    openForCurrentOpening(lots, kLotsStep);

    const bool datas = request_.printCollectionDates;
    parts_.chamberHeader.band->setHeightInches(datas ? kChamberHeaderWithDates
                                                     : kChamberHeaderWithoutDates);
    for (Component* line : parts_.chamberHeader.collectionDateLines)
        line->setVisible(datas);
    // A bookmark per opening, named by its chamber and closing time as the header prints them.
    const QString chamber = openings.fieldByName(QStringLiteral("DESCRICAO_CAMARA")).asString();
    const QString closing = formatValue(
        toVariant(openings.fieldByName(QStringLiteral("DATA_FECHAMENTO_CAMARA")).value()),
        kOpeningDateTimeFormat);
    definition_->addOutlineEntry(chamber.trimmed() + QStringLiteral(" - Fechamento: ") + closing);
}

void PhRegisterReport::beforeCarcassRow() {
    const bool anomalia =
        !carcasses.fieldByName(QStringLiteral("ANOMALIAS")).asString().trimmed().isEmpty();
    parts_.carcassRow.conformityCell->setFill(anomalia ? kRed : kWhite);
    parts_.carcassRow.conformityText->setFontColour(anomalia ? kWhite : kBlack);
    const Report& report = *definition_;
    if (listedHalfObserver_ && !(report.passMode() == PassMode::TwoPass && report.pass() == 1))
        listedHalfObserver_();
}

void PhRegisterReport::loadChamberTotals() {
    openForCurrentOpening(chamberTotals, kTotalsStep);
}

const RowsByOpening& PhRegisterReport::totalsOfRun() {
    return answerOfRun(kTotalsStep);
}

void PhRegisterReport::loadChamberLegend() {
    ensureAnomalyKeys();
    openForCurrentOpening(chamberLegend, kLegendStep);
}

void PhRegisterReport::ensureAnomalyKeys() {
    // Keys 5 and 6 hold the request's destinations and anomaly codes, the same for every chamber
    // and both passes: filled once per run, for the first reader (a chamber legend or the
    // summary's reasons).
    if (anomalyKeysLoaded_)
        return;
    const auto start = std::chrono::steady_clock::now();
    take(kAnomalyKeysStep);
    anomalyKeysTime_ += std::chrono::steady_clock::now() - start;
    anomalyKeysLoaded_ = true;
}

void PhRegisterReport::collectOverallLegend() {
    const QString descricao = chamberLegend.fieldByName(QStringLiteral("DESCRICAO")).asString();
    const bool maturacao = chamberLegend.fieldByName(QStringLiteral("DESCRICAO_PH")).asString() ==
                           QLatin1String("pH Aceito Maturacao");
    const QString texto = descricao + (maturacao ? QStringLiteral(" com Maturação")
                                                 : QStringLiteral(" sem Maturação"));
    if (overallLegend.locate(QStringLiteral("descricao"), {db::Value::text(texto)}))
        return;
    overallLegend.append();
    overallLegend.fieldByName(QStringLiteral("descricao")).setValue(db::Value::text(texto));
    overallLegend.fieldByName(QStringLiteral("ph"))
        .setValue(chamberLegend.fieldByName(QStringLiteral("PH")).value());
    overallLegend.post();
}

void PhRegisterReport::beforeReportSummary() {
    // Key 8 gains the same openings in every pass, and key 6 does not change: a second pass
    // prints the first pass's rows.
    // The day's totals are the sum of the openings' (the same halves, counted once per run).
    overallTotals.close();
    overallTotals.open();
    reasonLegend.close();
    ensureAnomalyKeys();
    take(kReasonsStep);
    reasonLegend.open(*reasonLegendOfRun_);
    parts_.summary.reasons->setVisible(!reasonLegend.isEmpty());
    definition_->addOutlineEntry(kSummaryOutlineTitle);
}

void PhRegisterReport::beforeOverallLegend() {
    overallLegend.setIndexFieldNames(QStringLiteral("descricao"));
    overallLegend.first();
}

void PhRegisterReport::beforePageFooter() {
    Report& report = *definition_;
    parts_.pageFooter.signatureRole->setCaption(request_.signature);
    if (request_.signaturesOnLastPageOnly)
        parts_.pageFooter.signatures->setVisible(secondPass_ &&
                                                 report.pageNumber() == report.pageCount());
}

} // namespace r10::reports
