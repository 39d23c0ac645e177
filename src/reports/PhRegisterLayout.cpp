// The report definition: A4 landscape, the page header with the logo and the filter block, one
// group per opening on a new page, the two-column grid of half carcasses, the chamber totals with
// their legend, the summary page and the page footer with the signature region. Positions in mm
// from the top-left of their band.

#include "reports/PhRegisterReport.h"

#include "reports/PhRegisterLayoutParts.h"

#include "reportengine/Band.h"
#include "reportengine/Graphics.h"
#include "reportengine/Region.h"
#include "reportengine/Report.h"
#include "reportengine/SubReport.h"
#include "reportengine/TextComponents.h"
#include "reportengine/Units.h"

#include <QList>

namespace r10::reports {

using namespace reportengine;

namespace {

const QColor kSilver(192, 192, 192);
const QColor kLightGrey(238, 238, 238);
constexpr double kWidth = 284.3;
constexpr double kTextHeight8 = 3.6;
constexpr double kTextHeight7 = 3.2;
const QString kDataHora = QStringLiteral("dd/mm/yyyy hh:nn:ss");
// The lot list of the chamber header: its designed top and the height of its rows.
constexpr double kLotListDesignTop = 9.842;
constexpr double kLotRow = 4.763;

Font arial(double pt, bool bold = false, bool italic = false) {
    Font font;
    font.sizePt = pt;
    font.bold = bold;
    font.italic = italic;
    return font;
}

Label& label(ComponentContainer& into, const QString& name, const QString& caption,
             const QRectF& rect, const Font& font, HAlign align = HAlign::Left) {
    auto& text = into.add<Label>(name, rect);
    text.setCaption(caption);
    text.setFont(font);
    text.setAlignment(align);
    // Captions are as wide as their text (right-aligned ones keep their right edge, centred ones
    // their centre), so a caption never loses letters to a box drawn a little too narrow.
    text.setAutoSize(true);
    return text;
}

DataText& field(ComponentContainer& into, const QString& name, const QString& fieldName,
                const QRectF& rect, const Font& font, HAlign align = HAlign::Left,
                const QString& format = {}) {
    auto& text = into.add<DataText>(name, rect);
    text.setField(fieldName);
    text.setFont(font);
    text.setAlignment(align);
    text.setDisplayFormat(format);
    return text;
}

Shape& box(ComponentContainer& into, const QString& name, const QRectF& rect,
           const QColor& fill = QColor(), bool outline = true) {
    auto& shape = into.add<Shape>(name, rect);
    shape.setFill(fill);
    Outline pen;
    pen.visible = outline;
    shape.setOutline(pen);
    return shape;
}

// A silver bar, outlined in silver.
Shape& silverBar(ComponentContainer& into, const QString& name, const QRectF& rect) {
    Shape& shape = box(into, name, rect, kSilver);
    shape.setOutlineColour(kSilver);
    return shape;
}

Line& verticalLine(ComponentContainer& into, const QString& name, double x, double top,
                   double height, bool stretch = true) {
    auto& line = into.add<Line>(name, QRectF(x, top, 0, height));
    line.setEdge(LineEdge::Left);
    line.setStretchWithParent(stretch);
    return line;
}

Line& horizontalLine(ComponentContainer& into, const QString& name, double left, double top,
                     double width) {
    auto& line = into.add<Line>(name, QRectF(left, top, width, 0));
    line.setEdge(LineEdge::Top);
    return line;
}

// A caption right-aligned so that it ends just before its value at `valueLeft`.
Label& captionBefore(ComponentContainer& into, const QString& name, const QString& caption,
                     double valueLeft, double top, const Font& font) {
    return label(into, name, caption, QRectF(1.0, top, valueLeft - 1.3, kTextHeight8), font,
                 HAlign::Right);
}

// The fonts most captions and values use.
const Font bold8 = arial(8, true);
const Font plain8 = arial(8);
const Font bold9 = arial(9, true);
const Font plain7 = arial(7);
const Font bold7 = arial(7, true);

} // namespace

void PhRegisterReport::buildLayout() {
    definition_ = std::make_unique<Report>(QStringLiteral("ppRelatorio"));
    Report& r = *definition_;
    r.setDocumentTitle(QStringLiteral("Report"));
    r.pageSetup() = PageSetup{297.0, 210.0, 6.35, 6.35, 6.35, 6.35}; // A4 landscape
    r.setPipeline(&openingsPipeline);
    r.setPassMode(PassMode::TwoPass);
    r.setOnBeforePrint(timed(&PhRegisterReport::beforeReport));
    r.setOnEndFirstPass(timed(&PhRegisterReport::afterFirstPass));
    r.setProgressTexts(
        {QStringLiteral("Calculando página %1"), QStringLiteral("Gerando página %1")});

    parts_.pageHeader = buildPageHeader(r);
    Group& group =
        r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
    group.setNewPage(true);
    parts_.chamberHeader = buildChamberHeader(group);
    parts_.carcassRow = buildCarcassGrid(r);
    buildChamberTotals(group);
    parts_.summary = buildReportSummary(r);
    parts_.pageFooter = buildPageFooter(r);
}

// The page header: logo, title, the request's filter lines, the inspection service and "R10".
PageHeaderParts PhRegisterReport::buildPageHeader(Report& r) {
    Band& header = r.addBand(BandKind::PageHeader, QStringLiteral("pageHeaderBand"), 47.625);
    header.setOnBeforePrint(timed(&PhRegisterReport::beforePageHeader));
    PageHeaderParts parts;
    auto& image = header.add<Image>(QStringLiteral("ppImage1"), QRectF(0, 1.058, 44.979, 16.404));
    image.setFit({true, true, true});
    label(header, QStringLiteral("ppLabel12"), QStringLiteral("Registro de pH em Meias Carcaças"),
          QRectF(186.267, 11.113, 97.367, 5.821), arial(14, true), HAlign::Right);
    box(header, QStringLiteral("ppShape30"), QRectF(0, 17.727, kWidth, 29.898));
    struct FilterLine {
        const char* caption;
        const char* captionName;
        const char* valueName;
        const char* field; // empty: a label filled at run time
        double top;
    };
    const FilterLine filterLines[] = {
        {"Linha Produção:", "ppLabel13", "ppDBText6", "DESCRICAO_LINHA", 18.785},
        {"Data do Abate:", "ppLabel14", "ppDBText10", "DATA_ABATE", 22.754},
        {"Habilitação:", "ppLabel25", "ppLblProcedencia", "", 26.723},
        {"Lote:", "ppLabel26", "ppLblLote", "", 30.692},
        {"Câmara:", "ppLabel27", "ppLblCamara", "", 34.396},
        {"Situação:", "ppLabel16", "ppDBText15", "SITUACAO_FILTRO", 38.1},
    };
    QList<Label*> filterLabels; // destination, lot and chamber, in the order of the lines
    for (const FilterLine& line : filterLines) {
        label(header, QString::fromLatin1(line.captionName), QString::fromUtf8(line.caption),
              QRectF(0.5, line.top, 26.488, kTextHeight8), bold8, HAlign::Right);
        const QRectF valueRect(28.046, line.top, 240, kTextHeight8);
        const QString valueName = QString::fromLatin1(line.valueName);
        if (*line.field)
            field(header, valueName, QString::fromLatin1(line.field), valueRect, plain8,
                  HAlign::Left, QStringLiteral("dd/mm/yyyy"));
        else
            filterLabels.append(&label(header, valueName, valueName.mid(2), valueRect, plain8));
    }
    DataText& sif =
        field(header, QStringLiteral("ppDBText21"), QStringLiteral("SIF"),
              QRectF(171.463, 42.333, 100, kTextHeight8), arial(8, false, true), HAlign::Right);
    sif.setAutoSize(true);
    box(header, QStringLiteral("ppShape31"), QRectF(273.58, 41.01, 10.583, 6.35), kLightGrey,
        false);
    label(header, QStringLiteral("ppLabel29"), QStringLiteral("R10"),
          QRectF(273.58, 42.0, 10.2, 4.6), arial(11, true), HAlign::Right);
    parts.logo = &image;
    parts.destinationFilter = filterLabels.at(0);
    parts.lotFilter = filterLabels.at(1);
    parts.chamberFilter = filterLabels.at(2);
    return parts;
}

// The header of each chamber opening: chamber, maturation, closing and opening times, the
// collection dates and hours, the carcass count and the list of the opening's lots.
ChamberHeaderParts PhRegisterReport::buildChamberHeader(Group& group) {
    ChamberHeaderParts parts;
    Band& gh = group.setHeader(QStringLiteral("chamberHeaderBand"), 21.697);
    parts.band = &gh;
    gh.setDynamicHeight(true);
    gh.setOnBeforePrint(timed(&PhRegisterReport::beforeChamberHeader));
    box(gh, QStringLiteral("ppShape5"), QRectF(0, 0, kWidth, 21.697)).setStretchWithParent(true);
    silverBar(gh, QStringLiteral("ppShape9"), QRectF(0.265, 0.265, 244.475, 4.763));
    label(gh, QStringLiteral("ppLabel3"), QStringLiteral("Câmara:"), QRectF(3.969, 0.794, 13.3, 4),
          bold9);
    field(gh, QStringLiteral("ppDBText8"), QStringLiteral("DESCRICAO_CAMARA"),
          QRectF(17.463, 0.794, 200, 4), bold9);
    box(gh, QStringLiteral("ppShape23"), QRectF(243.682, 0, 40.481, 5.027), Qt::black);
    field(gh, QStringLiteral("ppDBText5"), QStringLiteral("DESC_MATURACA"),
          QRectF(243.682, 0.794, 40.481, 4), arial(9, true), HAlign::Centre)
        .setFontColour(Qt::white);
    struct DateLine {
        const char* caption;
        const char* captionName;
        const char* valueName;
        const char* field;
        double top;
        double valueLeft;
        bool collectionDate; // shown only with the collection dates
    };
    const DateLine dateLines[] = {
        {"Fechamento:", "ppLabel5", "ppDBText2", "DATA_FECHAMENTO_CAMARA", 5.821, 27.216, false},
        {"Abertura:", "ppLabel6", "ppDBText3", "DATA_ABERTURA_CAMARA", 9.475, 27.252, false},
        {"Data Início Coleta:", "ppLabel23", "ppDBText19", "DATA_INICIO_COLETA", 13.459, 27.252,
         true},
        {"Data Final Coleta:", "ppLabel24", "ppDBText20", "DATA_FIM_COLETA", 17.443, 27.252, true},
    };
    for (const DateLine& line : dateLines) {
        Label& caption =
            captionBefore(gh, QString::fromLatin1(line.captionName),
                          QString::fromUtf8(line.caption), line.valueLeft, line.top, bold8);
        DataText& value = field(
            gh, QString::fromLatin1(line.valueName), QString::fromLatin1(line.field),
            QRectF(line.valueLeft, line.top, 40, kTextHeight8), plain8, HAlign::Left, kDataHora);
        if (line.collectionDate)
            parts.collectionDateLines.insert(parts.collectionDateLines.end(), {&caption, &value});
    }
    Label& hoursCaption = label(gh, QStringLiteral("ppLabel11"), QStringLiteral("Total Horas:"),
                                QRectF(69.586, 17.179, 17.3, kTextHeight8), bold8);
    DataText& hours = field(gh, QStringLiteral("ppDBText33"), QStringLiteral("TOTAL_HORAS"),
                            QRectF(87.178, 17.443, 25, kTextHeight8), plain8);
    parts.collectionDateLines.insert(parts.collectionDateLines.end(), {&hoursCaption, &hours});
    label(gh, QStringLiteral("ppLabel18"), QStringLiteral("Número de Carcaças na Câmara:"),
          QRectF(196.321, 5.661, 48, kTextHeight8), bold8);
    field(gh, QStringLiteral("ppDBText17"), QStringLiteral("TOTAL_CABECAS_CAMARA"),
          QRectF(245.798, 5.661, 33.6, kTextHeight8), plain8, HAlign::Right)
        .setBlankWhenZero(true);
    // The header without collection dates ends at 13.228 mm, and the band grows to hold whatever
    // ends below its height. The caption's box ends there (its text, one line, still prints
    // whole). The lot list's lines are 4.763 mm apart and its first line of lots prints 0.5 mm
    // below 9.842 mm; a list starting at 9.842 mm would end at 14.605 mm. So the list starts one
    // row above 13.228 mm and draws its lots lower in their rows: the lots land where they
    // belong, one line of lots ends with the short header, and each further line grows the
    // header by one row.
    const double shortHeaderBottom = mmFromInches(kChamberHeaderWithoutDates);
    label(gh, QStringLiteral("ppLabel19"), QStringLiteral("Identificação dos Lotes:"),
          QRectF(196.321, 10.373, 34, shortHeaderBottom - 10.373), bold8);
    const double lotListTop = shortHeaderBottom - kLotRow;
    const double lotTextTop = kLotListDesignTop + 0.5 - lotListTop;
    auto& lots = gh.add<SubReport>(QStringLiteral("ppSubReport2"),
                                   QRectF(231.511, lotListTop, 47.89, kLotRow));
    lots.report().setPipeline(&lotsPipeline);
    lots.report().setColumns({3.81, 9.398, 14.986, 20.574, 26.162, 31.75, 37.338},
                             ColumnFill::LeftToRight);
    Band& lotDetail =
        lots.report().addBand(BandKind::Detail, QStringLiteral("lotListRowBand"), kLotRow);
    field(lotDetail, QStringLiteral("ppDBText16"), QStringLiteral("LOTE"),
          QRectF(0, lotTextTop, 5.588, kTextHeight7), arial(7), HAlign::Right)
        .setBlankWhenZero(true);
    return parts;
}

// One chamber opening's half carcasses: a two-column grid, its column header and one row per
// half carcass.
CarcassRowParts PhRegisterReport::buildCarcassGrid(Report& r) {
    CarcassRowParts parts;
    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("openingDetailBand"), 3.704);
    detail.setDynamicHeight(true);
    detail.setMaxRowsPerPage(30);
    auto& grid = detail.add<SubReport>(QStringLiteral("ppSubReport3"), QRectF(0, 0, kWidth, 3.704));
    grid.setKeepTogether(true);
    ChildReport& items = grid.report();
    items.setPipeline(&carcassesPipeline);
    items.setColumns({0, 142.748}, ColumnFill::TopToBottom);
    Band& columnHeader =
        items.addBand(BandKind::ColumnHeader, QStringLiteral("carcassGridHeaderBand"), 7.144);
    Band& itemBand = items.addBand(BandKind::Detail, QStringLiteral("carcassRowBand"), 3.704);
    itemBand.setDynamicHeight(true);
    itemBand.setOnBeforePrint(timed(&PhRegisterReport::beforeCarcassRow));
    Band& itemSummary = items.addBand(BandKind::Summary, QStringLiteral("carcassGridSummaryBand"), 0);
    itemSummary.setOnBeforePrint(timed(&PhRegisterReport::loadChamberTotals));
    struct Cell {
        const char* caption;
        double left;
        double width;
        double rowLeft;
        double rowWidth;
        const char* field;
        HAlign align;
        const char* valueName;
    };
    const Cell cells[] = {
        {"Lote", 0, 6.879, 0, 6.879, "LOTE", HAlign::Right, "ppDBText22"},
        {"Seq.", 6.615, 8.2, 6.615, 8.2, "SEQUENCIAL", HAlign::Centre, "ppDBText23"},
        {"Banda", 14.55, 8.73, 14.55, 8.73, "BANDA", HAlign::Centre, "ppDBText25"},
        {"Habilitação", 23.016, 15.875, 23.016, 15.875, "PROCEDENCIA", HAlign::Centre,
         "ppDBText26"},
        {"SISBOV", 38.626, 21.956, 38.626, 22.132, "NUMERO_DIA", HAlign::Centre, "ppDBText27"},
        {"pH", 60.318, 8.467, 60.494, 8.467, "VALOR_PH", HAlign::Right, "ppDBText28"},
        {"Conforme Para", 68.52, 55.834, 68.52, 55.834, "STATUS", HAlign::Centre, "ppDBText24"},
        {"", 124.085, 19.579, 124.085, 19.579, "ANOMALIAS", HAlign::Centre, "ppDBText29"},
    };
    int n = 0;
    for (const Cell& cell : cells) {
        ++n;
        box(columnHeader, QStringLiteral("ppShapeCab%1").arg(n),
            QRectF(cell.left, 0, cell.width, 7.144));
        if (*cell.caption)
            label(columnHeader, QStringLiteral("ppLabelCab%1").arg(n),
                  QString::fromUtf8(cell.caption),
                  QRectF(cell.left + 0.2, 3.704, cell.width - 0.4, kTextHeight7), bold7,
                  HAlign::Centre);
        const QRectF rowBox(cell.rowLeft, 0, cell.rowWidth, 3.175);
        const QRectF textRect = rowBox.adjusted(0.4, 0.35, -0.4, 0);
        const QString fieldName = QString::fromLatin1(cell.field);
        const QString valueName = QString::fromLatin1(cell.valueName);
        if (fieldName == QLatin1String("STATUS")) {
            auto& region = itemBand.add<Region>(QStringLiteral("ppRegionConformePara"), rowBox);
            Shape& cellBox = box(region, QStringLiteral("ppShape18"), rowBox, Qt::white);
            cellBox.setStretchWithParent(true);
            DataText& status = field(region, valueName, fieldName,
                                     QRectF(textRect.left(), textRect.top(), textRect.width(), 2.6),
                                     arial(6), cell.align);
            status.setWordWrap(true);
            parts.conformityCell = &cellBox;
            parts.conformityText = &status;
            continue;
        }
        // Only the "Conforme Para" cell grows with a wrapped text; the others keep their height.
        box(itemBand, QStringLiteral("ppShapeItem%1").arg(n), rowBox);
        DataText& value = field(itemBand, valueName, fieldName,
                                QRectF(textRect.left(), textRect.top(), textRect.width(), 2.6),
                                arial(6), cell.align);
        if (fieldName == QLatin1String("NUMERO_DIA")) {
            value.setFont(arial(5));
            value.setWordWrap(true);
        } else if (fieldName == QLatin1String("VALOR_PH")) {
            value.setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        }
    }
    label(columnHeader, QStringLiteral("ppLabelMotivo1"), QStringLiteral("Motivo Descla-"),
          QRectF(124.285, 1.058, 19.179, kTextHeight7), plain7, HAlign::Centre);
    label(columnHeader, QStringLiteral("ppLabelMotivo2"), QStringLiteral("ssificação"),
          QRectF(124.285, 3.704, 19.179, kTextHeight7), plain7, HAlign::Centre);
    return parts;
}

// The chamber's footer: its totals by status and the legend of its destinations' pH limits.
void PhRegisterReport::buildChamberTotals(Group& group) {
    Band& gf = group.setFooter(QStringLiteral("chamberFooterBand"), 3.969);
    gf.setDynamicHeight(true);
    auto& totals = gf.add<SubReport>(QStringLiteral("ppSubReport1"), QRectF(0, 0, 188.119, 3.969));
    totals.setKeepTogether(true);
    ChildReport& totalsReport = totals.report();
    totalsReport.setPipeline(&chamberTotalsPipeline);
    Band& totalsTitle =
        totalsReport.addBand(BandKind::Title, QStringLiteral("chamberTotalsTitleBand"), 18.256);
    silverBar(totalsTitle, QStringLiteral("ppShape1"), QRectF(0, 6.879, 159.544, 6.35));
    label(totalsTitle, QStringLiteral("ppLabel1"), QStringLiteral("Total de Meias Carcaças"),
          QRectF(1.3, 8.0, 100, 4), bold9);
    box(totalsTitle, QStringLiteral("ppShape2"), QRectF(0, 13.229, 138.376, 4.895));
    box(totalsTitle, QStringLiteral("ppShape3"), QRectF(138.377, 13.229, 21.167, 4.895));
    label(totalsTitle, QStringLiteral("ppLabel2"), QStringLiteral("Status"),
          QRectF(1.3, 13.9, 60, kTextHeight8), plain8);
    label(totalsTitle, QStringLiteral("ppLabel4"), QStringLiteral("Quantidade"),
          QRectF(138.9, 14.1, 19.8, kTextHeight7), plain7, HAlign::Right);
    Band& totalsDetail =
        totalsReport.addBand(BandKind::Detail, QStringLiteral("chamberTotalsRowBand"), 3.44);
    field(totalsDetail, QStringLiteral("ppDBText1"), QStringLiteral("STATUS"),
          QRectF(1.3, 0.2, 136.525, kTextHeight7), plain7);
    field(totalsDetail, QStringLiteral("ppDBText4"), QStringLiteral("QUANTIDADE"),
          QRectF(141.817, 0.2, 12.171, kTextHeight7), plain7, HAlign::Right);
    for (double x : {0.0, 138.377, 159.147})
        verticalLine(totalsDetail, QStringLiteral("ppLineTotal%1").arg(int(x)), x, 0, 3.44);
    Band& totalsSummary =
        totalsReport.addBand(BandKind::Summary, QStringLiteral("chamberTotalsSummaryBand"), 17.992);
    totalsSummary.setDynamicHeight(true);
    totalsSummary.setOnBeforePrint(timed(&PhRegisterReport::loadChamberLegend));
    box(totalsSummary, QStringLiteral("ppShape4"), QRectF(0, 0, 159.544, 4.498));
    verticalLine(totalsSummary, QStringLiteral("ppLine1"), 138.377, 0, 4.498, false);
    auto& chamberTotal = totalsSummary.add<Calc>(QStringLiteral("ppDBCalc1"),
                                                 QRectF(141.817, 0.6, 12.171, kTextHeight7));
    chamberTotal.setField(QStringLiteral("QUANTIDADE"));
    chamberTotal.setFont(plain7);
    chamberTotal.setAlignment(HAlign::Right);
    auto& legend = totalsSummary.add<SubReport>(QStringLiteral("ppSubReport4"),
                                                QRectF(0, 9.26, 103.981, 3.704));
    legend.setKeepTogether(true);
    ChildReport& legendReport = legend.report();
    legendReport.setPipeline(&chamberLegendPipeline);
    Band& legendTitle =
        legendReport.addBand(BandKind::Title, QStringLiteral("chamberLegendTitleBand"), 13.229);
    silverBar(legendTitle, QStringLiteral("ppShape6"), QRectF(0, 3.44, 103.981, 5.027));
    label(legendTitle, QStringLiteral("ppLabel8"), QStringLiteral("Legenda"),
          QRectF(1.3, 3.9, 60, 4), bold9);
    box(legendTitle, QStringLiteral("ppShape7"), QRectF(0, 8.467, 72.496, 4.762));
    box(legendTitle, QStringLiteral("ppShape8"), QRectF(72.231, 8.467, 31.75, 4.762));
    label(legendTitle, QStringLiteral("ppLabel9"), QStringLiteral("Descrição"),
          QRectF(1.3, 9.0, 60, kTextHeight8), plain8);
    field(legendTitle, QStringLiteral("ppDBText7"), QStringLiteral("DESCRICAO_PH"),
          QRectF(74.0, 9.0, 28.1, kTextHeight8), plain8, HAlign::Right);
    Band& legendDetail =
        legendReport.addBand(BandKind::Detail, QStringLiteral("chamberLegendRowBand"), 3.704);
    box(legendDetail, QStringLiteral("ppShape10"), QRectF(0, 0, 103.981, 3.704));
    auto& descricao = field(legendDetail, QStringLiteral("ppDBText13"), QStringLiteral("DESCRICAO"),
                            QRectF(1.323, 0.3, 69.586, kTextHeight7), plain7);
    descricao.setOnPrint(timed(&PhRegisterReport::collectOverallLegend));
    verticalLine(legendDetail, QStringLiteral("ppLine2"), 72.231, 0, 3.704);
    field(legendDetail, QStringLiteral("ppDBText14"), QStringLiteral("PH"),
          QRectF(74.613, 0.3, 27.517, kTextHeight7), plain7, HAlign::Right);
}

// The summary page: the overall totals, the general legend and the disqualification reasons.
ReportSummaryParts PhRegisterReport::buildReportSummary(Report& r) {
    ReportSummaryParts parts;
    Band& summary = r.addBand(BandKind::Summary, QStringLiteral("reportSummaryBand"), 11.906);
    summary.setDynamicHeight(true);
    summary.setNewPage(true);
    summary.setOnBeforePrint(timed(&PhRegisterReport::beforeReportSummary));
    auto& overall =
        summary.add<SubReport>(QStringLiteral("ppSubReport6"), QRectF(0, 0, kWidth, 3.969));
    ChildReport& overallReport = overall.report();
    overallReport.setPipeline(&overallTotalsPipeline);
    Band& overallTitle =
        overallReport.addBand(BandKind::Title, QStringLiteral("overallTotalsTitleBand"), 19.315);
    silverBar(overallTitle, QStringLiteral("ppShape11"), QRectF(0.265, 0.265, 283.987, 4.763));
    label(overallTitle, QStringLiteral("ppLabel10"), QStringLiteral("Total Geral"),
          QRectF(109.802, 0.794, 16.14, 4), bold9, HAlign::Centre);
    silverBar(overallTitle, QStringLiteral("ppShape12"), QRectF(0, 7.936, 159.543, 6.35));
    label(overallTitle, QStringLiteral("ppLabel15"), QStringLiteral("Total de Meias Carcaças"),
          QRectF(1.3, 9.0, 100, 4), bold9);
    box(overallTitle, QStringLiteral("ppShape13"), QRectF(0, 14.286, 137.849, 4.895));
    box(overallTitle, QStringLiteral("ppShape14"), QRectF(137.848, 14.286, 21.696, 4.895));
    label(overallTitle, QStringLiteral("ppLabel17"), QStringLiteral("Status"),
          QRectF(1.3, 15.0, 60, kTextHeight8), plain8);
    label(overallTitle, QStringLiteral("ppLabel20"), QStringLiteral("Quantidade"),
          QRectF(138.4, 15.2, 20.3, kTextHeight7), plain7, HAlign::Right);
    Band& overallDetail =
        overallReport.addBand(BandKind::Detail, QStringLiteral("overallTotalsRowBand"), 3.969);
    field(overallDetail, QStringLiteral("ppDBText9"), QStringLiteral("STATUS"),
          QRectF(1.3, 0.3, 135.5, kTextHeight7), plain7);
    field(overallDetail, QStringLiteral("ppDBTextTotalGeral"), QStringLiteral("QUANTIDADE"),
          QRectF(141.817, 0.3, 12.171, kTextHeight7), plain7, HAlign::Right);
    for (double x : {0.0, 137.584, 159.147})
        verticalLine(overallDetail, QStringLiteral("ppLineGeral%1").arg(int(x)), x, 0, 3.969);
    Band& overallSummary =
        overallReport.addBand(BandKind::Summary, QStringLiteral("overallTotalsSummaryBand"), 12.171);
    overallSummary.setDynamicHeight(true);
    box(overallSummary, QStringLiteral("ppShape15"), QRectF(0, 0, 159.28, 4.498));
    verticalLine(overallSummary, QStringLiteral("ppLine3"), 137.717, 0, 4.498, false);
    field(overallSummary, QStringLiteral("ppDBText11"), QStringLiteral("QTDE_TOTAL"),
          QRectF(142.346, 0.6, 12.171, kTextHeight7), plain7, HAlign::Right);
    auto& general = overallSummary.add<SubReport>(QStringLiteral("ppSubReport7"),
                                                  QRectF(0, 7.144, 110.42, 4.233));
    ChildReport& generalReport = general.report();
    generalReport.setPipeline(&overallLegendPipeline);
    Band& generalTitle =
        generalReport.addBand(BandKind::Title, QStringLiteral("overallLegendTitleBand"), 9.26);
    generalTitle.setOnBeforePrint(timed(&PhRegisterReport::beforeOverallLegend));
    silverBar(generalTitle, QStringLiteral("ppShape16"), QRectF(0.18, 0, 110.243, 4.41));
    label(generalTitle, QStringLiteral("ppLabel21"), QStringLiteral("Legenda"),
          QRectF(1.3, 0.3, 60, 4), bold9);
    box(generalTitle, QStringLiteral("ppShape17"), QRectF(0, 4.41, 110.161, 4.85));
    verticalLine(generalTitle, QStringLiteral("ppLine4"), 72.141, 4.41, 4.85, false);
    label(generalTitle, QStringLiteral("ppLabel22"), QStringLiteral("Descrição ph Aceito"),
          QRectF(1.323, 5.0, 70, kTextHeight8), plain8);
    label(generalTitle, QStringLiteral("pplblDescrPH"), QStringLiteral("PH"),
          QRectF(74.613, 5.0, 33.602, kTextHeight8), plain8, HAlign::Right);
    Band& generalDetail =
        generalReport.addBand(BandKind::Detail, QStringLiteral("overallLegendRowBand"), 4.233);
    box(generalDetail, QStringLiteral("ppShape19"), QRectF(0, 0, 110.42, 4.233));
    field(generalDetail, QStringLiteral("ppDBText12"), QStringLiteral("descricao"),
          QRectF(1.323, 0.4, 69.586, kTextHeight7), plain7);
    verticalLine(generalDetail, QStringLiteral("ppLine5"), 72.231, 0, 4.233);
    field(generalDetail, QStringLiteral("ppDBText18"), QStringLiteral("ph"),
          QRectF(74.613, 0.4, 33.69, kTextHeight7), plain7, HAlign::Right);
    verticalLine(generalDetail, QStringLiteral("ppLine6"), 110.16, 0, 4.233);

    auto& reasons =
        summary.add<SubReport>(QStringLiteral("ppSubReport5"), QRectF(0, 6.085, 166.424, 4.763));
    reasons.setKeepTogether(true);
    reasons.setShiftRelativeTo(&overall);
    ChildReport& reasonsReport = reasons.report();
    reasonsReport.setPipeline(&reasonLegendPipeline);
    Band& reasonsTitle =
        reasonsReport.addBand(BandKind::Title, QStringLiteral("reasonsTitleBand"), 14.552);
    label(reasonsTitle, QStringLiteral("ppLabel28"), QStringLiteral("Motivo Desclassificações"),
          QRectF(0.265, 0.5, 100, 4), bold9);
    box(reasonsTitle, QStringLiteral("ppShape20"), QRectF(0.265, 7.144, 166.159, 7.408),
        kLightGrey);
    verticalLine(reasonsTitle, QStringLiteral("ppLine7"), 14.288, 7.144, 7.408, false);
    verticalLine(reasonsTitle, QStringLiteral("ppLine8"), 148.432, 7.144, 7.408, false);
    label(reasonsTitle, QStringLiteral("ppLabel30"), QStringLiteral("Código"),
          QRectF(0.8, 9.0, 13.0, kTextHeight8), plain8, HAlign::Right);
    label(reasonsTitle, QStringLiteral("ppLabel31"), QStringLiteral("Descrição"),
          QRectF(15.3, 9.0, 130, kTextHeight8), plain8);
    label(reasonsTitle, QStringLiteral("ppLabel32"), QStringLiteral("Quantidade"),
          QRectF(149.0, 9.0, 16.9, kTextHeight8), plain8, HAlign::Right);
    Band& reasonsDetail =
        reasonsReport.addBand(BandKind::Detail, QStringLiteral("reasonsRowBand"), 4.763);
    box(reasonsDetail, QStringLiteral("ppShape21"), QRectF(0.265, 0, 14.552, 4.763));
    box(reasonsDetail, QStringLiteral("ppShape22"), QRectF(14.288, 0, 134.409, 4.763));
    box(reasonsDetail, QStringLiteral("ppShape24"), QRectF(148.432, 0, 17.992, 4.763));
    field(reasonsDetail, QStringLiteral("ppDBText30"), QStringLiteral("CODIGO"),
          QRectF(0.8, 0.6, 13.0, kTextHeight8), plain8, HAlign::Right);
    field(reasonsDetail, QStringLiteral("ppDBText31"), QStringLiteral("DESCRICAO"),
          QRectF(15.3, 0.6, 132.5, kTextHeight8), plain8);
    field(reasonsDetail, QStringLiteral("ppDBText32"), QStringLiteral("QTDE"),
          QRectF(149.0, 0.6, 16.9, kTextHeight8), plain8, HAlign::Right);
    Band& reasonsSummary =
        reasonsReport.addBand(BandKind::Summary, QStringLiteral("reasonsSummaryBand"), 10.583);
    reasonsSummary.setDynamicHeight(true);
    box(reasonsSummary, QStringLiteral("ppShape25"), QRectF(0.265, 0, 166.159, 4.763));
    label(reasonsSummary, QStringLiteral("ppLabel33"), QStringLiteral("Total"),
          QRectF(15.3, 0.6, 40, kTextHeight8), bold8);
    auto& reasonsTotal = reasonsSummary.add<Calc>(QStringLiteral("ppDBCalc2"),
                                                  QRectF(149.0, 0.6, 16.9, kTextHeight8));
    reasonsTotal.setField(QStringLiteral("QTDE"));
    reasonsTotal.setFont(plain8);
    reasonsTotal.setAlignment(HAlign::Right);
    parts.reasons = &reasons;
    return parts;
}

// The page footer: the three signature lines, the software, the user, the print date and the
// page number.
PageFooterParts PhRegisterReport::buildPageFooter(Report& r) {
    PageFooterParts parts;
    Band& footer = r.addBand(BandKind::PageFooter, QStringLiteral("pageFooterBand"), 22.49);
    footer.setOnBeforePrint(timed(&PhRegisterReport::beforePageFooter));
    auto& signatures =
        footer.add<Region>(QStringLiteral("ppRegion1"), QRectF(0, 4.498, kWidth, 13.758));
    const double signatureLefts[] = {3.44, 112.713, 224.632};
    const char* signatureNames[] = {"ppLabelInspetor", "ppTxtAssinatura", "ppLabelGarantia"};
    const char* signatureCaptions[] = {"Inspetor de Qualidade", "Supervisor de Qualidade",
                                       "Garantia de Qualidade"};
    for (int i = 0; i < 3; ++i) {
        horizontalLine(signatures, QStringLiteral("ppLineAssinatura%1").arg(i + 1),
                       signatureLefts[i], 12.965, 58.738);
        Label& role =
            label(signatures, QString::fromLatin1(signatureNames[i]),
                  QString::fromUtf8(signatureCaptions[i]),
                  QRectF(signatureLefts[i], 13.494, 58.738, kTextHeight8), bold8, HAlign::Centre);
        if (i == 1)
            parts.signatureRole = &role;
    }
    horizontalLine(footer, QStringLiteral("ppLine9"), 0, 19.05, kWidth);
    label(footer, QStringLiteral("ppLabelSoftware"), QStringLiteral("BREVANTO Software"),
          QRectF(0, 19.4, 60, kTextHeight8), plain8);
    label(footer, QStringLiteral("ppLabelUsuario"), QStringLiteral("Usuario:"),
          QRectF(104.511, 19.4, 13, kTextHeight8), plain8);
    field(footer, QStringLiteral("ppDBTextUsuario"), QStringLiteral("USUARIO"),
          QRectF(117.6, 19.4, 60, kTextHeight8), plain8);
    parts.printDateCaption = &label(footer, QStringLiteral("ppLabel7"), QStringLiteral("Emissão:"),
                                    QRectF(221.986, 19.4, 13, kTextHeight8), plain8);
    auto& printDate = footer.add<SystemVariable>(QStringLiteral("ppSystemVariable1"),
                                                 QRectF(235.2, 19.4, 25, kTextHeight8));
    printDate.setVariable(SystemVariableKind::PrintDate);
    printDate.setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    printDate.setFont(plain8);
    parts.printDate = &printDate;
    auto& pages = footer.add<SystemVariable>(QStringLiteral("ppSystemVariable2"),
                                             QRectF(268.553, 19.4, 15.747, kTextHeight8));
    pages.setVariable(SystemVariableKind::PageNofM);
    pages.setPageSetText(QStringLiteral("Página %1 de %2"));
    pages.setFont(plain8);
    pages.setAlignment(HAlign::Right);
    parts.signatures = &signatures;
    return parts;
}

} // namespace r10::reports
