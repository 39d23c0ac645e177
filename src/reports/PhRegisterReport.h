#pragma once

// The pH register report "R10 - Registro de pH em Meias Carcaças" without a window: the request's
// data preparation, the report definition on the banded engine and the band handlers that fetch
// each chamber's lots, totals and legend while the pages are laid out. The request window owns
// one instance and `r10 report` another; both go from a TParametrosRelatorio to pages the same way:
//
//     TRelatorioRegistroPH relatorio(connection);
//     if (!relatorio.PrepararRelatorio(parametros)) -> show kNenhumMapeamento, stop
//     PageModel pages = relatorio.GerarPaginas();
//
// Every statement runs on the given connection. Errors (database, conversion) propagate as
// exceptions; a failed request or run leaves the instance ready for the next request.
//
// Traps: the filter keys 2, 3 and 4 of the IN-list table keep their rows after a request; keys
// 5 and 6 are filled once per report run (the first chamber footer), key 8 gains the openings
// whose chamber header printed.

#include "db/Dataset.h"
#include "db/Query.h"
#include "reportengine/Generator.h"
#include "reportengine/PageModel.h"
#include "reports/DatasetPipeline.h"
#include "reports/PhRegisterRequest.h"

#include <chrono>
#include <memory>

namespace r10::reportengine {
class Report;
class Band;
class DataText;
} // namespace r10::reportengine

namespace r10::reports {

// The information shown when the request matches no chamber opening.
inline const QString kNenhumMapeamento =
    QStringLiteral("Nenhum Mapeamento Encontrado Nesta Data! ");

class TRelatorioRegistroPH {
public:
    // Heights of the chamber header in inches: with the collection dates, and without them (the
    // lines "Fechamento:" and "Abertura:" only). The header grows past them only when the lot list
    // needs more than one line.
    static constexpr double kAlturaCabecalhoComDatas = 0.8542;
    static constexpr double kAlturaCabecalhoSemDatas = 0.5208;

    explicit TRelatorioRegistroPH(db::Connection& connection);
    ~TRelatorioRegistroPH();
    TRelatorioRegistroPH(const TRelatorioRegistroPH&) = delete;
    TRelatorioRegistroPH& operator=(const TRelatorioRegistroPH&) = delete;

    // --- Request and data
    // The data preparation of a request: clears key 8, fills the filter keys, opens the master
    // rows and, when there are any, the items. Returns false when no opening matches (the caller
    // shows kNenhumMapeamento). Throws ConversionError for a lot or chamber line that is no
    // integer and DbError for database faults.
    bool PrepararRelatorio(const TParametrosRelatorio& parametros);
    // Produces the pages of the prepared report (one or two passes as the request says).
    reportengine::PageModel GerarPaginas(const reportengine::GenerateOptions& options = {});

    // The production lines of the line list (cds_LinhaProducao), working company first.
    void AbrirLinhasProducao();
    // ImprimiDataEmissao from the company's parameters: true only for DATA_EMISSAO_RELATORIO = 1.
    void CarregarDataEmissao(double codigoEmpresa);

    void PrepararFiltroCamara();
    void PrepararFiltroLote();
    void PrepararFiltroProcedencia();
    void PrepararConsultaItens();

    // --- Band handlers (called by the engine; public for the request window and tests)
    void ppRelatorioBeforePrint();
    void ppRelatorioEndFirstPass();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint();
    void ppDetailBand5BeforePrint();
    void ppSummaryBand5BeforePrint();
    void ppSummaryBand2BeforePrint();
    void ppDBText13Print();
    void ppSummaryBand1BeforePrint();
    void ppTitleBand5BeforePrint();
    void ppFooterBand1BeforePrint();

    void CarregarAnomalias();
    void InserirClausula(qint32 chave, const QString& texto, double quantidade);
    void LimparClausula(qint32 chave);

    reportengine::Report& ppRelatorio() { return *ppRelatorio_; }
    const TParametrosRelatorio& parametros() const { return parametros_; }

    // --- Filter state of the last request
    qint16 filtrarProcedencia = 0;
    qint16 filtrarLote = 0;
    qint16 filtrarCamara = 0;
    QString listaProcedenciaFiltro;
    QString listaLoteFiltro;
    QString listaCamaraFiltro;
    bool ImprimiDataEmissao = false;
    bool FSecondPass = false;

    // --- Datasets (read by the report through pipelines)
    db::Dataset cds_LinhaProducao{QStringLiteral("cds_LinhaProducao")};
    db::Dataset cds_Relatorio{QStringLiteral("cds_Relatorio")};
    db::Dataset cds_RelatorioItem{QStringLiteral("cds_RelatorioItem")};
    db::Dataset cds_lotes{QStringLiteral("cds_lotes")};
    db::Dataset CDS_Total{QStringLiteral("CDS_Total")};
    db::Dataset CDS_Legenda{QStringLiteral("CDS_Legenda")};
    db::Dataset cdsLegendaAnomalias{QStringLiteral("cdsLegendaAnomalias")};
    db::Dataset CDS_TotalGeral{QStringLiteral("CDS_TotalGeral")};
    db::Dataset CDS_LegendaGeral{QStringLiteral("CDS_LegendaGeral")};

    // The item statement of the last request (built from the template).
    QString itemStatement() const { return Q_RelatorioItem.text(); }

    // Where the last GerarPaginas spent its time, in seconds: inside the band handlers (their
    // queries and IN-list writes) and, part of that, filling keys 5 and 6. The rest of the run is
    // the engine's layout and pagination.
    struct HandlerTimes {
        double handlers = 0;
        double anomalyKeys = 0;
    };
    HandlerTimes lastRunHandlerTimes() const;

private:
    void MontarLayout();
    // A band handler as the engine calls it, with its time counted in handlerTime_.
    auto timed(void (TRelatorioRegistroPH::*handler)()) {
        return [this, handler](auto&) {
            const auto start = std::chrono::steady_clock::now();
            (this->*handler)();
            handlerTime_ += std::chrono::steady_clock::now() - start;
        };
    }
    void bindFilters(db::Query& query, bool withChamber);

    db::Connection& connection_;
    TParametrosRelatorio parametros_;

    db::Query Q_LinhaProducao;
    db::Query Q_Relatorio;
    db::Query Q_RelatorioItem;
    db::Query Q_Lotes;
    db::Query Q_Total;
    db::Query Q_Legenda;
    db::Query Q_TotalGeral;
    db::Query qLegendaAnomalias;

    DatasetPipeline ppBDEPipeline1{QStringLiteral("ppBDEPipeline1"), cds_Relatorio};
    DatasetPipeline ppBDEPipeline2{QStringLiteral("ppBDEPipeline2"), cds_RelatorioItem};
    DatasetPipeline ppBDEPipeline3{QStringLiteral("ppBDEPipeline3"), CDS_Total};
    DatasetPipeline ppBDEPipeline4{QStringLiteral("ppBDEPipeline4"), CDS_Legenda};
    DatasetPipeline ppBDEPipeline5{QStringLiteral("ppBDEPipeline5"), cds_lotes};
    DatasetPipeline ppBDEPipeline6{QStringLiteral("ppBDEPipeline6"), cdsLegendaAnomalias};
    DatasetPipeline ppBDEPipeline7{QStringLiteral("ppBDEPipeline7"), CDS_TotalGeral};
    DatasetPipeline ppBDEPipeline8{QStringLiteral("ppBDEPipeline8"), CDS_LegendaGeral};

    std::unique_ptr<reportengine::Report> ppRelatorio_;
    int logoMarker_ = 0; // ppImage1's marker: 1 once the logo was asked for
    // Keys 5 and 6 hold the same rows for every chamber of a run: filled once per run.
    bool anomaliasCarregadas_ = false;
    std::chrono::steady_clock::duration handlerTime_{};
    std::chrono::steady_clock::duration anomalyKeysTime_{};
};

} // namespace r10::reports
