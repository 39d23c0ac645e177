// Hosts that break the calling rules, each in a child process whose exit code tells whether the
// process survived and the module answered as it should: exiting without LibExit, unloading
// without it, LibExit while a modal window runs, exports called from other threads.
//
// Each child writes what went wrong on stderr and exits with a code naming the first broken
// expectation; 0 means every call answered as expected and the process ended cleanly.

#include "library/LoadedLibrary.h"
#include "support/DemoSession.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace r10::test {
namespace {

const QString kWindow = QStringLiteral("F_RMapaRegistroPHV6");

// Ends the child with `code` when `holds` is false, saying why.
void require(bool holds, int code, const std::string& what) {
    if (!holds) {
        std::fprintf(stderr, "broken expectation %d: %s\n", code, what.c_str());
        std::fflush(stderr);
        std::_Exit(code);
    }
}

bool mentions(const char* text, const char* part) {
    return std::string(text).find(part) != std::string::npos;
}

class HostMisuse : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = new DemoDatabase(20); }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    static std::string ConnectionText() {
        return "SERVER NAME=" + database_->path().toStdString() +
               "\nUSER NAME=QUALIDADE\nPASSWORD=senha-demo\nDEFAULT COMPANY=1\n";
    }

    static DemoDatabase* database_;
    RolePasswordEnv role_{QByteArray::fromStdString(kDemoCredentials.rolePassword)};
};
DemoDatabase* HostMisuse::database_ = nullptr;

enum class Leaving { Exit, UnloadThenExit, QtHostReturnsFromMain };

// A host that connects (and opens a window that stays open) and then ends without LibExit.
[[noreturn]] void EndWithoutLibExit(const std::string& text, bool openWindow, Leaving leaving) {
    static int argc = 1;
    static char name[] = "qt-host";
    static char* argv[] = {name, nullptr};
    {
        std::unique_ptr<QApplication> host;
        if (leaving == Leaving::QtHostReturnsFromMain)
            host = std::make_unique<QApplication>(argc, argv);
        auto* lib = new LoadedLibrary;
        require(lib->DBSyncXE(nullptr, nullptr, text.c_str()) == 0, 10, lib->LastError());
        if (openWindow) {
            require(lib->Ex_F_RMapaRegistroPHV6(nullptr, 0) == 0, 11, lib->LastError());
            QApplication::processEvents();
        }
        if (leaving == Leaving::UnloadThenExit)
            delete lib; // dlclose without LibExit
        // A Qt host's application object goes as its main returns, before exit's handlers.
    }
    std::exit(0);
}

TEST_F(HostMisuse, AHostThatEndsWithoutLibExitExitsCleanly) {
    const std::string text = ConnectionText();
    const struct {
        bool openWindow;
        Leaving leaving;
        const char* name;
    } cases[] = {
        {false, Leaving::Exit, "connected, exit"},
        {true, Leaving::Exit, "window open, exit"},
        {true, Leaving::UnloadThenExit, "window open, unloaded, exit"},
        {false, Leaving::QtHostReturnsFromMain, "Qt host, connected"},
        {true, Leaving::QtHostReturnsFromMain, "Qt host, window open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(EndWithoutLibExit(text, c.openWindow, c.leaving), ::testing::ExitedWithCode(0),
                    "");
    }
}

// LibExit called from inside the event loop of a modal request window (a host's timer firing
// there) is refused and frees nothing; the window keeps working, and LibExit succeeds once the
// window has closed.
[[noreturn]] void LibExitWhileAModalWindowRuns(const std::string& text) {
    LoadedLibrary lib;
    require(lib.DBSyncXE(nullptr, nullptr, text.c_str()) == 0, 10, lib.LastError());
    int refused = -1;
    std::string refusal;
    bool windowSurvived = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != kWindow)
            return;
        poll.stop();
        refused = lib.LibExit();
        refusal = lib.LastError();
        windowSurvived = QApplication::activeModalWidget() == modal && modal->isVisible();
        static_cast<QDialog*>(modal)->reject();
    });
    poll.start(20);
    QTimer::singleShot(60000, [] { std::_Exit(20); });
    require(lib.Ex_F_RMapaRegistroPHV6(nullptr, 1) == 0, 11, lib.LastError());
    require(refused == 1, 12, "LibExit inside the modal loop returned " + std::to_string(refused));
    require(mentions(refusal.c_str(), "modal window"), 13, refusal);
    require(windowSurvived, 14, "the window went away under its own event loop");
    require(lib.SetEmpresa(2) == 0, 15, lib.LastError());
    require(lib.LibExit() == 0, 16, lib.LastError());
    std::exit(0);
}

TEST_F(HostMisuse, LibExitWhileAModalWindowRunsIsRefused) {
    const std::string text = ConnectionText();
    EXPECT_EXIT(LibExitWhileAModalWindowRuns(text), ::testing::ExitedWithCode(0), "");
}

// Exports from threads other than the module's: refused with status 1 and a message, touching
// nothing; the module's own thread goes on as before.
[[noreturn]] void CallsFromOtherThreads(const std::string& text, int scenario) {
    auto* lib = new LoadedLibrary;
    switch (scenario) {
    case 0: { // connected on this thread; a worker calls every export
        require(lib->DBSyncXE(nullptr, nullptr, text.c_str()) == 0, 10, lib->LastError());
        int statuses[4] = {-1, -1, -1, -1};
        std::string errors[4];
        std::thread([&] {
            statuses[0] = lib->DBSyncXE(nullptr, nullptr, text.c_str());
            errors[0] = lib->LastError();
            statuses[1] = lib->SetEmpresa(2);
            errors[1] = lib->LastError();
            statuses[2] = lib->Ex_F_RMapaRegistroPHV6(nullptr, 0);
            errors[2] = lib->LastError();
            statuses[3] = lib->LibExit();
            errors[3] = lib->LastError();
        }).join();
        for (int i = 0; i < 4; ++i) {
            require(statuses[i] == 1, 20 + i, "status " + std::to_string(statuses[i]));
            require(mentions(errors[i].c_str(), "another thread"), 30 + i, errors[i]);
        }
        require(lib->SetEmpresa(2) == 0, 11, lib->LastError());
        require(lib->LibExit() == 0, 12, lib->LastError());
        break;
    }
    case 1: { // two threads connect and set the company at the same time
        std::atomic<int> ready{0};
        int connected[2] = {-1, -1};
        int companies[2] = {0, 0};
        auto race = [&](int i) {
            ++ready;
            while (ready < 2) {
            }
            connected[i] = lib->DBSyncXE(nullptr, nullptr, text.c_str());
            for (int k = 0; k < 20; ++k)
                companies[i] += lib->SetEmpresa(1 + k % 2) == 0 ? 1 : 0;
        };
        std::thread a(race, 0);
        std::thread b(race, 1);
        a.join();
        b.join();
        require(connected[0] + connected[1] == 1, 10, "exactly one thread connects");
        const int owner = connected[0] == 0 ? 0 : 1;
        require(companies[owner] == 20 && companies[1 - owner] == 0, 11,
                "only the connecting thread sets the company");
        // The owner thread is gone: LibExit from here is refused, and the host just exits.
        require(lib->LibExit() == 1, 12, "LibExit from a thread that does not own the module");
        break;
    }
    case 2: { // connected on a worker; LibExit on the main thread is refused, then exit
        int connected = -1;
        std::thread([&] { connected = lib->DBSyncXE(nullptr, nullptr, text.c_str()); }).join();
        require(connected == 0, 10, "the worker connects");
        require(lib->LibExit() == 1, 11, "LibExit on another thread than DBSyncXE's");
        require(mentions(lib->LastError(), "another thread"), 12, lib->LastError());
        break;
    }
    }
    std::exit(0);
}

TEST_F(HostMisuse, ExportsFromOtherThreadsAreRefusedAndTouchNothing) {
    const std::string text = ConnectionText();
    for (int scenario : {0, 1, 2}) {
        SCOPED_TRACE(scenario);
        EXPECT_EXIT(CallsFromOtherThreads(text, scenario), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace r10::test
