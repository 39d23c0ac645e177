#include "db/ServerTimeLimits.h"

#include <QtGlobal>

namespace r10::db {
namespace {

// Whole seconds from 1 to a day; anything else is no setting.
int secondsFrom(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariable(name).trimmed().toInt(&ok);
    return ok && value >= 1 && value <= 86400 ? value : fallback;
}

} // namespace

ServerTimeLimits ServerTimeLimits::fromEnvironment() {
    ServerTimeLimits limits;
    limits.statementSeconds = secondsFrom("R10_STATEMENT_TIME_LIMIT", limits.statementSeconds);
    limits.lockWaitSeconds = secondsFrom("R10_LOCK_WAIT_LIMIT", limits.lockWaitSeconds);
    limits.connectionSeconds = secondsFrom("R10_CONNECTION_TIME_LIMIT", limits.connectionSeconds);
    return limits;
}

} // namespace r10::db
