// The floor of the report's PDF: the pH register of a demo day (3,000 head by default) made once,
// then its page model drawn into memory
//   (a) with plain QPdfWriter calls, every primitive setting its own font, pen and brush (the
//       floor: no engine, no database, no file),
//   (b) by the report's own writer, writePdf, to a file (what `r10 report` does after layout),
// and the whole request in this process, (c) data preparation, band handlers, layout and PDF,
// each the median of the runs. Prints ms per page and the ratios (b)/(a) and (c)/(a).
// Target of the request: at most 2.9 ms a page at 3,000 head (r10_bench_reports_registro
// measures the command line end to end).
//
// Usage: r10_bench_reports_pdf_floor [head] [runs]   (run from a Release build)

#include "BenchDemoFile.h"
#include "ReportPages.h"

#include "reportengine/Renderer.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace r10;
    using namespace r10::bench;
    QTemporaryDir dir;
    setReportEnvironment(dir, kBenchCredentials);
    QGuiApplication app(argc, argv);
    const int head = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const std::string database = createBenchDemoFile(dir, head);
    BenchSession session(database, kBenchCredentials);
    reports::PhRegisterReport report(session.connection());
    const reports::PhRegisterRequest request = busiestDayRequest(report);
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));

    std::vector<double> floor, writer, whole;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = BenchClock::now();
        if (!report.prepare(request)) {
            std::fprintf(stderr, "no chamber opening on the demo day\n");
            return 1;
        }
        const reportengine::PageModel model = report.generatePages();
        reportengine::writePdf(model, pdf, model.title());
        whole.push_back(msSince(start));
        pages = model.pageCount();

        start = BenchClock::now();
        drawPlainPdf(model);
        floor.push_back(msSince(start));

        start = BenchClock::now();
        reportengine::writePdf(model, pdf, model.title());
        writer.push_back(msSince(start));
    }
    const double perPage = 1.0 / pages;
    std::printf("demo day of %d head, %d pages, %d runs (medians)\n", head, pages, runs);
    std::printf("(a) floor, plain QPdfWriter:       %8.1f ms  %6.2f ms/page\n", median(floor),
                median(floor) * perPage);
    std::printf("(b) the report's PDF writer:        %8.1f ms  %6.2f ms/page  %5.2f x floor\n",
                median(writer), median(writer) * perPage, median(writer) / median(floor));
    std::printf("(c) request to written PDF:         %8.1f ms  %6.2f ms/page  %5.2f x floor"
                "   (target <= 2.90 ms/page)\n",
                median(whole), median(whole) * perPage, median(whole) / median(floor));
    return 0;
}
