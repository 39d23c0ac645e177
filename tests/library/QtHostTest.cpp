// The module in a Qt host program: the host makes its own application object before it loads the
// library (the program's main, shared with the framework tests, makes it first thing), shows no
// window of its own, opens the request window without the modal flag and runs its event loop. The
// module's windows live on that loop; none of them, closing, may end it (Qt quits a program when
// its last visible window closes): only the host ends its own loop.

#include "library/LoadedLibrary.h"
#include "support/DemoSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace r10::test {
namespace {

const QString kRequestWindow = QStringLiteral("F_RMapaRegistroPHV6");
const QString kPreview = QStringLiteral("CF_Preview7");
const QString kLookup = QStringLiteral("F_PesquisaGlobal7Report");

QWidget* visibleWindow(const QString& name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

template <class T> T* child(QWidget* parent, const char* name) {
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// What the user does, step by step, while the host's loop runs: each step waits until `ready`
// holds and then acts. An act that opens a modal window is posted, so that its loop runs outside
// the step and the next steps still come.
class UserSteps {
public:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit UserSteps(std::deque<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (steps_.empty() || !steps_.front().ready())
                return;
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step.act();
        });
        poll_.start(20);
    }

    bool done() const { return steps_.empty(); }
    std::string waitingFor() const { return steps_.empty() ? std::string() : steps_.front().what; }

private:
    std::deque<Step> steps_;
    QTimer poll_;
};

TEST(QtHost, TheModulesWindowsClosingNeverEndTheHostsEventLoop) {
    const DemoDatabase database(60);
    const RolePasswordEnv role(QByteArray::fromStdString(kDemoCredentials.rolePassword));
    const std::string connection = "SERVER NAME=" + database.path().toStdString() +
                                   "\r\nUSER NAME=QUALIDADE\r\nPASSWORD=senha-demo\r\n"
                                   "DEFAULT COMPANY=1\r\n";
    LoadedLibrary lib;
    ASSERT_EQ(lib.DBSyncXE(nullptr, nullptr, connection.c_str()), 0) << lib.LastError();

    int lastWindowClosed = 0;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { ++lastWindowClosed; });
    ASSERT_EQ(lib.Ex_F_RMapaRegistroPHV6(nullptr, 0), 0) << lib.LastError();

    QWidget* request = nullptr;
    QString previewStatus;
    bool hostEndedItsLoop = false;
    // The offscreen platform does not hand the activation back to the request window when a
    // window over it closes, as a desktop does: after the first step it need only be on screen.
    const auto requestShown = [&] { return request && request->isVisible(); };
    const auto post = [](std::function<void()> act) { QTimer::singleShot(0, std::move(act)); };
    UserSteps steps({
        {"the request window",
         [&] {
             request = visibleWindow(kRequestWindow);
             return requestShown() && request->isActiveWindow();
         },
         [&] {
             // The demo's busiest line and day, typed as the user does; then Alt+V.
             auto* line = child<QComboBox>(request, "DBLookupComboBoxLinha");
             ASSERT_NE(line, nullptr);
             line->setCurrentIndex(line->findText(QStringLiteral("ABATE BOVINOS")));
             auto* date = child<QLineEdit>(request, "cxDateEditDataAbate");
             ASSERT_NE(date, nullptr);
             QTest::mouseClick(date, Qt::LeftButton);
             QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(date, Qt::Key_Delete);
             QTest::keyClick(date, Qt::Key_Home);
             QTest::keyClicks(date, QStringLiteral("14122026"));
             post([&] { QTest::keyClick(request, Qt::Key_V, Qt::AltModifier); });
         }},
        {"the whole report in the preview",
         [] {
             QWidget* preview = visibleWindow(kPreview);
             auto* status = child<QLabel>(preview, "L_Status");
             return preview && preview->isActiveWindow() && status &&
                    status->text().startsWith(QStringLiteral("Página "));
         },
         [&] {
             previewStatus = child<QLabel>(visibleWindow(kPreview), "L_Status")->text();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"the request window again, the preview closed",
         [&] { return !visibleWindow(kPreview) && requestShown(); },
         [&] {
             auto* chambers = child<QAbstractButton>(request, "btnCamara");
             ASSERT_NE(chambers, nullptr);
             post([chambers] { chambers->click(); });
         }},
        {"the chamber lookup",
         [] {
             QWidget* modal = QApplication::activeModalWidget();
             return modal && modal->objectName() == kLookup && modal->isVisible();
         },
         [] {
             auto* cancel = child<QAbstractButton>(QApplication::activeModalWidget(), "B_Cancela");
             ASSERT_NE(cancel, nullptr);
             cancel->click();
         }},
        {"the request window again, the lookup closed",
         [&] { return !QApplication::activeModalWidget() && requestShown(); },
         [&] {
             auto* close = child<QAbstractButton>(request, "B_Sair");
             ASSERT_NE(close, nullptr);
             close->click();
         }},
        {"no module window on screen", [] { return !visibleWindow(kRequestWindow); },
         [&] {
             // The loop is still the host's: it ends it a moment later, of its own accord.
             QTimer::singleShot(300, [&] {
                 hostEndedItsLoop = true;
                 QCoreApplication::quit();
             });
         }},
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the user's steps stopped at: " << steps.waitingFor();
        QCoreApplication::quit();
    });
    giveUp.start(90000);

    QApplication::exec();

    EXPECT_TRUE(hostEndedItsLoop) << "the loop ended while waiting for: " << steps.waitingFor();
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(lastWindowClosed, 0);
    EXPECT_TRUE(previewStatus.startsWith(QStringLiteral("Página 1 de ")))
        << qPrintable(previewStatus);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lib.LibExit(), 0) << lib.LastError();
}

} // namespace
} // namespace r10::test
