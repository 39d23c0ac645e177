// `r10 host`: plays the plant's host application. It loads the module's library (libr10ph.so with
// dlopen, r10ph.dll with LoadLibraryW), resolves the exports by name and calls them in the host's
// order, printing what each call returned.

#include "cli/Command.h"
#include "cli/Options.h"
#include "framework/WindowPlatform.h"
#include "library/r10ph.h"
#include "platform/SharedLibrary.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace r10::cli {
namespace {

const char* const kUsage =
    "usage: r10 host --connection-file FILE [--company N] [--open-window [--modal]]\n"
    "                [--library PATH]\n"
    "\n"
    "Loads the module's shared library as the plant's host does and drives its exports:\n"
    "DBSyncXE with the connection text of FILE, SetEmpresa with N when given,\n"
    "Ex_F_RMapaRegistroPHV6 with --open-window, then LibExit, and unloads it. Each call is\n"
    "printed as 'NAME -> STATUS' (0 is success), followed by the module's error text when it\n"
    "failed.\n"
    "\n"
    "  --connection-file FILE  the connection text handed to DBSyncXE, as it stands\n"
    "  --company N             the working company for SetEmpresa (a decimal number)\n"
    "  --open-window           opens the report request window; without --modal the call\n"
    "                          returns at once and r10 runs its own event loop (as a Qt host\n"
    "                          does) until every window of the module is closed\n"
    "  --modal                 opens it modally, as the plant's host does: the call returns\n"
    "                          when the user closes the window\n"
    "  --library PATH          the library to load (default: libr10ph.so, on Windows\n"
    "                          r10ph.dll, beside r10)\n"
    "\n"
    "The exit code is 0 when every call succeeded, 1 when one failed, 2 for a usage mistake.\n";

// The exports' types as the header declares them, calling convention included.
using DBSyncXEFn = decltype(&DBSyncXE);
using SetEmpresaFn = decltype(&SetEmpresa);
using OpenWindowFn = decltype(&Ex_F_RMapaRegistroPHV6);
using LibExitFn = decltype(&LibExit);
using LastErrorFn = decltype(&R10LastError);

// QApplication keeps references to argc and argv for as long as it lives, so they are static and
// outlast this function. The two framework calls come first because Qt picks its platform plugin
// while the application object is being constructed.
std::unique_ptr<QApplication> makeHostApplication() {
    static int argc = 1;
    static char name[] = "r10";
    static char* argv[] = {name, nullptr};
    framework::UseOffscreenPlatformWithoutDisplay();
    framework::ProvideRuntimeDirectory();
    return std::make_unique<QApplication>(argc, argv);
}

// Hidden top-level widgets do not count, so a window that was closed but not yet destroyed no
// longer holds the loop open.
bool anyWindowVisible() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible(); });
}

// The host's event loop, for as long as the module shows a window.
void runUntilWindowsClose() {
    // The loop polls instead of waiting for a signal from a particular window, so it needs no
    // handle on the module's windows and also covers further ones opened meanwhile.
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&loop] {
        if (!anyWindowVisible())
            loop.quit();
    });
    // The first check comes after 100 ms, so a closed window is noticed about a tenth of a second
    // later at most, and a run with no visible window ends at the first tick.
    watch.start(100);
    loop.exec();
    // Windows closed by the user are destroyed by deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Resolved against the executable's own folder, so the current directory plays no part.
QString defaultLibraryPath() {
    return QFileInfo(platform::executablePath()).dir().filePath(platform::moduleLibraryFileName());
}

int run(const QStringList& args) {
    QString connectionFile;
    QString libraryPath = defaultLibraryPath();
    // Kept apart from the number, so that "--company 0" still calls SetEmpresa with 0 while
    // leaving the option out skips the call.
    bool hasCompany = false;
    double company = 0;
    bool openWindow = false;
    bool modal = false;
    try {
        Options options(args);
        while (!options.atEnd()) {
            const QString option = options.nextOption();
            if (option == QLatin1String("--connection-file")) {
                connectionFile = options.value();
            } else if (option == QLatin1String("--company")) {
                bool ok = false;
                company = options.value().toDouble(&ok);
                if (!ok)
                    throw UsageError("--company needs a number");
                hasCompany = true;
            } else if (option == QLatin1String("--open-window")) {
                openWindow = true;
            } else if (option == QLatin1String("--modal")) {
                modal = true;
            } else if (option == QLatin1String("--library")) {
                libraryPath = options.value();
            } else {
                // nextOption() returns an empty text for a positional argument. This command takes
                // none, so positional() fetches its text for the message: a stray "foo" gives
                // "unknown option foo".
                options.unknown(option.isEmpty() ? options.positional() : option);
            }
        }
        // Tested after the loop, so the options may come in any order.
        if (connectionFile.isEmpty())
            throw UsageError("--connection-file is required");
        if (modal && !openWindow)
            throw UsageError("--modal goes with --open-window");
    } catch (const UsageError& e) {
        printError("host", QString::fromUtf8(e.what()) + " (see 'r10 host --help')");
        return kExitUsage;
    }

    QFile file(connectionFile);
    if (!file.open(QIODevice::ReadOnly)) {
        printError("host", "cannot read " + connectionFile + ": " + file.errorString());
        return kExitFailure;
    }
    // Takes at most 1 << 20 = 1048576 bytes, and keeps them as raw bytes: the text reaches
    // DBSyncXE without any decoding or trimming here.
    const QByteArray connectionText = file.read(1 << 20);

    // Without the modal flag the window lives on the host's event loop: r10 then plays a Qt host,
    // whose application object exists before the library is loaded. Otherwise it plays the
    // plant's host, which has none.
    std::unique_ptr<QApplication> hostApplication;
    if (openWindow && !modal)
        hostApplication = makeHostApplication();

    // Declared after hostApplication and therefore destroyed before it: on every way out of this
    // function the library object goes first, while the application object still exists.
    std::unique_ptr<platform::SharedLibrary> library;
    try {
        library = std::make_unique<platform::SharedLibrary>(libraryPath);
    } catch (const std::runtime_error& e) {
        printError("host",
                   QStringLiteral("cannot load the library: ") + QString::fromUtf8(e.what()));
        return kExitFailure;
    }

    try {
        // The exports are all looked up before the first call, even those this run may not use, so
        // a lookup that throws ends the command before the module has been driven at all.
        auto dbSync = library->function<DBSyncXEFn>("DBSyncXE");
        auto setEmpresa = library->function<SetEmpresaFn>("SetEmpresa");
        auto openRequestWindow = library->function<OpenWindowFn>("Ex_F_RMapaRegistroPHV6");
        auto libExit = library->function<LibExitFn>("LibExit");
        auto lastError = library->function<LastErrorFn>("R10LastError");

        bool allOk = true;
        // A failed call clears allOk but does not stop the sequence: if DBSyncXE returned 3, the
        // later calls would still be made and the exit code would be 1. The error text is fetched
        // straight after the failing call, before another call could replace it.
        auto report = [&](const char* call, int status) {
            if (status == 0) {
                std::printf("%s -> 0\n", call);
            } else {
                allOk = false;
                std::printf("%s -> %d: %s\n", call, status, lastError());
            }
            // Flushed line by line, so earlier results are visible even through a pipe while a
            // window keeps the command waiting.
            std::fflush(stdout);
        };

        report("DBSyncXE", dbSync(nullptr, nullptr, connectionText.constData()));
        if (hasCompany)
            report("SetEmpresa", setEmpresa(company));
        if (openWindow) {
            // With 1 the call blocks until the user closes the window, so its result line appears
            // afterwards. With 0 it returns at once and the line is printed while the window is
            // still open.
            const int status = openRequestWindow(nullptr, modal ? 1 : 0);
            report("Ex_F_RMapaRegistroPHV6", status);
            // hostApplication is set only for a non-modal window, so this test also keeps the
            // modal case out of the loop. After a failed open there is no window to wait for.
            if (status == 0 && hostApplication)
                runUntilWindowsClose();
        }
        // Comes after the window wait, so the module is not told to exit while one of its windows
        // is still showing.
        report("LibExit", libExit());
        return allOk ? kExitOk : kExitFailure;
    } catch (const std::exception& e) {
        printError("host", QString::fromUtf8(e.what()));
        return kExitFailure;
    }
}

// Ties the command name to run() and its usage text; nothing else here refers to run().
const CommandRegistration registration{
    {"host", "load the module's library and drive its exports as the plant's host does", kUsage,
     run}};

} // namespace
} // namespace r10::cli
