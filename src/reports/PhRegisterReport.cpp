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
#include "reports/PhRegisterStatements.h"
#include "session/FormatSettings.h"
#include "session/SharedRoutines.h"

#include <QStringList>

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

TRelatorioRegistroPH::TRelatorioRegistroPH(db::Connection& connection)
    : connection_(connection), Q_LinhaProducao(connection, linesOf(sql::kQ_LinhaProducao)),
      Q_Relatorio(connection, linesOf(sql::kQ_Relatorio)), Q_RelatorioItem(connection),
      Q_Lotes(connection, linesOf(sql::kQ_Lotes)), Q_Total(connection, linesOf(sql::kQ_Total)),
      Q_Legenda(connection, linesOf(sql::kQ_Legenda)),
      Q_TotalGeral(connection, linesOf(sql::kQ_TotalGeral)),
      qLegendaAnomalias(connection, linesOf(sql::kqLegendaAnomalias)) {
    cds_LinhaProducao.setProvider(Q_LinhaProducao);
    cds_Relatorio.setProvider(Q_Relatorio);
    cds_RelatorioItem.setProvider(Q_RelatorioItem);
    cds_lotes.setProvider(Q_Lotes);
    CDS_Total.setProvider(Q_Total);
    CDS_Legenda.setProvider(Q_Legenda);
    CDS_TotalGeral.setProvider(Q_TotalGeral);
    cdsLegendaAnomalias.setProvider(qLegendaAnomalias);
    MontarLayout();
}

TRelatorioRegistroPH::~TRelatorioRegistroPH() {
    // The item dataset follows the master: drop the link before the master goes.
    cds_RelatorioItem.clearMasterLink();
}

// --- Request and data ------------------------------------------------------------------------

void TRelatorioRegistroPH::AbrirLinhasProducao() {
    cds_LinhaProducao.close();
    cds_LinhaProducao.open();
}

void TRelatorioRegistroPH::CarregarDataEmissao(double codigoEmpresa) {
    db::Query query(connection_, linesOf(sql::kDataEmissaoLinhas));
    query.bindFloat(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    const db::ResultSet result = query.open();
    ImprimiDataEmissao = false;
    if (!result.rows.empty() && !result.rows.front().empty()) {
        const db::Value& value = result.rows.front().front();
        ImprimiDataEmissao = value.isNumber() && value.toDouble() == 1.0;
    }
}

bool TRelatorioRegistroPH::PrepararRelatorio(const TParametrosRelatorio& parametros) {
    parametros_ = parametros;
    // Numbers print in the module's separators however the pages are made afterwards (here, by
    // the preview window or by the printer).
    ppRelatorio_->setSeparators(
        {session::formatSettings().decimalSeparator, session::formatSettings().thousandSeparator});
    LimparClausula(8);
    PrepararFiltroCamara();
    PrepararFiltroLote();
    PrepararFiltroProcedencia();

    cds_Relatorio.close();
    Q_Relatorio.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), parametros_.linhaProducao);
    Q_Relatorio.bindDate(QStringLiteral("DATA_ABATE"), parametros_.dataAbate);
    bindFilters(Q_Relatorio, true);
    cds_Relatorio.open();
    if (cds_Relatorio.isEmpty())
        return false;
    PrepararConsultaItens();
    return true;
}

void TRelatorioRegistroPH::bindFilters(db::Query& query, bool withChamber) {
    query.bindInt(QStringLiteral("SITUACAO"), parametros_.situacao);
    query.bindInt(QStringLiteral("FILTRARPROCEDENCIA"), filtrarProcedencia);
    query.bindInt(QStringLiteral("FILTRARLOTE"), filtrarLote);
    if (withChamber)
        query.bindInt(QStringLiteral("FILTRARCAMARA"), filtrarCamara);
}

void TRelatorioRegistroPH::PrepararFiltroCamara() {
    LimparClausula(2);
    filtrarCamara = 0;
    listaCamaraFiltro.clear();
    const FiltroPreparado filtro =
        prepararFiltro(parametros_.camaras, [this](const QString& linha) {
            session::IncluiClausulaIn(connection_, 2, db::Value::int32(textToInt32(linha)));
        });
    filtrarCamara = filtro.filtrar;
    listaCamaraFiltro = filtro.lista;
}

void TRelatorioRegistroPH::PrepararFiltroLote() {
    LimparClausula(4);
    filtrarLote = 0;
    listaLoteFiltro.clear();
    const FiltroPreparado filtro = prepararFiltro(parametros_.lotes, [this](const QString& linha) {
        session::IncluiClausulaIn(connection_, 4, db::Value::int32(textToInt32(linha)));
    });
    filtrarLote = filtro.filtrar;
    listaLoteFiltro = filtro.lista;
}

void TRelatorioRegistroPH::PrepararFiltroProcedencia() {
    LimparClausula(3);
    filtrarProcedencia = 0;
    listaProcedenciaFiltro.clear();
    const FiltroPreparado filtro =
        prepararFiltro(parametros_.destinos, [this](const QString& linha) {
            session::IncluiClausulaIn(connection_, 3, db::Value::text(linha));
        });
    filtrarProcedencia = filtro.filtrar;
    listaProcedenciaFiltro = filtro.lista;
}

void TRelatorioRegistroPH::PrepararConsultaItens() {
    QStringList camaras;
    QStringList aberturas;
    for (cds_Relatorio.first(); !cds_Relatorio.eof(); cds_Relatorio.next()) {
        camaras << cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).value().toString();
        aberturas << cds_Relatorio.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"))
                         .value()
                         .toString();
    }
    cds_Relatorio.first();

    cds_RelatorioItem.close();
    cds_RelatorioItem.setMasterLink(&cds_Relatorio,
                                    QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA"));
    cds_RelatorioItem.setIndexFieldNames(
        QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA;SEQUENCIAL;BANDA"));

    // The template never changes: every request builds its own copy with its own id lists.
    QString texto = QString::fromUtf8(sql::kQ_RelatorioItem);
    texto.replace(QStringLiteral(" = :Id_Historico_Abertura_Camara"),
                  QStringLiteral(" IN (") + aberturas.join(u',') + u')', Qt::CaseInsensitive);
    texto.replace(QStringLiteral(" = :id_camara"),
                  QStringLiteral(" IN (") + camaras.join(u',') + u')', Qt::CaseInsensitive);
    Q_RelatorioItem.setSql(texto.split(u'\n'));
    Q_RelatorioItem.clearBindings();
    bindFilters(Q_RelatorioItem, false);
    cds_RelatorioItem.open();
}

PageModel TRelatorioRegistroPH::GerarPaginas(const GenerateOptions& options) {
    handlerTime_ = {};
    anomalyKeysTime_ = {};
    return generatePages(*ppRelatorio_, options);
}

TRelatorioRegistroPH::HandlerTimes TRelatorioRegistroPH::lastRunHandlerTimes() const {
    using Seconds = std::chrono::duration<double>;
    return {Seconds(handlerTime_).count(), Seconds(anomalyKeysTime_).count()};
}

// --- IN-list keys ----------------------------------------------------------------------------

void TRelatorioRegistroPH::InserirClausula(qint32 chave, const QString& texto, double quantidade) {
    db::Query query(connection_, linesOf(sql::kInserirClausulaLinhas));
    query.bindInt(QStringLiteral("CHAVE"), chave);
    query.bindText(QStringLiteral("HABILITACAO"), texto);
    query.bindFloat(QStringLiteral("QTDE"), quantidade);
    query.exec();
}

void TRelatorioRegistroPH::LimparClausula(qint32 chave) {
    session::ExcluiClausulaIn(connection_, chave);
}

void TRelatorioRegistroPH::CarregarAnomalias() {
    LimparClausula(5);
    LimparClausula(6);
    db::Query Q_Anomalias(connection_, linesOf(sql::kQ_Anomalias));
    Q_Anomalias.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), parametros_.linhaProducao);
    Q_Anomalias.bindDate(QStringLiteral("DATA_ABATE"), parametros_.dataAbate);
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
    for (const db::Row& row : result.rows) {
        InserirClausula(5, row[std::size_t(sigla)].toString(), 1);
        const db::Value& lista = row[std::size_t(anomalias)];
        if (lista.isMissing())
            continue;
        for (const QString& codigo : splitAnomalyCodes(lista.toString())) {
            try {
                InserirClausula(6, codigo, 1);
            } catch (const std::exception&) {
                // A code the table refuses is left out; the others still count.
            }
        }
    }
}

// --- Band handlers ---------------------------------------------------------------------------

void TRelatorioRegistroPH::ppRelatorioBeforePrint() {
    Report& report = *ppRelatorio_;
    auto* image = report.find<Image>(QStringLiteral("ppImage1"));
    if (image->isVisible() && logoMarker_ == 0) {
        logoMarker_ = 1;
        try {
            if (const std::optional<QImage> logo = session::LogotipoEmpresa(connection_))
                image->setPicture(*logo);
        } catch (const std::exception&) {
            // The report prints without a logo.
        }
    }
    report.find<Label>(QStringLiteral("ppLblCamara"))->setCaption(listaCamaraFiltro);
    report.find<Label>(QStringLiteral("ppLblLote"))->setCaption(listaLoteFiltro);
    report.find<Label>(QStringLiteral("ppLblProcedencia"))->setCaption(listaProcedenciaFiltro);

    CDS_LegendaGeral.close();
    CDS_LegendaGeral.setIndexFieldNames(QString());
    CDS_LegendaGeral.setFieldDefs({{QStringLiteral("descricao"), db::FieldType::WideText, 88},
                                   {QStringLiteral("ph"), db::FieldType::WideText, 39}});
    CDS_LegendaGeral.createDataset();

    FSecondPass = false;
    anomaliasCarregadas_ = false;

    auto* region = report.find<Region>(QStringLiteral("ppRegion1"));
    if (parametros_.assinaturaUltimaPagina) {
        region->setVisible(false);
        report.setPassMode(PassMode::TwoPass);
    } else {
        region->setVisible(true);
        report.setPassMode(PassMode::OnePass);
    }
}

void TRelatorioRegistroPH::ppRelatorioEndFirstPass() {
    FSecondPass = true;
}

void TRelatorioRegistroPH::ppHeaderBand1BeforePrint() {
    ppRelatorio_->component(QStringLiteral("ppSystemVariable1"))->setVisible(ImprimiDataEmissao);
    ppRelatorio_->component(QStringLiteral("ppLabel7"))->setVisible(ImprimiDataEmissao);
}

void TRelatorioRegistroPH::ppGroupHeaderBand1BeforePrint() {
    const double abertura =
        cds_Relatorio.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asDouble();
    const double camara = cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).asDouble();

    cds_lotes.close();
    Q_Lotes.bindFloat(QStringLiteral("Id_Historico_Abertura_Camara"), abertura);
    Q_Lotes.bindFloat(QStringLiteral("id_camara"), camara);
    bindFilters(Q_Lotes, false);
    cds_lotes.open();

    session::IncluiClausulaIn(connection_, 8, db::Value::float64(abertura));

    const bool datas = parametros_.imprimirDataColeta;
    ppRelatorio_->find<Band>(QStringLiteral("ppGroupHeaderBand1"))
        ->setHeightInches(datas ? kAlturaCabecalhoComDatas : kAlturaCabecalhoSemDatas);
    for (const char* name :
         {"ppLabel23", "ppDBText19", "ppLabel24", "ppDBText20", "ppLabel11", "ppDBText33"})
        ppRelatorio_->component(QString::fromLatin1(name))->setVisible(datas);
}

void TRelatorioRegistroPH::ppDetailBand5BeforePrint() {
    const bool anomalia =
        !cds_RelatorioItem.fieldByName(QStringLiteral("ANOMALIAS")).asString().trimmed().isEmpty();
    ppRelatorio_->find<Shape>(QStringLiteral("ppShape18"))->setFill(anomalia ? kRed : kWhite);
    ppRelatorio_->find<DataText>(QStringLiteral("ppDBText24"))
        ->setFontColour(anomalia ? kWhite : kBlack);
}

void TRelatorioRegistroPH::ppSummaryBand5BeforePrint() {
    CDS_Total.close();
    Q_Total.bindFloat(
        QStringLiteral("Id_Historico_Abertura_Camara"),
        cds_Relatorio.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asDouble());
    Q_Total.bindFloat(QStringLiteral("id_camara"),
                      cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).asDouble());
    bindFilters(Q_Total, false);
    CDS_Total.open();
}

void TRelatorioRegistroPH::ppSummaryBand2BeforePrint() {
    // Keys 5 and 6 hold the request's destinations and anomaly codes, the same for every
    // chamber: fill them at the first chamber of the run and keep them for the others.
    if (!anomaliasCarregadas_) {
        const auto start = std::chrono::steady_clock::now();
        CarregarAnomalias();
        anomalyKeysTime_ += std::chrono::steady_clock::now() - start;
        anomaliasCarregadas_ = true;
    }
    CDS_Legenda.close();
    Q_Legenda.bindFloat(
        QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"),
        cds_Relatorio.fieldByName(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).asDouble());
    Q_Legenda.bindFloat(QStringLiteral("ID_CAMARA"),
                        cds_Relatorio.fieldByName(QStringLiteral("ID_CAMARA")).asDouble());
    CDS_Legenda.open();
}

void TRelatorioRegistroPH::ppDBText13Print() {
    const QString descricao = CDS_Legenda.fieldByName(QStringLiteral("DESCRICAO")).asString();
    const bool maturacao = CDS_Legenda.fieldByName(QStringLiteral("DESCRICAO_PH")).asString() ==
                           QLatin1String("pH Aceito Maturacao");
    const QString texto = descricao + (maturacao ? QStringLiteral(" com Maturação")
                                                 : QStringLiteral(" sem Maturação"));
    if (CDS_LegendaGeral.locate(QStringLiteral("descricao"), {db::Value::text(texto)}))
        return;
    CDS_LegendaGeral.append();
    CDS_LegendaGeral.fieldByName(QStringLiteral("descricao")).setValue(db::Value::text(texto));
    CDS_LegendaGeral.fieldByName(QStringLiteral("ph"))
        .setValue(CDS_Legenda.fieldByName(QStringLiteral("PH")).value());
    CDS_LegendaGeral.post();
}

void TRelatorioRegistroPH::ppSummaryBand1BeforePrint() {
    CDS_TotalGeral.close();
    bindFilters(Q_TotalGeral, false);
    CDS_TotalGeral.open();
    cdsLegendaAnomalias.close();
    cdsLegendaAnomalias.open();
    ppRelatorio_->component(QStringLiteral("ppSubReport5"))
        ->setVisible(!cdsLegendaAnomalias.isEmpty());
}

void TRelatorioRegistroPH::ppTitleBand5BeforePrint() {
    CDS_LegendaGeral.setIndexFieldNames(QStringLiteral("descricao"));
    CDS_LegendaGeral.first();
}

void TRelatorioRegistroPH::ppFooterBand1BeforePrint() {
    Report& report = *ppRelatorio_;
    report.find<Label>(QStringLiteral("ppTxtAssinatura"))->setCaption(parametros_.assinatura);
    if (parametros_.assinaturaUltimaPagina)
        report.component(QStringLiteral("ppRegion1"))
            ->setVisible(FSecondPass && report.pageNumber() == report.pageCount());
}

} // namespace r10::reports
