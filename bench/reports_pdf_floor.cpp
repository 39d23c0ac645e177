// The floor of the report's PDF: the pH register of a demo day (3,000 head by default) made once,
// then its page model drawn into memory
//   (a) with plain QPdfWriter calls, every primitive setting its own font, pen and brush (the
//       floor: no engine, no database, no file),
//   (b) by the report's own writer, writePdf, to a file (what `r10 report` does after layout):
//       content streams written straight from the page model on every core, fonts subset,
// and the whole request in this process, (c) data preparation, band handlers, layout and PDF,
// each the median of the runs. Prints ms per page, the sizes of the PDFs of (a) and (b), the
// ratios (b)/(a) and (c)/(a), and the
// resident memory of this process after each step of the first run (VmRSS) and at its peak
// (VmHWM).
// Target of the request: at most 2.9 ms a page at 3,000 head (r10_bench_reports_registro
// measures the command line end to end).
//
// Usage: r10_bench_reports_pdf_floor [head] [runs]   (run from a Release build)

#include "BenchDemoFile.h"
#include "ReportPages.h"

#include "reportengine/Renderer.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 where there is none.
double statusMb(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace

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
    qint64 floorBytes = 0;
    for (int run = 0; run < runs; ++run) {
        const double before = statusMb("VmRSS");
        auto start = BenchClock::now();
        if (!report.prepare(request)) {
            std::fprintf(stderr, "no chamber opening on the demo day\n");
            return 1;
        }
        const double prepared = statusMb("VmRSS");
        const reportengine::PageModel model = report.generatePages();
        const double generated = statusMb("VmRSS");
        reportengine::writePdf(model, pdf, model.title());
        whole.push_back(msSince(start));
        if (run == 0)
            std::printf("resident MB: session %.1f, data prepared %.1f, pages made %.1f, PDF "
                        "written %.1f, peak %.1f\n",
                        before, prepared, generated, statusMb("VmRSS"), statusMb("VmHWM"));
        pages = model.pageCount();

        start = BenchClock::now();
        floorBytes = drawPlainPdf(model);
        floor.push_back(msSince(start));

        start = BenchClock::now();
        reportengine::writePdf(model, pdf, model.title());
        writer.push_back(msSince(start));
    }
    const double perPage = 1.0 / pages;
    std::printf("demo day of %d head, %d pages, %d runs (medians)\n", head, pages, runs);
    std::printf("(a) floor, plain QPdfWriter:       %8.1f ms  %6.2f ms/page"
                "                %8.0f kB\n",
                median(floor), median(floor) * perPage, floorBytes / 1024.0);
    std::printf("(b) the report's PDF writer:        %8.1f ms  %6.2f ms/page  %5.2f x floor"
                "   %8.0f kB\n",
                median(writer), median(writer) * perPage, median(writer) / median(floor),
                QFileInfo(pdf).size() / 1024.0);
    std::printf("(c) request to written PDF:         %8.1f ms  %6.2f ms/page  %5.2f x floor"
                "   (target <= 2.90 ms/page)\n",
                median(whole), median(whole) * perPage, median(whole) / median(floor));
    return 0;
}
