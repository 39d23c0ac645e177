// Benchmark of the banded report engine on a register-sized report: 6,000 detail rows of 8 framed
// cells in two columns, grouped by chamber with a new page per chamber (about 130 pages of A4
// landscape). Measures in one run:
//   (a) generating the page model,
//   (b) rendering that model to PDF,
//   (c) a plain QPdfWriter loop drawing the same primitives with no engine at all,
// and the memory the model takes (resident set growth for half and for all of the pages, and the
// process's peak). Targets: (a) < 0.15 s; (a)+(b) <= 1.3 x (c); memory linear, < 100 MB.
//
// Usage: r10_bench_reportengine_pages [output-folder]   (a Release build gives the real numbers)

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/MemoryPipeline.h"
#include "reportengine/Region.h"
#include "reportengine/Renderer.h"
#include "reportengine/Report.h"
#include "reportengine/SubReport.h"
#include "reportengine/TextComponents.h"
#include "reportengine/Units.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace r10::reportengine;

namespace {

// The three counts multiply to the size of the full report: 24 chambers x 2 openings x 125 items =
// 6,000 detail rows, 250 of them per chamber.
constexpr int kChambers = 24;
constexpr int kOpeningsPerChamber = 2;
constexpr int kItemsPerOpening = 125;

// Owns both pipelines. The report and the item link hold plain pointers to them, so a Data must
// outlive each report made from it. The unique_ptrs keep those addresses unchanged when the struct
// itself is moved.
struct Data {
    std::unique_ptr<MemoryPipeline> openings;
    std::unique_ptr<MemoryPipeline> items;
};

// Openings grouped by chamber, and their items (master-linked by opening id).
Data makeData(int chambers) {
    Data data;
    data.openings = std::make_unique<MemoryPipeline>(
        "openings", QStringList{"ID", "CHAMBER", "DESCRIPTION", "CLOSED"});
    // appendRow below gives its values by position, so they must stay in the order of these field
    // names.
    data.items = std::make_unique<MemoryPipeline>(
        "items",
        QStringList{"OPENING", "LOT", "SEQ", "SIDE", "ORIGIN", "TAG", "PH", "STATUS", "ANOMALIES"});
    // Runs on across the chambers and never restarts, because the item link matches on it: a
    // repeated id would attach items to two openings.
    int id = 0;
    for (int c = 0; c < chambers; ++c) {
        for (int o = 0; o < kOpeningsPerChamber; ++o) {
            ++id;
            // arg() replaces both %1 marks with the same number, as in "3 - CÂMARA 3". Rows are
            // added chamber by chamber, so the rows of one group lie next to each other.
            data.openings->appendRow({id, c + 1, QStringLiteral("%1 - CÂMARA %1").arg(c + 1),
                                      QDateTime(QDate(2024, 3, 4), QTime(6, 30 + o, 0))});
            for (int i = 0; i < kItemsPerOpening; ++i) {
                // True for i = 0, 17, 34 and so on to 119, which is 8 of the 125 items of an
                // opening. These rows get an anomaly text and so a red status cell.
                const bool anomaly = i % 17 == 0;
                // Items come in pairs: i = 0 and 1 are sides A and B of sequence 100, while the
                // last one, i = 124, is side A of 162 with no B. Lots change after 20 items,
                // giving 1 to 7, and the pH runs from 5.40 to 5.99. The tag stays unique because i
                // is below the 1000 that separates two openings.
                data.items->appendRow(
                    {id, 1 + i / 20, 100 + i / 2, i % 2 ? "B" : "A", "UE",
                     QStringLiteral("BR%1").arg(105000000000 + id * 1000 + i),
                     5.40 + (i % 60) / 100.0,
                     i % 9 == 0 ? "Reprovado para exportação, mercado interno com restrições"
                                : "Aprovado UE, Chile, China",
                     anomaly ? "12, 15" : ""});
            }
        }
    }
    // Links each item's OPENING to the ID of the current opening. Without it the grid would have
    // nothing to tie its rows to the opening being printed.
    data.items->setMaster(data.openings.get(), "ID", "OPENING");
    return data;
}

Label& label(Band& band, const QString& name, const QString& caption, QRectF rect, double pt,
             bool bold, HAlign align = HAlign::Left) {
    auto& l = band.add<Label>(name, rect);
    l.setCaption(caption);
    l.setFont({"Arial", pt, bold, false, Qt::black});
    l.setAlignment(align);
    return l;
}

// Takes the general container, not a Band as label() does, because the status text is placed
// inside a Region.
DataText& field(ComponentContainer& band, const QString& name, const QString& field, QRectF rect,
                double pt, HAlign align = HAlign::Left) {
    auto& t = band.add<DataText>(name, rect);
    t.setField(field);
    t.setFont({"Arial", pt, false, false, Qt::black});
    t.setAlignment(align);
    return t;
}

Shape& box(ComponentContainer& band, const QString& name, QRectF rect) {
    return band.add<Shape>(name, rect);
}

// The register's structure: page header, one group per chamber on a new page, a detail band per
// opening holding the two-column item grid, page footer with "page N of M".
std::unique_ptr<Report> makeReport(const Data& data) {
    auto report = std::make_unique<Report>("register");
    report->setDocumentTitle("Report");
    // The report itself walks the openings; the items are reached only through the grid's own
    // pipeline below.
    report->setPipeline(data.openings.get());

    Band& header = report->addBand(BandKind::PageHeader, "header", 47.625);
    label(header, "title", "Registro de pH em Meias Carcaças", {186.267, 11.113, 97.367, 5.821}, 14,
          true, HAlign::Right);
    box(header, "filterFrame", {0, 17.727, 284.3, 29.898});
    label(header, "lineCaption", "Linha Produção:", {0, 18.785, 26.988, 4}, 8, true, HAlign::Right);
    label(header, "dateCaption", "Data do Abate:", {0, 22.754, 26.988, 4}, 8, true, HAlign::Right);

    Group& chamber = report->addGroup("chamber", "CHAMBER");
    chamber.setNewPage(true);
    Band& groupHeader = chamber.setHeader("groupHeader", 21.697);
    // The band may grow, and the frame inside it is set to stretch along so that it still encloses
    // the contents.
    groupHeader.setDynamicHeight(true);
    box(groupHeader, "groupFrame", {0, 0, 284.3, 21.697}).setStretchWithParent(true);
    label(groupHeader, "chamberCaption", "Câmara:", {3.969, 0.794, 13, 4}, 9, true);
    field(groupHeader, "chamberName", "DESCRIPTION", {17.463, 0.794, 120, 4}, 9);
    label(groupHeader, "closedCaption", "Fechamento:", {0, 5.821, 26, 4}, 8, true, HAlign::Right);
    field(groupHeader, "closed", "CLOSED", {27.216, 5.821, 40, 4}, 8)
        .setDisplayFormat("dd/mm/yyyy hh:nn:ss");

    // The height given is that of a single grid row. The band has to be dynamic, since it holds
    // the grid of a whole opening, up to 125 items.
    Band& detail = report->addBand(BandKind::Detail, "detail", 3.704);
    detail.setDynamicHeight(true);
    detail.setMaxRowsPerPage(30);
    auto& grid = detail.add<SubReport>("grid", {0, 0, 284.3, 3.704});
    grid.setKeepTogether(true);
    ChildReport& items = grid.report();
    items.setPipeline(data.items.get());
    // Left edges of the two columns. The cell positions below count from the edge of their column,
    // so one set of cells serves both.
    items.setColumns({0, 142.748});

    struct Cell {
        const char* caption;
        double left, width;
        const char* field;
        HAlign align;
    };
    // Each cell starts about 0.26 before its left neighbour ends, so that the frames meet without
    // a gap: "Lote" ends at 6.879 and "Seq." starts at 6.615. When a width changes, the cells to
    // its right must move with it.
    const Cell cells[] = {
        {"Lote", 0, 6.879, "LOT", HAlign::Right},
        {"Seq.", 6.615, 8.2, "SEQ", HAlign::Centre},
        {"Banda", 14.55, 8.73, "SIDE", HAlign::Centre},
        {"Habilitação", 23.016, 15.875, "ORIGIN", HAlign::Centre},
        {"SISBOV", 38.626, 21.956, "TAG", HAlign::Centre},
        {"pH", 60.318, 8.467, "PH", HAlign::Right},
        {"Conforme Para", 68.52, 55.834, "STATUS", HAlign::Centre},
        {"Motivo", 124.085, 19.579, "ANOMALIES", HAlign::Centre},
    };
    Band& columnHeader = items.addBand(BandKind::ColumnHeader, "gridHeader", 7.144);
    Band& row = items.addBand(BandKind::Detail, "gridRow", 3.704);
    row.setDynamicHeight(true);
    // Numbers the components from 1 so that each name within a band is different.
    int n = 0;
    for (const Cell& c : cells) {
        ++n;
        box(columnHeader, QStringLiteral("headBox%1").arg(n), {c.left, 0, c.width, 7.144});
        label(columnHeader, QStringLiteral("headText%1").arg(n), c.caption,
              {c.left, 3.704, c.width, 3.2}, 7, true, HAlign::Centre);
        const QRectF cell(c.left, 0, c.width, 3.175);
        // The status cell is built apart from the others because its text can wrap and its colours
        // depend on the row. The names are compared as QLatin1String, since == on two const char*
        // would compare addresses.
        if (QLatin1String(c.field) == QLatin1String("STATUS")) {
            auto& region = row.add<Region>("statusRegion", cell);
            auto& fill = box(region, "statusFill", cell);
            // When a long status wraps and the row grows, the background grows with it instead of
            // covering only the first line.
            fill.setStretchWithParent(true);
            auto& status = field(region, "status", c.field, cell, 6, c.align);
            status.setWordWrap(true);
            // Pointers are taken because [=] would copy the object behind a reference, and the
            // handler would then colour a copy. They stay in the handler after this function
            // returns, so the two components must live as long as the report.
            Shape* fillPtr = &fill;
            DataText* statusPtr = &status;
            // The index is looked up once here, which spares a search by name for every printed
            // row.
            const int anomalies = data.items->fieldIndex("ANOMALIES");
            Pipeline* pipe = data.items.get();
            // Reads the item row the pipeline stands on at the time of printing. Both colours are
            // set in both cases because the same two components serve every row: if only the red
            // case were handled, rows after the first anomaly would stay red. A text of blanks
            // counts as no anomaly.
            row.setOnBeforePrint([=](Band&) {
                const bool red = !pipe->value(anomalies).toString().trimmed().isEmpty();
                fillPtr->setFill(red ? QColor(255, 0, 0) : QColor(255, 255, 255));
                statusPtr->setFontColour(red ? Qt::white : Qt::black);
            });
            // Skips the common frame and text, which the region replaces. The number is still used
            // up, so there is no rowBox7 or rowText7.
            continue;
        }
        box(row, QStringLiteral("rowBox%1").arg(n), cell);
        auto& value = field(row, QStringLiteral("rowText%1").arg(n), c.field, cell, 6, c.align);
        // The pH is stored as a double, so without a format 5.4 would not be sure to show its
        // second decimal.
        if (QLatin1String(c.field) == QLatin1String("PH"))
            value.setDisplayFormat("#,0.00;-#,0.00");
    }

    Band& footer = report->addBand(BandKind::PageFooter, "footer", 22.49);
    auto& rule = footer.add<Line>("rule", {0, 19.05, 284.3, 0});
    rule.setEdge(LineEdge::Top);
    label(footer, "brand", "BREVANTO Software", {0, 19.5, 60, 3.5}, 8, false);
    auto& pages = footer.add<SystemVariable>("pageDesc", {240, 19.5, 44.3, 3.5});
    pages.setVariable(SystemVariableKind::PageNofM);
    pages.setAlignment(HAlign::Right);
    pages.setFont({"Arial", 8, false, false, Qt::black});
    return report;
}

// Bytes the model's pages hold: primitives and text buffers (styles and shared images aside).
std::size_t modelBytes(const PageModel& model) {
    // Counts capacity and not size, because the spare room left by growing vectors and strings is
    // memory held too.
    std::size_t bytes = 0;
    for (int p = 0; p < model.pageCount(); ++p) {
        const Page& page = model.page(p);
        bytes += sizeof(Page) + page.items.capacity() * sizeof(Primitive) +
                 static_cast<std::size_t>(page.text.capacity()) * sizeof(QChar);
    }
    return bytes;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Returns the fastest run, since other load on the machine can only add time. With no runs it
// would return the starting value 1e9, so callers pass at least 1.
template <class F> double bestOf(int runs, F&& work) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

// Finds a line such as "VmRSS:   51234 kB"; stol skips the blanks and stops at the unit. The colon
// in the prefix keeps a longer key with the same beginning from matching. Where /proc is absent
// the result is -1, so a difference of two readings comes out as 0.
long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// The same primitives as plain drawing calls, in device units, ready for a loop with no engine.
struct PlainText {
    QRectF rect;
    QString text;
    // The style number of the model, used as an index into the font list that toPlain fills.
    int font;
    QColor colour;
    int flags;
};
struct PlainRect {
    QRectF rect;
    QPen pen;
    QBrush brush;
};
struct PlainLine {
    QLineF line;
    QPen pen;
};
struct PlainPage {
    std::vector<PlainRect> rects;
    std::vector<PlainLine> lines;
    std::vector<PlainText> texts;
};

// The fonts are appended in style order and later found by style number, so the list must be empty
// on entry.
std::vector<PlainPage> toPlain(const PageModel& model, double scale, std::vector<QFont>& fonts) {
    for (int s = 0; s < model.styleCount(); ++s)
        fonts.push_back(model.style(static_cast<std::uint16_t>(s)).font);
    std::vector<PlainPage> pages;
    for (int p = 0; p < model.pageCount(); ++p) {
        const Page& page = model.page(p);
        PlainPage plain;
        auto dev = [scale](const QRectF& r) {
            return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
        };
        // Sorts the primitives into one list per kind, which gives up their order on the page.
        // Kinds other than text, rectangle and line are left out.
        for (const Primitive& item : page.items) {
            if (const auto* t = std::get_if<TextRun>(&item)) {
                const int align = t->align == HAlign::Right    ? Qt::AlignRight
                                  : t->align == HAlign::Centre ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
                // The text is copied into a QString of its own, so the plain pages do not depend
                // on the model afterwards.
                plain.texts.push_back({dev(t->rect), page.textOf(*t).toString(), t->style,
                                       QColor::fromRgba(model.style(t->style).colour),
                                       align | Qt::AlignTop});
            } else if (const auto* r = std::get_if<RectShape>(&item)) {
                // Width 0 must become NoPen: Qt draws a pen of width 0 as a hairline, which would
                // put a border around shapes that have none.
                QPen pen = r->pen.widthMm > 0
                               ? QPen(QColor::fromRgba(r->pen.colour), r->pen.widthMm * scale)
                               : QPen(Qt::NoPen);
                // A fully transparent fill becomes an empty brush, so no fill is drawn for it.
                QBrush brush = qAlpha(r->fill) ? QBrush(QColor::fromRgba(r->fill)) : QBrush();
                plain.rects.push_back({dev(r->rect), pen, brush});
            } else if (const auto* l = std::get_if<LineShape>(&item)) {
                plain.lines.push_back(
                    {QLineF(l->line.p1() * scale, l->line.p2() * scale),
                     QPen(QColor::fromRgba(l->pen.colour), l->pen.widthMm * scale)});
            }
        }
        pages.push_back(std::move(plain));
    }
    return pages;
}

void plainPdf(const std::vector<PlainPage>& pages, const std::vector<QFont>& fonts,
              const QString& path) {
    // Declared before the painter and so destroyed after it: the painter ends the document first.
    // The file is therefore finished on return, and the measured time includes writing it.
    QPdfWriter writer(path);
    writer.setTitle("Report");
    // Has to precede the painter, which opens the first page with the layout set by then. Zero
    // margins put the origin at the corner of the sheet.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    bool first = true;
    // The painter has already opened page one, so newPage() is called only from the second page
    // on; otherwise the PDF would begin with a blank page.
    for (const PlainPage& page : pages) {
        if (!first)
            writer.newPage();
        first = false;
        for (const PlainRect& r : page.rects) {
            painter.setPen(r.pen);
            painter.setBrush(r.brush);
            painter.drawRect(r.rect);
        }
        for (const PlainLine& l : page.lines) {
            painter.setPen(l.pen);
            painter.drawLine(l.line);
        }
        // Texts come last so that the filled rectangles do not cover them.
        for (const PlainText& t : page.texts) {
            painter.setFont(fonts[static_cast<std::size_t>(t.font)]);
            painter.setPen(t.colour);
            painter.drawText(t.rect, t.flags, t.text);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Must happen before the application object is created, which is when Qt picks its platform
    // plugin. Offscreen needs no display; a value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QDir().mkpath(folder);
    const QString enginePdf = QDir(folder).filePath("reportengine_bench_engine.pdf");
    const QString plainPdfPath = QDir(folder).filePath("reportengine_bench_plain.pdf");

    // Memory: the model of half the chambers, then of all of them, each alone in memory.
    long rssHalf = 0;
    long rssFull = 0;
    int pagesHalf = 0;
    std::size_t bytesHalf = 0;
    std::size_t bytesFull = 0;
    // The first run loads fonts and fills allocator caches: it is not counted.
    for (int chambers : {1, kChambers / 2, kChambers}) {
        // Data, report and model belong to the loop body, so each round frees them before the next
        // one starts.
        Data data = makeData(chambers);
        auto report = makeReport(data);
        // Read after the data and the report are built, so that only the model counts as growth.
        // Memory that the allocator kept from an earlier round can be reused without growing the
        // resident set, so this figure may lie below the bytes counted by modelBytes.
        const long before = statusKb("VmRSS");
        PageModel model = generatePages(*report);
        const long grown = statusKb("VmRSS") - before;
        // The round with a single chamber matches neither branch, so its figures are dropped.
        if (chambers == kChambers) {
            rssFull = grown;
            bytesFull = modelBytes(model);
        } else if (chambers > 1) {
            rssHalf = grown;
            bytesHalf = modelBytes(model);
            pagesHalf = model.pageCount();
        }
    }

    Data data = makeData(kChambers);
    auto report = makeReport(data);
    PageModel model;
    // Each run replaces the model, and the last one is kept for the PDF, the plain drawing and the
    // primitive count. From the second run on, the time includes freeing the previous model.
    const double a = bestOf(5, [&] { model = generatePages(*report); });
    const double b = bestOf(3, [&] { writePdf(model, enginePdf, "Report"); });

    std::vector<QFont> fonts;
    // The model is in millimetres and QPdfWriter draws at 1200 units per inch by default, so 1 mm
    // becomes about 47.24 units. The conversion stays outside the timing, leaving only the drawing
    // in (c).
    const std::vector<PlainPage> plain = toPlain(model, 1200.0 / 25.4, fonts);
    const double c = bestOf(3, [&] { plainPdf(plain, fonts, plainPdfPath); });

    // Changes the report for good, so it comes after the timing of (a). The pages made here are
    // discarded, and `model` still holds those of (a).
    report->setPassMode(PassMode::TwoPass);
    const double twoPass = bestOf(3, [&] { generatePages(*report); });

    std::size_t primitives = 0;
    for (int p = 0; p < model.pageCount(); ++p)
        primitives += model.page(p).items.size();

    std::printf("report: %d detail rows, %d pages, %zu primitives\n",
                kChambers * kOpeningsPerChamber * kItemsPerOpening, model.pageCount(), primitives);
    std::printf("(a) generate page model:           %.3f s   (target < 0.150 s)\n", a);
    std::printf("    same, two passes:              %.3f s\n", twoPass);
    std::printf("(b) render model to PDF:           %.3f s   (%lld bytes)\n", b,
                static_cast<long long>(QFileInfo(enginePdf).size()));
    std::printf("(c) plain QPdfWriter loop:         %.3f s   (%lld bytes)\n", c,
                static_cast<long long>(QFileInfo(plainPdfPath).size()));
    // Adds the best times of two separate measurements: 0.10 s and 0.90 s against 0.80 s for the
    // plain loop would give 1.25.
    std::printf("(a)+(b) / (c):                     %.2f    (target <= 1.30)\n", (a + b) / c);
    // The page figure is in bytes and the resident set in kB, hence the different divisors for MB.
    std::printf("model, %3d pages:                  %.1f MB in pages, resident set +%.1f MB\n",
                pagesHalf, bytesHalf / 1048576.0, rssHalf / 1024.0);
    std::printf("model, %3d pages:                  %.1f MB in pages, resident set +%.1f MB\n",
                model.pageCount(), bytesFull / 1048576.0, rssFull / 1024.0);
    // The peak covers the whole run, including the fonts, the plain pages and the PDF writing, and
    // not just the model.
    std::printf("peak resident set of the process:  %.1f MB   (target < 100 MB)\n",
                statusKb("VmHWM") / 1024.0);
    // A missed target does not change the exit code; the figures are only printed beside their
    // targets.
    return 0;
}
