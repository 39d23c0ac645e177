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
const QString& kDataHora = kOpeningDateTimeFormat;
// The lot list of the chamber header: its designed top and the height of its rows.
constexpr double kLotListDesignTop = 9.842;
constexpr double kLotRow = 4.763;
// The carcass grid: where its second column starts, the height of a row, the space between the
// chamber header (or its continuation) and the grid, so that their borders stay two lines, and
// the least room between a text and a border of its table.
constexpr double kSecondGridColumn = 142.748;
constexpr double kRowHeight = 3.704;
constexpr double kGapAboveGrid = 1.0;
constexpr double kTextToBorder = 0.5;

// Where a text ends that keeps the least gap before the border at `border`.
constexpr double textEndBefore(double border) {
    return border - kTextToBorder - kDefaultPenWidthMm / 2;
}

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

// The frame of a band that always starts a page's body, right under the page header's frame: its
// sides and bottom, the page header's frame giving its top. With `stretch` it follows the band's
// height.
void frameBelowPageHeader(ComponentContainer& into, const QString& name, double height,
                          bool stretch) {
    verticalLine(into, name + QLatin1String("Left"), 0, 0, height, stretch);
    verticalLine(into, name + QLatin1String("Right"), kWidth, 0, height, stretch);
    auto& bottom = into.add<Line>(name + QLatin1String("Bottom"), QRectF(0, 0, kWidth, height));
    bottom.setEdge(LineEdge::Bottom);
    bottom.setStretchWithParent(stretch);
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

// The totals by status and the legend of pH limits print twice, under each chamber opening and
// on the summary page, from the same two builders and so in the same geometry (the chamber's).
// Like the grid, each table draws every border once: a header row in one frame divided by a
// line, rows that add their vertical lines (and, in the legend, their bottom line), and the
// header's frame or the row above giving the top.

// Columns of a totals table: status, then the quantity; and of a legend: description, then pH.
constexpr double kTotalsDivider = 138.377;
constexpr double kTotalsWidth = 159.544;
constexpr double kLegendDivider = 72.231;
constexpr double kLegendWidth = 103.981;

struct TotalsTableParts {
    Band* title = nullptr;   // the caller's own content may stand above the table in it
    Band* summary = nullptr; // holds the total and, below it, the legend
};

// The totals table of `report` reading `pipeline`, its silver title bar `top` mm below the top of
// the title band. The total sums the quantities, or prints `totalField` when one is given.
// Names start with `prefix`.
TotalsTableParts buildTotalsTable(ChildReport& report, const QString& prefix, Pipeline* pipeline,
                                  double top, const QString& totalField) {
    auto name = [&](const char* part) { return prefix + QLatin1String(part); };
    report.setPipeline(pipeline);
    TotalsTableParts parts;
    Band& title = report.addBand(BandKind::Title, name("TitleBand"), top + 11.377);
    silverBar(title, name("TitleBar"), QRectF(0, top, kTotalsWidth, 6.35));
    label(title, name("Title"), QStringLiteral("Total de Meias Carcaças"),
          QRectF(1.3, top + 1.121, 100, 4), bold9);
    const double headerTop = top + 6.35;
    box(title, name("HeaderFrame"), QRectF(0, headerTop, kTotalsWidth, 4.895));
    verticalLine(title, name("HeaderDivider"), kTotalsDivider, headerTop, 4.895, false);
    label(title, name("StatusCaption"), QStringLiteral("Status"),
          QRectF(1.3, headerTop + 0.671, 60, kTextHeight8), plain8);
    label(title, name("QuantityCaption"), QStringLiteral("Quantidade"),
          QRectF(138.9, headerTop + 0.871, 19.8, kTextHeight7), plain7, HAlign::Right);

    constexpr double rowHeight = 3.44;
    Band& row = report.addBand(BandKind::Detail, name("RowBand"), rowHeight);
    field(row, name("Status"), QStringLiteral("STATUS"),
          QRectF(1.3, 0.2, textEndBefore(kTotalsDivider) - 1.3, kTextHeight7), plain7);
    field(row, name("Quantity"), QStringLiteral("QUANTIDADE"),
          QRectF(141.817, 0.2, 12.171, kTextHeight7), plain7, HAlign::Right);
    for (double x : {0.0, kTotalsDivider, kTotalsWidth})
        verticalLine(row, name("RowLine%1").arg(int(x)), x, 0, rowHeight);

    Band& summary = report.addBand(BandKind::Summary, name("SummaryBand"), 17.992);
    summary.setDynamicHeight(true);
    box(summary, name("TotalFrame"), QRectF(0, 0, kTotalsWidth, 4.498));
    verticalLine(summary, name("TotalDivider"), kTotalsDivider, 0, 4.498, false);
    const QRectF totalRect(141.817, 0.6, 12.171, kTextHeight7);
    if (totalField.isEmpty()) {
        auto& total = summary.add<Calc>(name("Total"), totalRect);
        total.setField(QStringLiteral("QUANTIDADE"));
        total.setFont(plain7);
        total.setAlignment(HAlign::Right);
    } else {
        field(summary, name("Total"), totalField, totalRect, plain7, HAlign::Right);
    }
    parts.title = &title;
    parts.summary = &summary;
    return parts;
}

// What tells the chamber's legend from the summary's.
struct LegendSetup {
    QString prefix; // of the names of its bands and components
    QString subReportName;
    Pipeline* pipeline = nullptr;
    QString descriptionCaption; // the header's left caption
    QString limitsField;        // the header's right caption: this field of the first row, ...
    QString limitsCaption;      // ... or this fixed text
    QString descriptionField;
    QString phField;
    bool keepTogether = false;
};

struct LegendParts {
    Band* title = nullptr;
    DataText* description = nullptr;
};

// The legend of pH limits, 9.26 mm below the top of `into` (the summary band of a totals table).
LegendParts buildLegend(Band& into, const LegendSetup& setup) {
    auto name = [&](const char* part) { return setup.prefix + QLatin1String(part); };
    auto& legend = into.add<SubReport>(setup.subReportName, QRectF(0, 9.26, kLegendWidth, 3.704));
    legend.setKeepTogether(setup.keepTogether);
    ChildReport& report = legend.report();
    report.setPipeline(setup.pipeline);
    LegendParts parts;
    Band& title = report.addBand(BandKind::Title, name("TitleBand"), 13.229);
    silverBar(title, name("TitleBar"), QRectF(0, 3.44, kLegendWidth, 5.027));
    label(title, name("Title"), QStringLiteral("Legenda"), QRectF(1.3, 3.9, 60, 4), bold9);
    box(title, name("HeaderFrame"), QRectF(0, 8.467, kLegendWidth, 4.762));
    verticalLine(title, name("HeaderDivider"), kLegendDivider, 8.467, 4.762, false);
    label(title, name("DescriptionCaption"), setup.descriptionCaption,
          QRectF(1.3, 9.0, 60, kTextHeight8), plain8);
    const QRectF limitsRect(74.0, 9.0, 28.1, kTextHeight8);
    if (setup.limitsField.isEmpty())
        label(title, name("LimitsCaption"), setup.limitsCaption, limitsRect, plain8, HAlign::Right);
    else
        field(title, name("LimitsCaption"), setup.limitsField, limitsRect, plain8, HAlign::Right);

    constexpr double rowHeight = 3.704;
    Band& row = report.addBand(BandKind::Detail, name("RowBand"), rowHeight);
    parts.description = &field(row, name("Description"), setup.descriptionField,
                               QRectF(1.323, 0.3, 69.586, kTextHeight7), plain7);
    field(row, name("Ph"), setup.phField, QRectF(74.613, 0.3, 27.517, kTextHeight7), plain7,
          HAlign::Right);
    for (double x : {0.0, kLegendDivider, kLegendWidth})
        verticalLine(row, name("RowLine%1").arg(int(x)), x, 0, rowHeight);
    auto& bottom = row.add<Line>(name("RowBottom"), QRectF(0, 0, kLegendWidth, rowHeight));
    bottom.setEdge(LineEdge::Bottom);
    parts.title = &title;
    return parts;
}

} // namespace

void PhRegisterReport::buildLayout() {
    definition_ = std::make_unique<Report>(QStringLiteral("ppRelatorio"));
    Report& r = *definition_;
    r.setDocumentTitle(QStringLiteral("R10 - Registro de pH em Meias Carcaças"));
    r.setDocumentCreator(QStringLiteral("R10 pH register module (libr10ph)"));
    r.pageSetup() = PageSetup{297.0, 210.0, 6.35, 6.35, 6.35, 6.35}; // A4 landscape
    r.setPipeline(&openingsPipeline);
    r.setPassMode(PassMode::TwoPass);
    r.setOnBeforePrint(timed(&PhRegisterReport::beforeReport));
    r.setOnEndFirstPass(timed(&PhRegisterReport::afterFirstPass));
    r.setOnEndRun([this](Report&) { endRun(); });
    r.setProgressTexts(
        {QStringLiteral("Calculando página %1"), QStringLiteral("Gerando página %1")});

    parts_.pageHeader = buildPageHeader(r);
    Group& group =
        r.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
    group.setNewPage(true);
    parts_.chamberHeader = buildChamberHeader(group);
    buildChamberContinuation(group);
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
    frameBelowPageHeader(gh, QStringLiteral("ppShape5"), 21.697, true);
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
    //
    // The caption "Identificação dos Lotes:" stands 0.673 mm above its designed 10.373 mm, so that
    // its line, cedilla included, ends above the border of the short header (13.228 mm).
    const double shortHeaderBottom = mmFromInches(kChamberHeaderWithoutDates);
    constexpr double lotCaptionTop = 9.7;
    label(gh, QStringLiteral("ppLabel19"), QStringLiteral("Identificação dos Lotes:"),
          QRectF(196.321, lotCaptionTop, 34, shortHeaderBottom - lotCaptionTop), bold8);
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
//
// The grid is drawn as a table whose every border is drawn once: the column header is one frame
// divided by lines, and each row adds its vertical lines and its bottom line, the row above (or
// the header) giving its top. The borders stand at the designed left edges of the cells; the
// last cell ends where the second column, at its designed place, ends at the right edge of the
// page header's frame, so the two columns stand apart. Values and captions keep at least
// kTextToBorder from every border. Every cell of a row reaches the row's bottom, so a row made
// taller by a wrapped "Conforme Para" text stays closed.
CarcassRowParts PhRegisterReport::buildCarcassGrid(Report& r) {
    CarcassRowParts parts;
    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("openingDetailBand"), 3.704);
    detail.setDynamicHeight(true);
    detail.setMaxRowsPerPage(30);
    const double gridRight = kWidth - kSecondGridColumn;
    auto& grid = detail.add<SubReport>(QStringLiteral("ppSubReport3"),
                                       QRectF(0, kGapAboveGrid, gridRight, 3.704));
    grid.setKeepTogether(true);
    ChildReport& items = grid.report();
    items.setPipeline(&carcassesPipeline);
    items.setColumns({0, kSecondGridColumn}, ColumnFill::TopToBottom);
    Band& columnHeader =
        items.addBand(BandKind::ColumnHeader, QStringLiteral("carcassGridHeaderBand"), 7.144);
    Band& itemBand = items.addBand(BandKind::Detail, QStringLiteral("carcassRowBand"), kRowHeight);
    itemBand.setDynamicHeight(true);
    itemBand.setOnBeforePrint(timed(&PhRegisterReport::beforeCarcassRow));
    Band& itemSummary =
        items.addBand(BandKind::Summary, QStringLiteral("carcassGridSummaryBand"), 0);
    itemSummary.setOnBeforePrint(timed(&PhRegisterReport::loadChamberTotals));
    struct Cell {
        const char* caption;
        double left;
        const char* field;
        HAlign align;
        const char* valueName;
    };
    const Cell cells[] = {
        {"Lote", 0, "LOTE", HAlign::Right, "ppDBText22"},
        {"Seq.", 6.615, "SEQUENCIAL", HAlign::Centre, "ppDBText23"},
        {"Banda", 14.55, "BANDA", HAlign::Centre, "ppDBText25"},
        {"Habilitação", 23.39, "PROCEDENCIA", HAlign::Centre, "ppDBText26"},
        {"SISBOV", 38.626, "NUMERO_DIA", HAlign::Centre, "ppDBText27"},
        {"pH", 60.318, "VALOR_PH", HAlign::Right, "ppDBText28"},
        {"Conforme Para", 68.52, "STATUS", HAlign::Centre, "ppDBText24"},
        {"", 123.9, "ANOMALIAS", HAlign::Centre, "ppDBText29"},
    };
    const std::size_t cellCount = std::size(cells);
    auto rightOf = [&](std::size_t i) { return i + 1 < cellCount ? cells[i + 1].left : gridRight; };
    // Room for text in cell i: its borders less half a pen and the gap on each side.
    auto textSpan = [&](std::size_t i) {
        const double inset = kTextToBorder + kDefaultPenWidthMm / 2;
        return std::pair{cells[i].left + inset, rightOf(i) - cells[i].left - 2 * inset};
    };

    box(columnHeader, QStringLiteral("carcassGridHeaderFrame"), QRectF(0, 0, gridRight, 7.144));
    for (std::size_t i = 0; i < cellCount; ++i) {
        const Cell& cell = cells[i];
        const int n = static_cast<int>(i) + 1;
        const auto [textLeft, textWidth] = textSpan(i);
        if (i > 0)
            verticalLine(columnHeader, QStringLiteral("ppShapeCab%1").arg(n), cell.left, 0, 7.144,
                         false);
        if (*cell.caption)
            label(columnHeader, QStringLiteral("ppLabelCab%1").arg(n),
                  QString::fromUtf8(cell.caption), QRectF(textLeft, 3.704, textWidth, kTextHeight7),
                  bold7, HAlign::Centre);
        const QRectF valueRect(textLeft, 0.35, textWidth, 2.6);
        const QString fieldName = QString::fromLatin1(cell.field);
        const QString valueName = QString::fromLatin1(cell.valueName);
        if (fieldName == QLatin1String("STATUS")) {
            // The cell's fill (red for a carcass with anomalies) lies under the borders, below
            // the line of the row above.
            const QRectF cellRect(cell.left, 0, rightOf(i) - cell.left, kRowHeight);
            auto& region = itemBand.add<Region>(QStringLiteral("ppRegionConformePara"), cellRect);
            Shape& fill = box(region, QStringLiteral("ppShape18"),
                              cellRect.adjusted(0, kDefaultPenWidthMm / 2, 0, 0), Qt::white, false);
            fill.setStretchWithParent(true);
            DataText& status = field(region, valueName, fieldName, valueRect, arial(6), cell.align);
            status.setWordWrap(true);
            parts.conformityCell = &fill;
            parts.conformityText = &status;
            continue;
        }
        DataText& value = field(itemBand, valueName, fieldName, valueRect, arial(6), cell.align);
        if (fieldName == QLatin1String("NUMERO_DIA")) {
            value.setFont(arial(5));
            value.setWordWrap(true);
        } else if (fieldName == QLatin1String("VALOR_PH")) {
            value.setDisplayFormat(QStringLiteral("#,0.00;-#,0.00"));
        }
    }
    const auto [motivoLeft, motivoWidth] = textSpan(cellCount - 1);
    label(columnHeader, QStringLiteral("ppLabelMotivo1"), QStringLiteral("Motivo Descla-"),
          QRectF(motivoLeft, 1.058, motivoWidth, kTextHeight7), plain7, HAlign::Centre);
    label(columnHeader, QStringLiteral("ppLabelMotivo2"), QStringLiteral("ssificação"),
          QRectF(motivoLeft, 3.704, motivoWidth, kTextHeight7), plain7, HAlign::Centre);
    // The row's borders, over the texts and the fill: a line left of every cell, the grid's right
    // edge and the bottom, all following the row's height.
    for (std::size_t i = 0; i <= cellCount; ++i)
        verticalLine(itemBand, QStringLiteral("carcassRowBorder%1").arg(i),
                     i < cellCount ? cells[i].left : gridRight, 0, kRowHeight);
    auto& bottom =
        itemBand.add<Line>(QStringLiteral("carcassRowBottom"), QRectF(0, 0, gridRight, kRowHeight));
    bottom.setEdge(LineEdge::Bottom);
    bottom.setStretchWithParent(true);
    return parts;
}

// What the continuation pages of a chamber opening repeat above its grid: the chamber's bar of
// its header, with the opening's closing and opening times, in a frame. The band ends the same
// gap below its frame as the grid stands below the chamber header.
void PhRegisterReport::buildChamberContinuation(Group& group) {
    constexpr double frameHeight = 5.292;
    Band& band = group.setContinuationHeader(QStringLiteral("chamberContinuationBand"),
                                             frameHeight + kGapAboveGrid);
    frameBelowPageHeader(band, QStringLiteral("chamberContinuationFrame"), frameHeight, false);
    silverBar(band, QStringLiteral("chamberContinuationBar"), QRectF(0.265, 0.265, 244.475, 4.763));
    label(band, QStringLiteral("chamberContinuationCaption"), QStringLiteral("Câmara:"),
          QRectF(3.969, 0.794, 13.3, 4), bold9);
    field(band, QStringLiteral("chamberContinuationChamber"), QStringLiteral("DESCRICAO_CAMARA"),
          QRectF(17.463, 0.794, 112, 4), bold9);
    struct Time {
        const char* caption;
        const char* field;
        double captionLeft;
        double valueLeft;
    };
    const Time times[] = {
        {"Fechamento:", "DATA_FECHAMENTO_CAMARA", 128.0, 146.5},
        {"Abertura:", "DATA_ABERTURA_CAMARA", 181.0, 194.5},
    };
    int n = 0;
    for (const Time& time : times) {
        ++n;
        label(band, QStringLiteral("chamberContinuationTimeCaption%1").arg(n),
              QString::fromUtf8(time.caption), QRectF(time.captionLeft, 1.0, 18, kTextHeight8),
              bold8);
        field(band, QStringLiteral("chamberContinuationTime%1").arg(n),
              QString::fromLatin1(time.field), QRectF(time.valueLeft, 1.0, 30, kTextHeight8),
              plain8, HAlign::Left, kDataHora);
    }
    box(band, QStringLiteral("chamberContinuationMaturationBox"), QRectF(243.682, 0, 40.481, 5.027),
        Qt::black);
    field(band, QStringLiteral("chamberContinuationMaturation"), QStringLiteral("DESC_MATURACA"),
          QRectF(243.682, 0.794, 40.481, 4), arial(9, true), HAlign::Centre)
        .setFontColour(Qt::white);
}

// The chamber's footer: its totals by status and the legend of its destinations' pH limits.
void PhRegisterReport::buildChamberTotals(Group& group) {
    Band& gf = group.setFooter(QStringLiteral("chamberFooterBand"), 3.969);
    gf.setDynamicHeight(true);
    auto& totals = gf.add<SubReport>(QStringLiteral("ppSubReport1"), QRectF(0, 0, 188.119, 3.969));
    totals.setKeepTogether(true);
    const TotalsTableParts table = buildTotalsTable(
        totals.report(), QStringLiteral("chamberTotals"), &chamberTotalsPipeline, 6.879, {});
    table.summary->setOnBeforePrint(timed(&PhRegisterReport::loadChamberLegend));
    // The header's right caption is the first row's description of its limits.
    const LegendSetup legend{
        QStringLiteral("chamberLegend"), QStringLiteral("ppSubReport4"), &chamberLegendPipeline,
        QStringLiteral("Descrição"),     QStringLiteral("DESCRICAO_PH"), QString(),
        QStringLiteral("DESCRICAO"),     QStringLiteral("PH"),           true};
    buildLegend(*table.summary, legend)
        .description->setOnPrint(timed(&PhRegisterReport::collectOverallLegend));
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
    const TotalsTableParts table =
        buildTotalsTable(overall.report(), QStringLiteral("overallTotals"), &overallTotalsPipeline,
                         7.936, QStringLiteral("QTDE_TOTAL"));
    silverBar(*table.title, QStringLiteral("ppShape11"), QRectF(0.265, 0.265, 283.987, 4.763));
    label(*table.title, QStringLiteral("ppLabel10"), QStringLiteral("Total Geral"),
          QRectF(109.802, 0.794, 16.14, 4), bold9, HAlign::Centre);
    // The header's right caption is the fixed "PH"; the legend may break across pages.
    const LegendSetup legend{QStringLiteral("overallLegend"),
                             QStringLiteral("ppSubReport7"),
                             &overallLegendPipeline,
                             QStringLiteral("Descrição ph Aceito"),
                             QString(),
                             QStringLiteral("PH"),
                             QStringLiteral("descricao"),
                             QStringLiteral("ph"),
                             false};
    buildLegend(*table.summary, legend)
        .title->setOnBeforePrint(timed(&PhRegisterReport::beforeOverallLegend));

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
    // Code, description and quantity, each ending the least gap before the next border.
    const double codeWidth = textEndBefore(14.288) - 0.8;
    const double descriptionWidth = textEndBefore(148.432) - 15.3;
    const double quantityWidth = textEndBefore(166.424) - 149.0;
    label(reasonsTitle, QStringLiteral("ppLabel30"), QStringLiteral("Código"),
          QRectF(0.8, 9.0, codeWidth, kTextHeight8), plain8, HAlign::Right);
    label(reasonsTitle, QStringLiteral("ppLabel31"), QStringLiteral("Descrição"),
          QRectF(15.3, 9.0, 130, kTextHeight8), plain8);
    label(reasonsTitle, QStringLiteral("ppLabel32"), QStringLiteral("Quantidade"),
          QRectF(149.0, 9.0, quantityWidth, kTextHeight8), plain8, HAlign::Right);
    constexpr double reasonRow = 4.763;
    Band& reasonsDetail =
        reasonsReport.addBand(BandKind::Detail, QStringLiteral("reasonsRowBand"), reasonRow);
    field(reasonsDetail, QStringLiteral("ppDBText30"), QStringLiteral("CODIGO"),
          QRectF(0.8, 0.6, codeWidth, kTextHeight8), plain8, HAlign::Right);
    field(reasonsDetail, QStringLiteral("ppDBText31"), QStringLiteral("DESCRICAO"),
          QRectF(15.3, 0.6, descriptionWidth, kTextHeight8), plain8);
    field(reasonsDetail, QStringLiteral("ppDBText32"), QStringLiteral("QTDE"),
          QRectF(149.0, 0.6, quantityWidth, kTextHeight8), plain8, HAlign::Right);
    // One border each: the header's frame or the row above gives a row its top.
    for (double x : {0.265, 14.288, 148.432, 166.424})
        verticalLine(reasonsDetail, QStringLiteral("reasonsRowLine%1").arg(int(x)), x, 0,
                     reasonRow);
    auto& reasonBottom = reasonsDetail.add<Line>(QStringLiteral("reasonsRowBottom"),
                                                 QRectF(0.265, 0, 166.159, reasonRow));
    reasonBottom.setEdge(LineEdge::Bottom);
    Band& reasonsSummary =
        reasonsReport.addBand(BandKind::Summary, QStringLiteral("reasonsSummaryBand"), 10.583);
    reasonsSummary.setDynamicHeight(true);
    for (double x : {0.265, 166.424})
        verticalLine(reasonsSummary, QStringLiteral("reasonsTotalLine%1").arg(int(x)), x, 0,
                     reasonRow, false);
    auto& totalBottom =
        reasonsSummary.add<Line>(QStringLiteral("ppShape25"), QRectF(0.265, 0, 166.159, reasonRow));
    totalBottom.setEdge(LineEdge::Bottom);
    label(reasonsSummary, QStringLiteral("ppLabel33"), QStringLiteral("Total"),
          QRectF(15.3, 0.6, 40, kTextHeight8), bold8);
    auto& reasonsTotal = reasonsSummary.add<Calc>(QStringLiteral("ppDBCalc2"),
                                                  QRectF(149.0, 0.6, quantityWidth, kTextHeight8));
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
