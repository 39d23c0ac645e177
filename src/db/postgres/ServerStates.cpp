/*
 * Maps a PostgreSQL failure to a DbError by chains of tests in which the first hit wins, so the
 * order of the tests is part of the mapping. A failed statement goes through errorFromState(),
 * which works from the SQLSTATE and, in some cases, the message. A failed logon goes through
 * logonFailure(), which has only the message text to go by. logonStatementError() settles two
 * states itself and passes the rest to errorFromState().
 */
#include "db/postgres/ServerStates.h"

#include <QRegularExpression>
#include <QString>

#include <array>

namespace r10::db::postgres {
namespace {

// SQLSTATEs with a fixed answer; classes ("08...") match by their first two characters.
constexpr std::array<StateMessage, 16> kStates = {{
    {"28P01", 1017, "invalid username/password; logon denied"},
    {"28000", 1017, "invalid username/password; logon denied"},
    {"42501", 1031, "insufficient privileges"},
    {"42P01", 942, "table or view does not exist"},
    {"3F000", 942, "table or view does not exist"},
    {"22012", 1476, "divisor is equal to zero"},
    {"23505", 1, "unique constraint violated"},
    {"23502", 1400, "cannot insert NULL"},
    {"42601", 900, "invalid SQL statement"},
    {"22P02", 1722, "invalid number"},
    {"22001", 12899, "value too large for column"},
    {"22003", 1438, "value larger than specified precision allowed for this column"},
    {"22007", 1861, "literal does not match format string"},
    {"22008", 1841, "(full) year must be between -4713 and +9999, and not be 0"},
    {"57014", 1013, "user requested cancel of current operation"},
    {"40P01", 60, "deadlock detected while waiting for resource"},
}};

// Gives the text between the first pair of double quotes, or an empty string when there is none:
// `column "qty" does not exist` gives `qty`.
QString firstQuoted(const QString& message) {
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const QRegularExpressionMatch match = quoted.match(message);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

// The number is padded to five digits, so 942 gives "ORA-00942: ..." while the DbError carries
// plain 942. The text goes in last, so a percent sign in it is not taken for a placeholder.
DbError oracleError(int number, const QString& text) {
    return DbError(QStringLiteral("ORA-%1: %2").arg(number, 5, 10, QLatin1Char('0')).arg(text),
                   number);
}

// Compares the whole SQLSTATE and returns the first match; states that share an answer, such as
// 42P01 and 3F000, need an entry each.
std::optional<DbError> knownStateError(std::span<const StateMessage> states,
                                       const QString& sqlstate) {
    for (const StateMessage& known : states)
        if (sqlstate == QLatin1String(known.sqlstate))
            return oracleError(known.number, QString::fromLatin1(known.text));
    return std::nullopt;
}

DbError lostConnectionError() {
    return oracleError(kLostConnection,
                       QStringLiteral("end-of-file on communication channel (the connection to "
                                      "the database server was lost; the next request connects "
                                      "again)"));
}

// The second prefix is 57P, not 57, because 57014 (a cancelled statement) is in the same class and
// leaves the connection usable.
bool isLostConnectionState(const QString& sqlstate) {
    return sqlstate.startsWith(QLatin1String("08")) || sqlstate.startsWith(QLatin1String("57P"));
}

DbError errorFromState(const QString& sqlstate, const QString& message) {
    // The kit's routines speak the plant server's language already.
    static const QRegularExpression oraPrefix(QStringLiteral(R"(^ORA-(\d{5}))"));
    // An ORA- prefix outranks the SQLSTATE: the message is kept whole and its five digits become
    // the number, so "ORA-01403: ..." gives 1403. The pattern is anchored, so the prefix counts
    // only at the start.
    if (const QRegularExpressionMatch match = oraPrefix.match(message); match.hasMatch())
        return DbError(message, match.captured(1).toInt());

    if (isLostConnectionState(sqlstate))
        return lostConnectionError();
    // The time limits the module sets on its sessions (ServerTimeLimits.h), named.
    if (sqlstate == QLatin1String("57014") && message.contains(QLatin1String("statement timeout")))
        return oracleError(1013, QStringLiteral("user requested cancel of current operation: the "
                                                "statement ran past its time limit "
                                                "(R10_STATEMENT_TIME_LIMIT)"));
    if (sqlstate == QLatin1String("55P03"))
        return oracleError(30006, QStringLiteral("resource busy; acquire with WAIT timeout "
                                                 "expired: another session held a lock past the "
                                                 "lock wait limit (R10_LOCK_WAIT_LIMIT)"));
    // The table also holds 57014, so the timeout test above has to come first; only cancels
    // without that wording get the table's general text.
    if (std::optional<DbError> known = knownStateError(kStates, sqlstate))
        return *known;
    if (sqlstate == QLatin1String("42703") || sqlstate == QLatin1String("42883")) {
        const QString name = firstQuoted(message);
        // The name is cut at its first parenthesis, so a quoted `calc(integer)` is reported as
        // "calc"; a message that quotes nothing gives the bare text.
        return oracleError(904, name.isEmpty() ? QStringLiteral("invalid identifier")
                                               : QStringLiteral("\"%1\": invalid identifier")
                                                     .arg(name.section(QLatin1Char('('), 0, 0)));
    }
    // Anything else keeps the server's own words (its primary message names objects, never
    // bound values) and its SQLSTATE.
    return DbError(QStringLiteral("%1 (SQLSTATE %2)").arg(message, sqlstate), 0);
}

DbError logonStatementError(const QString& sqlstate, const QString& message) {
    // These two states say that a schema or function the logon needs is absent. errorFromState()
    // would answer ORA-00942 or ORA-00904, so they are taken out first.
    if (sqlstate == QLatin1String("3F000") || sqlstate == QLatin1String("42883"))
        return oracleError(12514, QStringLiteral("TNS:listener does not currently know of "
                                                 "service requested in connect descriptor"));
    return errorFromState(sqlstate, message);
}

// Searches the client's message for known phrases; when none matches, the failure counts as a
// server that cannot be reached, and the first line of the message is kept in the answer.
DbError logonFailure(const QString& message) {
    // The second phrase also catches methods other than passwords, such as peer authentication.
    // The role test needs both its parts, because "does not exist" alone would also fit an unknown
    // database.
    if (message.contains(QLatin1String("password authentication failed")) ||
        message.contains(QLatin1String("authentication failed for user")) ||
        (message.contains(QLatin1String("role \"")) &&
         message.contains(QLatin1String("does not exist"))))
        return oracleError(1017, QStringLiteral("invalid username/password; logon denied"));
    if (message.contains(QLatin1String("database \"")) &&
        message.contains(QLatin1String("does not exist")))
        return oracleError(12514, QStringLiteral("TNS:listener does not currently know of "
                                                 "service requested in connect descriptor"));
    // libpq raises these while reading the connection text, before it contacts a server.
    if (message.contains(QLatin1String("URI")) ||
        message.contains(QLatin1String("invalid connection option")) ||
        message.contains(QLatin1String("missing \"=\"")) ||
        message.contains(QLatin1String("invalid integer value")))
        return oracleError(12154, QStringLiteral("TNS:could not resolve the connect "
                                                 "identifier specified"));
    // The server answered, then the connection went before the logon ended: a lost connection,
    // not a server that is not there.
    if (message.contains(QLatin1String("server closed the connection unexpectedly")))
        return lostConnectionError();
    // The server cannot be reached: no socket, refused, timed out.
    return oracleError(
        12541,
        QStringLiteral("TNS:no listener (%1)").arg(message.section(QLatin1Char('\n'), 0, 0)));
}

} // namespace r10::db::postgres
