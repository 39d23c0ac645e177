/*
 * Reads the diagnostic records of a failed handle and chooses one DbError to stand for them. The
 * records must be fetched before another call on the same handle, which would discard them. For a
 * statement, a lost connection in any record outranks everything; then the first record decides,
 * by its ORA text, its fixed SQLSTATE or the PostgreSQL mapping, in that order. A logon looks for
 * driver manager states first, and masks the password before any message text can enter an error.
 */
#include "db/odbc/Diagnostics.h"

#include "db/postgres/ServerStates.h"

#include <QRegularExpression>

#include <array>

namespace r10::db::odbc {
namespace {

using postgres::oracleError;

// "[unixODBC][Driver Manager]..." and "[Oracle][ODBC][Ora]..." prefixes.
QString withoutVendorPrefixes(QString message) {
    // Anchored at the start, so brackets further on in the message, such as those of an array
    // type, are kept.
    static const QRegularExpression prefixes(QStringLiteral(R"(^(\[[^\]]*\])+\s*)"));
    message.remove(prefixes);
    return message.trimmed();
}

// The server's words: psqlODBC writes "ERROR: <primary>;\nError while executing the query".
QString serverWords(const QString& message) {
    // Just the first line is used: "ERROR: division by zero;" followed by a second line comes out
    // as "division by zero".
    QString words = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    static const QRegularExpression severity(QStringLiteral(R"(^(ERROR|FATAL|PANIC):\s+)"));
    words.remove(severity);
    if (words.endsWith(QLatin1Char(';')))
        words.chop(1);
    return words;
}

// The first "ORA-nnnnn: ..." line of the message, if any.
std::optional<DbError> serverOraError(const QString& message) {
    // The match ends at a line break or ';'. From "ORA-00942: table or view does not exist; more"
    // it takes the text before the ';' and the code 942, the leading zeros being lost in the
    // conversion to a number.
    static const QRegularExpression ora(QStringLiteral(R"(ORA-(\d{5}):[^\n;]*)"));
    const QRegularExpressionMatch match = ora.match(message);
    if (!match.hasMatch())
        return std::nullopt;
    return DbError(match.captured(0).trimmed(), match.captured(1).toInt());
}

// The ODBC states (those a driver reports whatever its server) with a fixed answer.
constexpr std::array<postgres::StateMessage, 6> kOdbcStates = {{
    {"28000", 1017, "invalid username/password; logon denied"},
    {"42S02", 942, "table or view does not exist"},
    {"42S22", 904, "invalid identifier"},
    {"22012", 1476, "divisor is equal to zero"},
    {"IM002", 12154, "TNS:could not resolve the connect identifier specified"},
    {"IM003", 12154, "TNS:could not resolve the connect identifier specified"},
}};

// An empty result sends the caller on to its next way of reading the record.
std::optional<DbError> odbcStateError(const QString& sqlstate) {
    return postgres::knownStateError(kOdbcStates, sqlstate);
}

} // namespace

std::vector<DiagnosticRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<DiagnosticRecord> records;
    // A handle that was never allocated gives an empty list, which both error functions below
    // accept.
    if (!handle)
        return records;
    // ODBC numbers records from 1. The loop ends at SQL_NO_DATA, and equally at any other failure,
    // keeping what was read so far.
    for (SQLSMALLINT number = 1;; ++number) {
        // Five characters of state and the terminating zero.
        std::array<SQLWCHAR, 6> state{};
        SQLINTEGER nativeError = 0;
        std::array<SQLWCHAR, 1024> text{};
        SQLSMALLINT length = 0;
        const SQLRETURN result =
            SQLGetDiagRecW(handleType, handle, number, state.data(), &nativeError, text.data(),
                           static_cast<SQLSMALLINT>(text.size()), &length);
        if (!succeeded(result))
            break;
        // The driver reports the full length of the message even when it had to truncate it, which
        // still counts as success. A message of 3000 characters is therefore read as the 1023 that
        // fit before the terminator.
        const auto shown = std::min<qsizetype>(length, static_cast<qsizetype>(text.size()) - 1);
        records.push_back({QString::fromUtf16(reinterpret_cast<const char16_t*>(state.data()), 5),
                           static_cast<int>(nativeError),
                           withoutVendorPrefixes(QString::fromUtf16(
                               reinterpret_cast<const char16_t*>(text.data()), shown))});
    }
    return records;
}

bool saysConnectionLost(const std::vector<DiagnosticRecord>& records) {
    // Every record is searched, because the state that tells of the lost connection need not come
    // first.
    for (const DiagnosticRecord& record : records)
        if (record.sqlstate == QLatin1String("08S01") ||
            record.sqlstate == QLatin1String("08003") ||
            record.sqlstate == QLatin1String("08007") ||
            postgres::isLostConnectionState(record.sqlstate))
            return true;
    return false;
}

DbError statementError(const std::vector<DiagnosticRecord>& records) {
    if (records.empty())
        return DbError(QStringLiteral("the database driver reported a failure without a message"));
    if (saysConnectionLost(records))
        return postgres::lostConnectionError();
    const DiagnosticRecord& first = records.front();
    if (std::optional<DbError> ora = serverOraError(first.message))
        return *ora;
    if (std::optional<DbError> known = odbcStateError(first.sqlstate))
        return *known;
    // The SQLSTATE goes along with the cleaned text, for states that have no fixed answer above.
    return postgres::errorFromState(first.sqlstate, serverWords(first.message));
}

DbError logonError(const std::vector<DiagnosticRecord>& records, const QString& password) {
    // A logon that failed without any record is reported as a server that could not be reached.
    if (records.empty())
        return oracleError(12541, QStringLiteral("TNS:no listener"));
    // The driver manager's own records (no such data source, a driver it cannot load) may
    // follow a general one.
    for (const DiagnosticRecord& record : records)
        if (record.sqlstate.startsWith(QLatin1String("IM")))
            if (std::optional<DbError> known = odbcStateError(record.sqlstate))
                return *known;
    const DiagnosticRecord& first = records.front();
    QString message = first.message;
    // Done before the ORA search, which copies message text into its error. An empty password is
    // skipped because replacing an empty string would insert the mask between all the characters.
    if (!password.isEmpty())
        message.replace(password, QStringLiteral("****"));
    if (std::optional<DbError> ora = serverOraError(message))
        return *ora;
    if (std::optional<DbError> known = odbcStateError(first.sqlstate))
        return *known;
    // unixODBC's wording for a driver library it could not load. The first line is kept in the
    // error since it names the library.
    if (message.contains(QLatin1String("Can't open lib")))
        return oracleError(12154, QStringLiteral("TNS:could not resolve the connect identifier "
                                                 "specified (%1)")
                                      .arg(message.section(QLatin1Char('\n'), 0, 0)));
    return postgres::logonFailure(serverWords(message));
}

} // namespace r10::db::odbc
