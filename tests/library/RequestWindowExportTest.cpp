// The request window through the real export, as the plant's host opens it: the clock check of
// the modal mode, windows that live on without it, and a user's whole journey from the window to
// a printed PDF that equals what `r10 report` writes for the same request.
//
// The test program is a host without an application object of its own: the module makes one on
// DBSyncXE and the test reaches the module's windows through Qt's own classes and their names.

#include "library/LoadedLibrary.h"
#include "plantdb/PlantDatabase.h"
#include "support/BuildMachineTool.h"
#include "support/DemoSession.h"
#include "support/ModalScript.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace r10::test {
namespace {

const QString kWindow = QStringLiteral("F_RMapaRegistroPHV6");

class RequestWindowExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database_ = new DemoDatabase(120); }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    void TearDown() override { plant().setClockOffset(0); }

    static plantdb::PlantDatabase plant() {
        return plantdb::PlantDatabase::open(database_->path().toStdString());
    }
    static std::string ConnectionText() {
        return "SERVER NAME=" + database_->path().toStdString() +
               "\r\nUSER NAME=QUALIDADE\r\nPASSWORD=senha-demo\r\nDEFAULT COMPANY=1\r\n";
    }

    // The module's visible windows of the given name.
    static QWidgetList Windows(const QString& name) {
        QWidgetList found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == name && window->isVisible())
                found << window;
        return found;
    }

    template <class T> static T* Child(QWidget* parent, const char* name) {
        T* child = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Where the journey leaves its pictures: R10_SCREENSHOT_DIR when set (docs), else the
    // test's temporary folder.
    QString Picture(const QString& name) const {
        const QString dir = qEnvironmentVariable("R10_SCREENSHOT_DIR");
        return QDir(dir.isEmpty() ? dir_.path() : dir).filePath(name);
    }
    static void Grab(QWidget* window, const QString& path) {
        const QPixmap picture = window->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
    }

    static DemoDatabase* database_;
    RolePasswordEnv role_{QByteArray::fromStdString(kDemoCredentials.rolePassword)};
    TempDir dir_;
};
DemoDatabase* RequestWindowExport::database_ = nullptr;

TEST_F(RequestWindowExport, ModalModeOpensWithinThreeHoursBothWaysAndWarnsBeyond) {
    const struct {
        double offsetSeconds;
        bool opens;
    } cases[] = {{10800, true}, {-10800, true}, {10801, false}, {-10801, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetSeconds);
        plant().setClockOffset(c.offsetSeconds);
        LoadedLibrary lib;
        ASSERT_EQ(lib.DBSyncXE(nullptr, nullptr, ConnectionText().c_str()), 0) << lib.LastError();
        bool opened = false;
        QStringList messages;
        QPoint warningCentre;
        {
            ModalScript script;
            script.WhenMatched(
                QStringLiteral("the window or a message box"),
                [](QWidget* modal) {
                    return modal->objectName() == kWindow || qobject_cast<QMessageBox*>(modal);
                },
                [&](QWidget* modal) {
                    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                        messages << box->text();
                        warningCentre = box->frameGeometry().center();
                        box->accept();
                    } else {
                        opened = true;
                        static_cast<QDialog*>(modal)->reject();
                    }
                });
            EXPECT_EQ(lib.Ex_F_RMapaRegistroPHV6(nullptr, 1), 0) << lib.LastError();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(messages, c.opens ? QStringList()
                                    : QStringList({QStringLiteral(
                                          "Data/hora do servidor é muito diferente do computador "
                                          "local.")}));
        if (!c.opens) {
            // Over the request window, which is centred on the screen, and not at the corner
            // where the module's hidden main window sits. (Qt leaves room for a title bar it
            // cannot measure on the offscreen platform: a few pixels up and left.)
            const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
            EXPECT_LE((warningCentre - screenCentre).manhattanLength(), 60)
                << warningCentre.x() << "," << warningCentre.y();
        }
        EXPECT_TRUE(Windows(kWindow).isEmpty()) << "a modal window is freed when it closes";
        EXPECT_EQ(lib.LibExit(), 0);
    }
}

TEST_F(RequestWindowExport, WithoutTheModalFlagWindowsStayOpenWhateverTheClocksSay) {
    plant().setClockOffset(86400);
    LoadedLibrary lib;
    ASSERT_EQ(lib.DBSyncXE(nullptr, nullptr, ConnectionText().c_str()), 0) << lib.LastError();
    ASSERT_EQ(lib.Ex_F_RMapaRegistroPHV6(nullptr, 0), 0) << lib.LastError();
    ASSERT_EQ(lib.Ex_F_RMapaRegistroPHV6(nullptr, 0), 0) << lib.LastError();
    QApplication::processEvents();
    QWidgetList windows = Windows(kWindow);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Closing one frees it; the other is freed by LibExit.
    QPointer<QWidget> closed = windows[0];
    closed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(Windows(kWindow).size(), 1);
    EXPECT_EQ(lib.LibExit(), 0);
}

TEST_F(RequestWindowExport, AServerThatCannotBeReadFailsTheCallAndShowsNoWindow) {
    LoadedLibrary lib;
    for (unsigned char modal : {0, 1}) {
        EXPECT_NE(lib.Ex_F_RMapaRegistroPHV6(nullptr, modal), 0);
        EXPECT_NE(std::string(lib.LastError()), "");
        EXPECT_TRUE(Windows(kWindow).isEmpty());
    }
    EXPECT_EQ(lib.LibExit(), 0);
}

TEST_F(RequestWindowExport, AUsersJourneyPrintsWhatTheCommandLineWrites) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    LoadedLibrary lib;
    ASSERT_EQ(lib.DBSyncXE(nullptr, nullptr, ConnectionText().c_str()), 0) << lib.LastError();
    const QString printed = dir_.file("printed.pdf");
    QStringList destinations;
    QString chamber;
    QString lastPageStatus;
    QPoint windowCentre, lookupCentre;

    auto tickAndConfirm = [&](QWidget* dialog, int rows, QStringList& keys) {
        auto* grid = Child<QAbstractItemView>(dialog, "cxGrid1");
        QAbstractItemModel* model = grid->model();
        ASSERT_GE(model->rowCount(), rows);
        for (int row = 0; row < rows; ++row) {
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            keys << model->index(row, 1).data().toString();
        }
        ModalScript::Click(Child<QToolButton>(dialog, "B_OK"));
    };

    // The window is ready for the next step once the lookup's values are in the memo, or once
    // the preview window that its command opened is gone (and the command with it).
    const auto filled = [](const char* memo) {
        return [memo](QWidget* window) {
            auto* box = window->findChild<QPlainTextEdit*>(QString::fromLatin1(memo));
            return box && !box->toPlainText().isEmpty();
        };
    };
    // The first pages show while the rest are made: the journey looks at the finished report.
    const auto previewDone = [](QWidget* preview) {
        return Child<QLabel>(preview, "L_Status")->text().startsWith(QStringLiteral("Página "));
    };
    const auto previewGone = [](QWidget*) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(), [](QWidget* window) {
            return window->objectName() == QStringLiteral("CF_Preview7");
        });
    };

    {
        ModalScript script(120000);
        script
            .When(kWindow,
                  [&](QWidget* window) {
                      Grab(window, Picture(QStringLiteral("request-window.png")));
                      windowCentre = window->frameGeometry().center();
                      auto* line = Child<QComboBox>(window, "DBLookupComboBoxLinha");
                      line->setCurrentIndex(line->findText(QStringLiteral("ABATE BOVINOS")));
                      ASSERT_GE(line->currentIndex(), 0);
                      line->showPopup();
                      line->hidePopup();
                      Child<QLineEdit>(window, "cxDateEditDataAbate")->setText("14/12/2026");
                      ModalScript::Click(Child<QToolButton>(window, "b_pesquisaDestino"));
                  })
            .When(QStringLiteral("F_PesquisaGlobal7Report"),
                  [&](QWidget* dialog) {
                      Grab(dialog, Picture(QStringLiteral("lookup.png")));
                      lookupCentre = dialog->frameGeometry().center();
                      tickAndConfirm(dialog, 2, destinations);
                  })
            .When(kWindow, filled("edtDestinos"),
                  [&](QWidget* window) {
                      EXPECT_EQ(Child<QPlainTextEdit>(window, "edtDestinos")->toPlainText(),
                                destinations.join(u'\n'));
                      EXPECT_EQ(Child<QLabel>(window, "lblDestinos")->text(), QString());
                      ModalScript::Click(Child<QToolButton>(window, "btnCamara"));
                  })
            .When(QStringLiteral("F_PesquisaGlobal7Report"),
                  [&](QWidget* dialog) {
                      QStringList keys;
                      tickAndConfirm(dialog, 1, keys);
                      chamber = keys.value(0);
                  })
            .When(kWindow, filled("edtCamara"),
                  [&](QWidget* window) {
                      EXPECT_EQ(Child<QPlainTextEdit>(window, "edtCamara")->toPlainText(), chamber);
                      Grab(window, Picture(QStringLiteral("request-window-filled.png")));
                      ModalScript::Click(Child<QToolButton>(window, "B_Visualiza"));
                  })
            .When(QStringLiteral("CF_Preview7"), previewDone,
                  [&](QWidget* preview) {
                      Child<QToolButton>(preview, "SpeedButton6")->click(); // last page
                      lastPageStatus = Child<QLabel>(preview, "L_Status")->text();
                      Grab(preview, Picture(QStringLiteral("preview-last-page.png")));
                      ModalScript::Click(Child<QToolButton>(preview, "B_Sair"));
                  })
            .When(kWindow, previewGone,
                  [&](QWidget* window) {
                      ModalScript::Click(Child<QToolButton>(window, "B_Imprime"));
                  })
            .When(QStringLiteral("PrintDialog"),
                  [&](QWidget* dialog) {
                      // The system dialog's own file box decides where "print to file" goes.
                      Child<QLineEdit>(dialog, "filename")->setText(printed);
                      static_cast<QDialog*>(dialog)->accept();
                  })
            .When(kWindow, [&](QWidget* window) {
                ModalScript::Click(Child<QToolButton>(window, "B_Sair"));
            });
        ASSERT_EQ(lib.Ex_F_RMapaRegistroPHV6(nullptr, 1), 0) << lib.LastError();
        ASSERT_TRUE(script.Done());
    }
    EXPECT_EQ(lib.LibExit(), 0);

    ASSERT_EQ(destinations.size(), 2);
    ASSERT_FALSE(chamber.isEmpty());
    // The lookup opened over the request window, not over the module's hidden main window.
    EXPECT_LE((lookupCentre - windowCentre).manhattanLength(), 2)
        << lookupCentre.x() << "," << lookupCentre.y() << " vs " << windowCentre.x() << ","
        << windowCentre.y();
    const QRegularExpression pageOfPages(QStringLiteral("^Página (\\d+) de \\1$"));
    EXPECT_TRUE(pageOfPages.match(lastPageStatus).hasMatch()) << lastPageStatus.toStdString();

    // The same request from the command line (line 1 is the demo's "ABATE BOVINOS").
    const QString written = dir_.file("written.pdf");
    QStringList args = {"report",
                        "--connection-file",
                        database_->connectionFile(),
                        "--line",
                        "1",
                        "--date",
                        "14/12/2026",
                        "--chamber",
                        chamber,
                        "--output",
                        written};
    for (const QString& code : destinations)
        args << "--destination" << code;
    QProcess r10;
    r10.start(QStringLiteral(R10_BINARY_DIR "/r10"), args);
    ASSERT_TRUE(r10.waitForFinished(120000));
    ASSERT_EQ(r10.exitCode(), 0) << r10.readAllStandardError().toStdString();

    const QString printedText = PdfText(printed);
    const QString writtenText = PdfText(written);
    EXPECT_GE(PdfPageCount(printedText), 2);
    EXPECT_EQ(PdfPageCount(printedText), PdfPageCount(writtenText));
    EXPECT_EQ(WithoutClockTimes(printedText), WithoutClockTimes(writtenText));
}

} // namespace
} // namespace r10::test

namespace r10::test {
namespace {

// A Qt host: its application object exists before the library is loaded and outlives it, and
// its own event loop runs the window opened without the modal flag. Run in a child process, so
// that the application object is the host's from the start.
void RunAsQtHost(const std::string& connectionText) {
    static int argc = 1;
    static char name[] = "qt-host";
    static char* argv[] = {name, nullptr};
    QApplication host(argc, argv);
    {
        LoadedLibrary lib;
        if (lib.DBSyncXE(nullptr, nullptr, connectionText.c_str()) != 0)
            std::exit(10);
        if (lib.Ex_F_RMapaRegistroPHV6(nullptr, 0) != 0)
            std::exit(11);
        bool sawWindow = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == QStringLiteral("F_RMapaRegistroPHV6") &&
                    window->isVisible()) {
                    sawWindow = true;
                    window->close();
                }
            }
            if (sawWindow)
                QApplication::exit(0);
        });
        closer.start(20);
        QTimer::singleShot(60000, [] { QApplication::exit(12); });
        const int loop = QApplication::exec();
        if (loop != 0)
            std::exit(loop);
        if (lib.LibExit() != 0)
            std::exit(13);
    } // the library is unloaded here, while the host's application object lives on
    QWidget stillUsable;
    stillUsable.show();
    std::exit(0);
}

TEST_F(RequestWindowExport, AQtHostRunsTheWindowOnItsOwnLoopAndOutlivesTheModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string text = ConnectionText();
    EXPECT_EXIT(RunAsQtHost(text), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace r10::test
