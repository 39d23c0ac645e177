// Benchmark of the preview window on a 100-page report (A4 landscape, 33 rows of 8 framed cells
// per page, page header and "page N of M" footer), with the window at 1366 x 768 and the viewer
// at page width. Measures:
//   (a) generating the pages into the viewer,
//   (b) from the end of generation until the first page has been painted on the viewer,
//   (c) turning a page (next page plus the repaint of the view), over every page of the report.
// Targets: (b) < 0.3 s; (c) < 50 ms per page.
//
// Usage: r10_bench_framework_preview [screenshot.png]   (a Release build gives the real numbers;
// with a file name, the window showing the first page is also saved there)

#include "framework/PreviewWindow.h"

#include "reportengine/Band.h"
#include "reportengine/Graphics.h"
#include "reportengine/MemoryPipeline.h"
#include "reportengine/Report.h"
#include "reportengine/TextComponents.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace r10::reportengine;
using r10::framework::PageViewer;
using r10::framework::PreviewWindow;

namespace {

constexpr int kPages = 100;
constexpr int kRowsPerPage = 33;
constexpr int kCells = 8;
constexpr double kRowHeightMm = 5;
constexpr double kCellWidthMm = 284.3 / kCells;

std::unique_ptr<MemoryPipeline> makeRows() {
    QStringList fields;
    for (int c = 0; c < kCells; ++c)
        fields << QStringLiteral("C%1").arg(c);
    std::vector<MemoryPipeline::Row> rows;
    for (int r = 0; r < kPages * kRowsPerPage; ++r) {
        MemoryPipeline::Row row;
        for (int c = 0; c < kCells; ++c)
            row.push_back(c == 0 ? QVariant(r + 1)
                                 : QVariant(QStringLiteral("BR%1-%2").arg(r).arg(c)));
        rows.push_back(std::move(row));
    }
    return std::make_unique<MemoryPipeline>(QStringLiteral("rows"), fields, std::move(rows));
}

std::unique_ptr<Report> makeReport(MemoryPipeline& rows) {
    auto report = std::make_unique<Report>(QStringLiteral("preview"));
    report->setDocumentTitle(QStringLiteral("Preview benchmark"));
    report->setPipeline(&rows);

    Band& header = report->addBand(BandKind::PageHeader, QStringLiteral("header"), 20);
    auto& title = header.add<Label>(QStringLiteral("title"), QRectF(150, 5, 134, 7));
    title.setCaption(QStringLiteral("Registro de pH em Meias Carcaças"));
    title.setFont({QStringLiteral("Arial"), 14, true, false, Qt::black});
    title.setAlignment(HAlign::Right);

    Band& detail = report->addBand(BandKind::Detail, QStringLiteral("detail"), kRowHeightMm);
    for (int c = 0; c < kCells; ++c) {
        const QRectF cell(c * kCellWidthMm, 0, kCellWidthMm, kRowHeightMm);
        detail.add<Shape>(QStringLiteral("box%1").arg(c), cell);
        auto& text = detail.add<DataText>(QStringLiteral("text%1").arg(c), cell);
        text.setField(QStringLiteral("C%1").arg(c));
        text.setFont({QStringLiteral("Arial"), 7, false, false, Qt::black});
        text.setAlignment(HAlign::Centre);
    }

    Band& footer = report->addBand(BandKind::PageFooter, QStringLiteral("footer"), 10);
    auto& pages = footer.add<SystemVariable>(QStringLiteral("pages"), QRectF(240, 4, 44.3, 4));
    pages.setVariable(SystemVariableKind::PageNofM);
    pages.setAlignment(HAlign::Right);
    pages.setFont({QStringLiteral("Arial"), 8, false, false, Qt::black});
    return report;
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using clock = std::chrono::steady_clock;

    const auto rows = makeRows();
    const auto report = makeReport(*rows);

    PreviewWindow window;
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();
    PageViewer& viewer = *window.pageViewer;
    viewer.SetReport(report.get());

    const auto start = clock::now();
    viewer.PrintToDevices();
    const auto generated = clock::now();
    viewer.viewport()->repaint();
    const auto firstPage = clock::now();

    if (argc > 1)
        window.grab().save(QString::fromLocal8Bit(argv[1]));

    std::vector<double> turns;
    while (viewer.AbsolutePageNo() < viewer.PageCount()) {
        const auto before = clock::now();
        viewer.NextPage();
        viewer.viewport()->repaint();
        turns.push_back(ms(clock::now() - before));
    }
    std::sort(turns.begin(), turns.end());
    const double mean =
        turns.empty() ? 0 : std::accumulate(turns.begin(), turns.end(), 0.0) / turns.size();
    const double median = turns.empty() ? 0 : turns[turns.size() / 2];
    const double worst = turns.empty() ? 0 : turns.back();

    std::printf("pages: %d, view %d x %d px, page width zoom %.2f px/mm\n", viewer.PageCount(),
                viewer.viewport()->width(), viewer.viewport()->height(), viewer.PixelsPerMm());
    std::printf("(a) generation:                     %8.1f ms\n", ms(generated - start));
    std::printf("(b) first page on screen after it:  %8.1f ms   (target < 300 ms)\n",
                ms(firstPage - generated));
    std::printf("(c) page turn at page width: mean %.1f ms, median %.1f ms, worst %.1f ms over %zu "
                "turns   (target < 50 ms)\n",
                mean, median, worst, turns.size());
    const bool met = ms(firstPage - generated) < 300 && worst < 50;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
