/*
 * Recognises server URIs and loads the demo day into the server that one names, turning an
 * exception from the load into a line on stderr and exit status 1. The load does not test the URI
 * itself.
 */
#include "cli/DemoDbServer.h"

#include "plantdb/postgres/DemoServer.h"
#include "plantdb/postgres/ServerKit.h"

#include <cstdio>
#include <exception>

namespace r10::cli {

bool isServerTarget(const QString& path) {
    return plantdb::postgres::isServerUri(path.toStdString());
}

int loadDemoIntoServer(const QString& uri, const plantdb::demo::DemoOptions& options) {
    try {
        const auto summary = plantdb::postgres::loadDemoDay(uri.toStdString(), options);
        // The URI is not repeated: it may carry a password.
        std::printf("r10 demo-db: loaded the server (%d head, %d chamber openings, %d lots on "
                    "%s)\n",
                    summary.carcasses, summary.openings, summary.lots,
                    options.date.toString("dd/MM/yyyy").toStdString().c_str());
        // Reached once loadDemoDay() has returned, so the counts printed above come from a load
        // that ended without an exception.
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "r10 demo-db: %s\n", error.what());
        return 1;
    }
}

} // namespace r10::cli
