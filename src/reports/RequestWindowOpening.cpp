#include "reports/RequestWindowOpening.h"

#include "db/DateTimeDays.h"
#include "framework/BaseWindow.h"
#include "framework/ErrorDisplay.h"
#include "reports/PhRegisterWindow.h"
#include "session/SharedRoutines.h"

#include <QDateTime>

#include <cmath>

namespace r10::reports {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kToleranceSeconds = 3 * 3600.0;

const QString kClocksDisagree =
    QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

// Whole seconds of a date-time, the fraction dropped. The millisecond added first keeps a value
// that is a whole second in days but a hair below it once multiplied on the right second.
double wholeSeconds(double days) {
    return std::floor(days * kSecondsPerDay + 0.001);
}

} // namespace

bool clocksAgree(double serverDays, double localDays) {
    const double server = wholeSeconds(serverDays);
    const double local = wholeSeconds(localDays);
    return std::fabs(server - local) <= kToleranceSeconds;
}

void openRequestWindow(db::Connection& connection, QWidget* owner, bool modal) {
    auto window = framework::createWindow<PhRegisterWindow>(connection, owner);
    setPhRegisterWindow(window.get());

    // Both clocks are read whatever the mode, so a call without the flag fails as a modal one
    // does when the server cannot be reached.
    const double server = session::serverDateTime(connection);
    const double local = db::daysFromDateTime(QDateTime::currentDateTime());

    if (!modal) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window.release(); // owned by `owner` from now on
        return;
    }
    if (!clocksAgree(server, local)) {
        // Over the place where the window would have opened, not over the hidden owner.
        window->centreOnScreen();
        framework::ShowMessageBox(window.get(), QMessageBox::Warning, kClocksDisagree);
        return;
    }
    window->exec();
}

} // namespace r10::reports
