#include "db/sqlite/EngineError.h"

#include "plantdb/EngineFailure.h"

#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <optional>

namespace r10::db::sqlite {

namespace {

DbError serverError(int number, const QString& text) {
    return DbError(QStringLiteral("ORA-%1: %2").arg(number, 5, 10, QLatin1Char('0')).arg(text),
                   number);
}

DbError fromServer(const plantdb::ServerError& error) {
    return DbError(QString::fromUtf8(error.what()), error.code());
}

} // namespace

DbError engineError(sqlite3* db, int code) {
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    const int primary = code & 0xff;

    // Errors raised by the server's own functions already speak its language.
    static const QRegularExpression oraPrefix(QStringLiteral(R"(^ORA-(\d{5}))"));
    if (const QRegularExpressionMatch match = oraPrefix.match(message); match.hasMatch())
        return DbError(message, match.captured(1).toInt());

    // The session lets a statement call only the server's functions.
    static const QRegularExpression notAllowed(
        QStringLiteral(R"(^not authorized to use function: (.+)$)"));
    if (const QRegularExpressionMatch match = notAllowed.match(message); match.hasMatch())
        return serverError(
            904, QStringLiteral("\"%1\": invalid identifier").arg(match.captured(1).toUpper()));

    // A damaged, busy or unreadable file and the session's limits: the server words these.
    if (const std::optional<plantdb::ServerError> failure =
            db ? plantdb::engineFailure(db, code)
               : plantdb::engineFailure(code, message.toUtf8().constData()))
        return fromServer(*failure);
    if (primary == SQLITE_AUTH || message.startsWith(QLatin1String("not authorized")))
        return serverError(1031, QStringLiteral("insufficient privileges"));
    if (message.startsWith(QLatin1String("no such table")))
        return serverError(942, QStringLiteral("table or view does not exist"));

    if (message.startsWith(QLatin1String("too many arguments on function")))
        return serverError(939, QStringLiteral("too many arguments for function"));
    // The engine's grammar nests about fifteen subqueries deep; the server many more.
    if (message.contains(QLatin1String("parser stack overflow")) ||
        message.startsWith(QLatin1String("Expression tree is too large")))
        return DbError(QStringLiteral("statement nested too deeply for the embedded plant database "
                                      "(use fewer levels of subqueries or parentheses)"),
                       900);

    static const QRegularExpression noSuch(QStringLiteral(R"(^no such (column|function): (.+)$)"));
    if (const QRegularExpressionMatch match = noSuch.match(message); match.hasMatch())
        return serverError(904,
                           QStringLiteral("\"%1\": invalid identifier").arg(match.captured(2)));
    if (message.startsWith(QLatin1String("UNIQUE constraint failed")))
        return serverError(1, QStringLiteral("unique constraint violated"));
    if (message.startsWith(QLatin1String("NOT NULL constraint failed")))
        return serverError(1400, QStringLiteral("cannot insert NULL"));
    // The engine quotes the statement near a syntax error; the statement may hold a secret.
    if (message.contains(QLatin1String("syntax error")) ||
        message.startsWith(QLatin1String("incomplete input")))
        return serverError(900, QStringLiteral("invalid SQL statement"));

    return DbError(message, db ? sqlite3_extended_errcode(db) : code);
}

} // namespace r10::db::sqlite
