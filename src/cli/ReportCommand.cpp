// `r10 report`: the pH register of one line and slaughter date written to a PDF (and, on
// request, to one PNG per page), through the same report class as the request window.

#include "cli/Command.h"
#include "cli/Options.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DriverChoice.h"
#include "framework/WindowPlatform.h"
#include "platform/FileName.h"
#include "platform/OutputTarget.h"
#include "reportengine/Renderer.h"
#include "reportengine/ReportFonts.h"
#include "reports/PhRegisterReport.h"
#include "reports/PhRegisterWorkbook.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"
#include "session/FormatSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>

namespace r10::cli {
namespace {

const char* const kUsage =
    "usage: r10 report --connection-file FILE --date dd/mm/yyyy --output FILE.pdf [options]\n"
    "\n"
    "Writes the pH register \"R10 - Registro de pH em Meias Carcaças\" of one production line\n"
    "and slaughter date to a PDF, through the module's own connection and session set-up.\n"
    "\n"
    "  --connection-file FILE   the host's connection text (SERVER NAME, USER NAME, PASSWORD,\n"
    "                           DEFAULT COMPANY), one NAME=value per line\n"
    "  --line ID                ID_LINHA_PRODUCAO of the line; default: the first line of the\n"
    "                           line list (the working company's lines first, by description)\n"
    "  --date dd/mm/yyyy        slaughter date\n"
    "  --situation S            conforme, nao-conforme or todas (default todas)\n"
    "  --destination CODE       destination filter; repeat for more\n"
    "  --lot N                  lot filter; repeat for more\n"
    "  --chamber N              chamber filter; repeat for more\n"
    "  --signature R            supervisor (default) or responsavel: the middle signature\n"
    "  --signatures-last-page   signature lines on the last page only (two passes)\n"
    "  --no-collection-dates    leave the collection dates out of the chamber headers\n"
    "  --output FILE.pdf        the PDF to write; a name ending in .xlsx (any case) writes the\n"
    "                           spreadsheet instead: the listed half carcasses with their\n"
    "                           openings, the summary's tables and the request, typed cells\n"
    "  --png-dir DIR            also write every page as DIR/page-N.png (96 dpi)\n"
    "\n"
    "Prints the page count and the time taken, split into session set-up, data queries, band\n"
    "handlers, layout and PDF. Exit codes: 0 written; 3 no chamber opening matches (\"Nenhum\n"
    "Mapeamento Encontrado Nesta Data! \"); 2 usage mistake; 1 any other error, with the\n"
    "database's or the conversion's message. The role password comes from\n"
    "R10_ROLE_PASSWORD or the file named by R10_ROLE_PASSWORD_FILE.\n";

// Separate from kExitFailure so that a script can tell a day without data from an error.
constexpr int kExitNothingFound = 3;

// Filled by parse(), except for the production line and its company inside phRequest: those need
// the database and are set by chooseLine().
struct ReportOptions {
    QString connectionFile;
    QString line;
    QString output;
    QString pngDir;
    reports::PhRegisterRequest phRequest;
};

// Works on the text alone and opens no file or connection, so a usage mistake is reported before
// any session exists. A repeated single-valued option keeps its last value, while the filters
// collect theirs.
ReportOptions parse(const QStringList& args) {
    ReportOptions o;
    bool haveDate = false;
    Options options(args);
    while (!options.atEnd()) {
        const QString option = options.nextOption();
        // The command has no positional arguments, so the first one ends the parsing, with its
        // text in the message.
        if (option.isEmpty())
            throw UsageError("unexpected argument '" + options.positional().toStdString() + "'");
        if (option == QLatin1String("--connection-file")) {
            o.connectionFile = options.value();
        } else if (option == QLatin1String("--line")) {
            o.line = options.value();
        } else if (option == QLatin1String("--date")) {
            const QString text = options.value();
            // An impossible date such as 31/02/2024 gives an invalid QDate, so it is refused here
            // and never reaches a query.
            o.phRequest.slaughterDate = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            if (!o.phRequest.slaughterDate.isValid())
                throw UsageError("--date wants dd/mm/yyyy, not '" + text.toStdString() + "'");
            haveDate = true;
        } else if (option == QLatin1String("--situation")) {
            const QString s = options.value();
            if (s == QLatin1String("conforme"))
                o.phRequest.situation = 0;
            else if (s == QLatin1String("nao-conforme"))
                o.phRequest.situation = 1;
            else if (s == QLatin1String("todas"))
                o.phRequest.situation = 2;
            else
                throw UsageError("--situation is conforme, nao-conforme or todas");
        } else if (option == QLatin1String("--destination")) {
            // Appends, so "--destination A --destination B" gives a list of two in that order. The
            // three filters stay text here and are not checked against the database.
            o.phRequest.destinations << options.value();
        } else if (option == QLatin1String("--lot")) {
            o.phRequest.lots << options.value();
        } else if (option == QLatin1String("--chamber")) {
            o.phRequest.chambers << options.value();
        } else if (option == QLatin1String("--signature")) {
            // The option takes a plain word, while the request holds the full Portuguese title,
            // accents included.
            const QString s = options.value();
            if (s == QLatin1String("supervisor"))
                o.phRequest.signature = QStringLiteral("Supervisor de Qualidade");
            else if (s == QLatin1String("responsavel"))
                o.phRequest.signature = QStringLiteral("Responsável do Setor");
            else
                throw UsageError("--signature is supervisor or responsavel");
        } else if (option == QLatin1String("--signatures-last-page")) {
            o.phRequest.signaturesOnLastPageOnly = true;
        } else if (option == QLatin1String("--no-collection-dates")) {
            o.phRequest.printCollectionDates = false;
        } else if (option == QLatin1String("--output")) {
            o.output = options.value();
        } else if (option == QLatin1String("--png-dir")) {
            o.pngDir = options.value();
        } else {
            options.unknown(option);
        }
    }
    // Required options are checked once the loop is over, so their order on the command line does
    // not matter.
    if (o.connectionFile.isEmpty())
        throw UsageError("--connection-file is required");
    if (!haveDate)
        throw UsageError("--date is required");
    if (o.output.isEmpty())
        throw UsageError("--output is required");
    return o;
}

// Chooses the line (the first of the list when none was given) and its company, as the request
// window does with its line list.
void chooseLine(reports::PhRegisterReport& report, ReportOptions& o) {
    // Has to come first: it opens the list that the rest of this function searches.
    report.openProductionLines();
    // A reference, not a copy: locate() and first() move the report's own dataset, which stays on
    // the chosen line afterwards.
    db::Dataset& lines = report.productionLines;
    if (lines.isEmpty())
        throw std::runtime_error("no production line is available to this user");
    if (!o.line.isEmpty()) {
        // Uses a default-constructed FormatSettings, not the locale-based one that run() installs.
        // A text that is no number and a number missing from the list end in the same error.
        const std::optional<double> id = session::FormatSettings().parseDecimal(o.line);
        if (!id || !lines.locate(QStringLiteral("ID_LINHA_PRODUCAO"), {db::Value::float64(*id)}))
            throw std::runtime_error("production line " + o.line.toStdString() +
                                     " is not in the line list");
    } else {
        lines.first();
    }
    // Both fields are read from the row the cursor now stands on, so the company is the one listed
    // with that line, which may differ from the working company.
    o.phRequest.productionLine = lines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asDouble();
    o.phRequest.lineCompany = lines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDouble();
}

int run(const QStringList& args) {
    ReportOptions o;
    try {
        o = parse(args);
    } catch (const UsageError& e) {
        printError("report", QString::fromUtf8(e.what()) + " (see 'r10 report --help')");
        return kExitUsage;
    }

    // QGuiApplication keeps references to these, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "r10";
    static char* argv[] = {name, nullptr};
    // Set before the application object is constructed, because Qt reads the variable then. A
    // platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    reportengine::useShippedFontFolderForQt();
    framework::ProvideRuntimeDirectory();
    QGuiApplication app(argc, argv);

    try {
        // Starts after argument parsing and the Qt start-up, so neither is part of the printed
        // times.
        QElapsedTimer total;
        total.start();
        // Installed before the data module is built and connected, so code reading the shared
        // settings from there on sees the system locale's formats.
        session::formatSettings() = session::FormatSettings::fromLocale(QLocale::system());
        session::DataModule library(db::createDriver(), db::createDriver());
        session::setDataModule(&library);
        // Clears the global pointer on every way out of this block, early returns and exceptions
        // included. Being declared after library, it is destroyed first, so the pointer is reset
        // while the module still exists.
        struct Uninstall {
            ~Uninstall() { session::setDataModule(nullptr); }
        } uninstall;
        session::connectWith(library, session::readConnectionFile(o.connectionFile));
        // Refused before the report runs: a device, a folder, the database or connection file.
        platform::checkOutputTarget(o.output);
        // One session for the whole run: lost in the middle, the run fails (ORA-03113).
        const db::Connection::Run run(library.mainConnection());

        // Declared last of the session objects, so it is destroyed first, followed by the run
        // guard, the pointer reset and the data module whose connection it uses.
        reports::PhRegisterReport report(library.mainConnection());
        chooseLine(report, o);
        // Must follow chooseLine(), which fills in lineCompany.
        report.loadPrintDateSetting(o.phRequest.lineCompany);
        const qint64 sessionMs = total.elapsed();
        QElapsedTimer step;
        step.start();
        // False means that no chamber opening matches. The command leaves before any of the
        // writers is called.
        if (!report.prepare(o.phRequest)) {
            printError("report", reports::kNothingFound);
            return kExitNothingFound;
        }
        // restart() returns the time since the last start and begins again at zero, so each stage
        // is measured on its own.
        const qint64 prepareMs = step.restart();
        // The spreadsheet is written from the prepared data, and this branch returns without
        // generating any pages.
        if (reports::isWorkbookFileName(o.output)) {
            // A spreadsheet has no pages to draw, so the request for images is refused before the
            // file is written.
            if (!o.pngDir.isEmpty())
                throw std::runtime_error("--png-dir needs a PDF output");
            reports::writePhRegisterWorkbook(report, o.output);
            std::printf("spreadsheet written to %s in %.3f s (session %.3f s, data %.3f s, "
                        "run and sheets %.3f s)\n",
                        platform::encodeFileName(o.output).constData(), total.elapsed() / 1000.0,
                        sessionMs / 1000.0, prepareMs / 1000.0, step.elapsed() / 1000.0);
            return kExitOk;
        }
        // Without page images, each page is written to the PDF as soon as it is final and is
        // not kept; the images need every page of the model.
        reportengine::StreamedPdfTimes pdfTimes;
        reportengine::PageModel pages;
        if (o.pngDir.isEmpty()) {
            // The writer drives the run: it calls the lambda with its own GenerateOptions, which
            // must be passed on unchanged for it to receive the pages as they become final. The
            // model it returns still supplies the page count printed below.
            pages = reportengine::writePdfWhileGenerating(
                o.output, {},
                [&](const reportengine::GenerateOptions& options) {
                    return report.generatePages(options);
                },
                &pdfTimes);
        } else {
            // Here the run and the PDF follow one another, so the times are taken by hand and
            // converted to seconds, the unit of StreamedPdfTimes: 2500 ms becomes 2.5.
            pages = report.generatePages();
            pdfTimes.generate = double(step.restart()) / 1000.0;
            reportengine::writePdf(pages, o.output, pages.title());
            pdfTimes.afterRun = double(step.restart()) / 1000.0;
            QDir().mkpath(o.pngDir);
            // Pages are indexed from 0 but named from 1, so index 0 is written as page-1.png.
            for (int i = 0; i < pages.pageCount(); ++i)
                reportengine::writePng(
                    pages, i, 96,
                    QDir(o.pngDir).filePath(QStringLiteral("page-%1.png").arg(i + 1)));
        }
        // This is the image time only when images were written. On the streamed path the clock was
        // last restarted after prepare(), so the value spans the whole PDF and is not printed.
        const qint64 pngMs = step.restart();
        // Where the time went: connection and line list; the request's master and item
        // queries; the band handlers' queries (keys 5 and 6 among them); the engine's layout
        // (with the hand-over of finished pages to the PDF); the PDF from the end of the run
        // until the file is complete, and the time its worker threads spent building pages
        // alongside the run; the page images.
        const auto handlers = report.lastRunHandlerTimes();
        // The generation time includes the band handlers, so layout is the difference: 3.2 s of
        // generation with 1.2 s in handlers prints 2.0 s. The time for keys 5 and 6 is a part of
        // the handlers' figure, not an addition to it.
        std::printf("%d pages written to %s in %.3f s (session %.3f s, data %.3f s, handlers "
                    "%.3f s of which keys 5 and 6 %.3f s, layout %.3f s, pdf %.3f s",
                    pages.pageCount(), platform::encodeFileName(o.output).constData(),
                    total.elapsed() / 1000.0, sessionMs / 1000.0, prepareMs / 1000.0,
                    handlers.handlers, handlers.anomalyKeys, pdfTimes.generate - handlers.handlers,
                    pdfTimes.afterRun);
        // The line was left open above because its last figure depends on the path: worker time
        // exists only for the streamed PDF, image time only with --png-dir.
        if (o.pngDir.isEmpty())
            std::printf(", pdf workers %.3f s", pdfTimes.workers);
        else
            std::printf(", png %.3f s", pngMs / 1000.0);
        std::printf(")\n");
        return kExitOk;
    } catch (const std::exception& e) {
        // Connection, query, output target and writer errors all arrive here and share exit code
        // 1; the message tells them apart.
        printError("report", QString::fromUtf8(e.what()));
        return kExitFailure;
    }
}

// Ties the name "report" to run() and the usage text; nothing else here refers to run().
const CommandRegistration registration{
    {"report", "write the pH register of a line and date to PDF", kUsage, run}};

} // namespace
} // namespace r10::cli
