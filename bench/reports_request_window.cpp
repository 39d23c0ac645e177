// What the user waits for in the request window on a busy day (3,000 head by default):
//   (a) opening the window (creation and handleShow: the line list and the emission-date option),
//   (b) "Visualiza": from the click to the first page on view in the preview's page viewer (the
//       request's data preparation, the pages up to the first final one, page 1 rendered as
//       the viewer renders it), and to the last page made,
//   (c) "Imprime": from the click to the printed document (a PDF printer stands in for paper).
// Goals: (a) < 150 ms, (b) < 1.2 s and (c) < 1.6 s on a 3,000-head day, the command line's own
// budget for the same report.
//
// Run from a Release build: build-rel/bench/r10_bench_reports_request_window [head] [runs]

#include "db/sqlite/EmbeddedDriver.h"
#include "framework/DateEdit.h"
#include "framework/PageViewer.h"
#include "framework/PrintDialog.h"
#include "framework/ReportRequestFrame.h"
#include "plantdb/demo/DemoGenerator.h"
#include "reportengine/Generator.h"
#include "reportengine/Renderer.h"
#include "reports/PhRegisterWindow.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    using namespace r10;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int head = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    const plantdb::Credentials credentials{"QUALIDADE", "senha-bench", "papel-bench"};
    plantdb::demo::DemoOptions options;
    options.date = QDate(2026, 12, 14);
    options.head = head;
    options.credentials = credentials;
    const plantdb::demo::DemoSummary day =
        plantdb::demo::createDemoDatabase(dir.filePath("plant.db").toStdString(), options);
    qputenv("R10_ROLE_PASSWORD", "papel-bench");

    session::DataModule library(db::sqlite::createEmbeddedDriver(),
                                db::sqlite::createEmbeddedDriver());
    session::setDataModule(&library);
    session::connectWith(
        library, {QString::fromStdString(day.databasePath), "QUALIDADE", "senha-bench", "1"});

    int previewPages = 0;
    Clock::time_point clicked;
    double firstPageMs = 0;
    framework::setPreviewRoutine([&](reportengine::Report& report) {
        framework::PageViewer viewer;
        viewer.resize(1366, 680);
        viewer.SetReport(&report);
        firstPageMs = 0;
        QObject::connect(&viewer, &framework::PageViewer::pageChanged, [&] {
            if (firstPageMs > 0)
                return;
            const QImage& page = viewer.RenderedPage();
            if (page.isNull())
                std::exit(3);
            // To look at the first page as the viewer shows it while the rest are made.
            if (const QString png = qEnvironmentVariable("R10_FIRST_PAGE_PNG"); !png.isEmpty())
                page.save(png);
            firstPageMs = msSince(clicked);
        });
        viewer.PrintToDevices();
        previewPages = viewer.PageCount();
    });
    const QString pdf = dir.filePath("printed.pdf");
    framework::SetPrintDialogRoutine([&](QPrinter& printer, QWidget*, int) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });

    std::vector<double> open, firstPage, preview, print;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        auto window = framework::createWindow<reports::PhRegisterWindow>(library.mainConnection());
        window->show();
        QApplication::processEvents();
        open.push_back(msSince(start));

        window->slaughterDateEdit->setDate(options.date);
        clicked = Clock::now();
        window->previewButton->click();
        preview.push_back(msSince(clicked));
        firstPage.push_back(firstPageMs);

        start = Clock::now();
        window->printButton->click();
        print.push_back(msSince(start));
    }
    session::setDataModule(nullptr);

    std::printf("demo day of %d head (%d half carcasses), %d preview pages, %d runs\n", head,
                2 * day.carcasses, previewPages, runs);
    std::printf("(a) open the window:             median %8.1f ms   (goal < 150 ms)\n",
                median(open));
    std::printf(
        "(b) Visualiza to first page:     median %8.1f ms   (goal < 500 ms at 20,000 head)\n",
        median(firstPage));
    std::printf("    Visualiza to last page:      median %8.1f ms\n", median(preview));
    std::printf("(c) Imprime to printed document: median %8.1f ms   (goal < 1600 ms)\n",
                median(print));
    const bool met = median(open) < 150 && median(firstPage) < 500 && median(print) < 1600;
    std::printf("%s\n", met ? "goals met" : "GOALS MISSED");
    return met ? 0 : 1;
}
