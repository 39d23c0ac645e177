// The host's entry points. Each runs through guardExport: no exception leaves the library and
// every failure returns a non-zero status with its message readable through R10LastError.

#include "library/ErrorBoundary.h"
#include "library/Module.h"
#include "library/r10ph.h"

#include "db/Query.h"
#include "reports/RequestWindowOpening.h"
#include "session/ConnectionSetup.h"
#include "session/ConnectionText.h"
#include "session/DataModule.h"

#include <stdexcept>

using namespace r10;

extern "C" {

R10_EXPORT int R10_CALL DBSyncXE(void*, void*, const char* connectionText) {
    return library::guardExport("DBSyncXE", [&] {
        library::Module& module = library::module();
        module.ensureApplicationWindow();
        // Checked inside the guarded body, so a null pointer becomes status 1 with a readable
        // message and never reaches decodeAnsi.
        if (!connectionText)
            throw std::runtime_error("The connection text is missing.");
        const session::ConnectionValues values =
            session::parseConnectionText(session::decodeAnsi(connectionText));
        session::connectWith(module.dataModule(), values);
    });
}

// The company goes in as a bound number, so its decimal separator never depends on text
// formatting. After LibExit, dataModule() throws and the call returns 1.
R10_EXPORT int R10_CALL SetEmpresa(double company) {
    return library::guardExport("SetEmpresa", [&] {
        db::Query statement(library::module().dataModule().mainConnection(),
                            {QStringLiteral("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:empresa); END;")});
        statement.bindFloat(QStringLiteral("empresa"), company);
        statement.exec();
    });
}

R10_EXPORT int R10_CALL Ex_F_RMapaRegistroPHV6(void*, unsigned char modal) {
    return library::guardExport("Ex_F_RMapaRegistroPHV6", [&] {
        library::Module& module = library::module();
        // Must precede mainWindow(), since this call creates that window.
        module.ensureApplicationWindow();
        reports::openRequestWindow(module.dataModule().mainConnection(), module.mainWindow(),
                                   modal != 0);
    });
}

// A repeated call returns 0, because libExit does nothing once the module is released.
R10_EXPORT int R10_CALL LibExit(void) {
    return library::guardExport("LibExit", [] { library::module().libExit(); });
}

// Does not go through guardExport, which would clear the message first. The pointer leads to the
// calling thread's buffer, which that thread's next guarded export overwrites, so the host must
// copy the text before then.
R10_EXPORT const char* R10_CALL R10LastError(void) {
    return library::lastError();
}

} // extern "C"
