// `r10 demo-db postgresql://...` in a build without the plant server kit (no libpq: the Windows
// build): the URI is recognised and refused with the reason.

#include "cli/DemoDbServer.h"

#include <cstdio>

namespace r10::cli {

bool isServerTarget(const QString& path) {
    return path.startsWith(QLatin1String("postgresql://")) ||
           path.startsWith(QLatin1String("postgres://"));
}

int loadDemoIntoServer(const QString&, const plantdb::demo::DemoOptions&) {
    std::fprintf(stderr, "r10 demo-db: this build of r10 has no PostgreSQL client; load the "
                         "server with the Linux build of r10\n");
    return 1;
}

} // namespace r10::cli
