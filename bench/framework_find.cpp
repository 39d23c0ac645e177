// Find in the preview on a busy day's register (20,000 head by default, about 600 pages), with the
// find bar open and a search typed before the pages are made, as a user who waits for one animal:
//   (a) from the moment page 500 is made (the viewer has it) until the bar has found the SISBOV
//       printed on it and turned to its page,
//   (b) page turns while the search goes on with the run (a page turn asked every 100 ms on a
//       timer: from the moment it was due until the new page is painted, the wait for the run to
//       let the window work included),
//   (c) after the run: opening the bar on all the pages at once (indexing them) and a new search
//       over all of them.
// Targets: (a) < 200 ms, (b) < 50 ms.
//
// Run from a Release build: build-rel/bench/r10_bench_framework_find [head] [page] [--no-find]
// (--no-find: the same page turns without the find bar, to compare)

#include "BenchDemoFile.h"

#include "db/sqlite/EmbeddedDriver.h"
#include "framework/DateEdit.h"
#include "framework/FindBar.h"
#include "framework/PreviewWindow.h"
#include "framework/ReportRequestFrame.h"
#include "reportengine/Generator.h"
#include "reports/PhRegisterWindow.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The longest code (digits and punctuation, no letters) printed on page `pageIndex` and on no
// other page: what a user who asks for one animal types (its SISBOV, printed on the rows of both
// its halves).
QString uniqueCodeOn(const r10::reportengine::PageModel& pages, int pageIndex) {
    QHash<QString, int> seen; // the page a text is printed on; -1: on more than one
    for (const auto& found : pages.texts()) {
        const auto at = seen.constFind(found.text);
        seen[found.text] = at == seen.constEnd() || *at == found.page ? found.page : -1;
    }
    QString best;
    for (const auto& found : pages.texts()) {
        const QString& text = found.text;
        const auto digits =
            std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
        if (found.page == pageIndex && seen.value(text) == pageIndex && text.size() > best.size() &&
            digits >= 8 &&
            std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
            best = text;
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    using namespace r10;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int head = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int targetPage = argc > 2 ? std::atoi(argv[2]) : 500;
    const bool withFind = !(argc > 3 && QByteArray(argv[3]) == "--no-find");

    QTemporaryDir dir;
    const std::string path = bench::createBenchDemoFile(dir, head);
    bench::setReportEnvironment(dir, bench::kBenchCredentials);
    session::DataModule library(db::sqlite::createEmbeddedDriver(),
                                db::sqlite::createEmbeddedDriver());
    session::setDataModule(&library);
    session::connectWith(library, {QString::fromStdString(path),
                                   QString::fromStdString(bench::kBenchCredentials.user),
                                   QString::fromStdString(bench::kBenchCredentials.password), "1"});

    // First run, without a window: what page `targetPage` prints.
    QString query;
    int pageCount = 0;
    framework::setPreviewRoutine([&](reportengine::Report& report) {
        const reportengine::PageModel pages = reportengine::generatePages(report);
        pageCount = pages.pageCount();
        if (targetPage <= pageCount)
            query = uniqueCodeOn(pages, targetPage - 1);
    });
    auto window = framework::createWindow<reports::PhRegisterWindow>(library.mainConnection());
    window->show();
    window->slaughterDateEdit->setDate(QDate(2026, 12, 14));
    window->previewButton->click();
    if (query.isEmpty()) {
        std::printf("no text of its own on page %d of %d\n", targetPage, pageCount);
        return 2;
    }

    // Second run, in the preview with the search typed before the pages are made.
    Clock::time_point pageMade{}, found{};
    std::vector<double> turns, turnWork; // from due to painted; the turn and paint alone
    double indexAllMs = 0, searchAllMs = 0;
    int matchesAfter = 0;
    framework::setPreviewRoutine([&](reportengine::Report& report) {
        framework::PreviewWindow preview;
        preview.resize(1366, 768);
        preview.show();
        QApplication::processEvents();
        framework::PageViewer& viewer = *preview.pageViewer;
        viewer.SetReport(&report);
        // Told of each page made before the find bar is (made after this), so that the time from
        // the page to its match includes all the bar's work on it.
        QObject::connect(&viewer, &framework::PageViewer::pagesMade, [&] {
            if (pageMade == Clock::time_point{} && viewer.Generating() &&
                viewer.PageCount() >= targetPage)
                pageMade = Clock::now();
        });
        framework::FindBar bar(viewer, &preview);
        if (withFind) {
            bar.open();
            bar.findBox->setText(query);
        }
        QObject::connect(&viewer, &framework::PageViewer::pageChanged, [&] {
            if (found == Clock::time_point{} && viewer.AbsolutePageNo() == targetPage &&
                bar.currentMatch() >= 0)
                found = Clock::now();
        });
        // Page turns asked while the run goes on, from the first page on view (before it, the
        // request's data is prepared and there is nothing to turn), each timed from when it was
        // due.
        constexpr auto kTurnInterval = std::chrono::milliseconds(100);
        QTimer turner;
        turner.setTimerType(Qt::PreciseTimer);
        turner.setSingleShot(true);
        Clock::time_point due{};
        const auto scheduleTurn = [&] {
            due = Clock::now() + kTurnInterval;
            turner.start(kTurnInterval);
        };
        QObject::connect(&turner, &QTimer::timeout, [&] {
            if (!viewer.Generating())
                return;
            const Clock::time_point started = Clock::now();
            if (viewer.AbsolutePageNo() < viewer.PageCount())
                viewer.NextPage();
            else
                viewer.FirstPage();
            viewer.viewport()->repaint();
            turns.push_back(msBetween(due, Clock::now()));
            turnWork.push_back(msBetween(started, Clock::now()));
            scheduleTurn();
        });
        QObject::connect(&viewer, &framework::PageViewer::pagesMade, [&] {
            if (due == Clock::time_point{} && viewer.Generating() && viewer.PageCount() > 0)
                scheduleTurn();
        });
        viewer.PrintToDevices();
        turner.stop();

        // After the run: what opening the bar on every page at once costs (indexing them all),
        // then a new search over them.
        auto start = Clock::now();
        framework::PageTextIndex index;
        index.addPages(viewer.Pages(), viewer.PageCount());
        indexAllMs = msBetween(start, Clock::now());
        start = Clock::now();
        bar.findBox->setText(QStringLiteral("maturacao"));
        searchAllMs = msBetween(start, Clock::now());
        matchesAfter = static_cast<int>(bar.matches().size());

        // To look at what the user sees: the window's own find bar on the first page and the
        // openings panel, saved to the file R10_FIND_PNG names.
        if (const QString png = qEnvironmentVariable("R10_FIND_PNG"); !png.isEmpty()) {
            bar.closeBar();
            viewer.FirstPage();
            preview.outlineAction->setChecked(true);
            preview.findBar->open();
            preview.findBar->findBox->setText(QStringLiteral("chl, arab"));
            preview.findBar->findNext();
            QApplication::processEvents();
            preview.grab().save(png);
        }
    });
    window->previewButton->click();
    session::setDataModule(nullptr);

    const double findMs = found == Clock::time_point{} || pageMade == Clock::time_point{}
                              ? -1
                              : msBetween(pageMade, found);
    std::sort(turns.begin(), turns.end());
    const double mean =
        turns.empty() ? 0 : std::accumulate(turns.begin(), turns.end(), 0.0) / turns.size();
    const double worst = turns.empty() ? 0 : turns.back();
    const double worstWork =
        turnWork.empty() ? 0 : *std::max_element(turnWork.begin(), turnWork.end());
    std::printf("demo day of %d head, %d pages; searching \"%s\", printed on page %d only\n", head,
                pageCount, qPrintable(query), targetPage);
    std::printf("(a) page %d made to its match found and shown: %8.1f ms   (target < 200 ms)\n",
                targetPage, findMs);
    std::printf(
        "(b) page turns while searching: mean %.1f ms, median %.1f ms, worst %.1f ms over "
        "%zu turns   (target < 50 ms)\n"
        "    of which the turn and paint alone: worst %.1f ms (the rest is the wait for the "
        "run to let the window work)\n",
        mean, turns.empty() ? 0 : turns[turns.size() / 2], worst, turns.size(), worstWork);
    std::printf("(c) indexing all %d pages (opening the bar after the run): %.1f ms; a new search "
                "over them: %.1f ms (%d matches)\n",
                pageCount, indexAllMs, searchAllMs, matchesAfter);
    if (!withFind) {
        std::printf("without the find bar: page turns mean %.1f ms, median %.1f ms, worst %.1f ms "
                    "over %zu turns (the turn and paint alone: worst %.1f ms)\n",
                    mean, turns.empty() ? 0 : turns[turns.size() / 2], worst, turns.size(),
                    worstWork);
        return 0;
    }
    const bool met = findMs >= 0 && findMs < 200 && worst < 50;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
