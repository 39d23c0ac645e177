#include "library/RequestWindow.h"

#include "db/DateTimeDays.h"
#include "framework/TCF_Global_Form7.h"
#include "library/Module.h"
#include "reports/TF_RMapaRegistroPHV6.h"
#include "session/Global_Library.h"
#include "session/SharedRoutines.h"

#include <QDateTime>
#include <QMessageBox>

#include <cmath>

namespace r10::library {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kToleranceSeconds = 3 * 3600.0;

const QString kRelogioDiferente =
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

void openRequestWindow(Module& module, bool modal) {
    module.ensureApplicationWindow();
    db::Connection& connection = module.globalLibrary().DBXConnection();
    auto window =
        framework::CreateForm<reports::TF_RMapaRegistroPHV6>(connection, module.mainWindow());
    reports::setF_RMapaRegistroPHV6(window.get());

    // Both clocks are read whatever the mode, so a call without the flag fails as a modal one
    // does when the server cannot be reached.
    const double servidor = session::DataHoraServidor(connection);
    const double local = db::daysFromDateTime(QDateTime::currentDateTime());

    if (!modal) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window.release(); // owned by the module's main window from now on
        return;
    }
    if (!clocksAgree(servidor, local)) {
        QMessageBox::warning(module.mainWindow(), reports::TF_RMapaRegistroPHV6::kTitulo,
                             kRelogioDiferente);
        return;
    }
    window->exec();
}

} // namespace r10::library
