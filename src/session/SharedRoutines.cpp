/*
 * Database routines shared across the module: reading the company logo, the server's clock and the
 * session's numeric characters, and keeping value lists in KAVRO.CLAUSULA_IN. An overload without
 * a connection fetches the data module's main one and forwards to the overload that does the work.
 * Database errors are not caught here and reach the caller.
 */
#include "session/SharedRoutines.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "session/DataModule.h"

#include <stdexcept>

namespace r10::session {
namespace {

db::Connection& mainConnection() {
    // Looked up at each call, not cached, because setDataModule can replace the instance and its
    // destructor clears it.
    DataModule* library = dataModule();
    if (!library)
        throw db::DbError(QStringLiteral("The module's data module does not exist."));
    return library->mainConnection();
}

// The column line of the insert for a value's kind, or nullptr for kinds the table refuses.
const char* columnLineFor(db::ValueKind kind) {
    using K = db::ValueKind;
    // Each text also closes the column list that insertInList opens, so the parenthesis must stay.
    // A kind not named here is refused.
    switch (kind) {
    case K::Int16:
    case K::Int32:
    case K::Float32:
    case K::Float64:
    case K::Currency:
    case K::UInt8:
        return "NUMERO ) ";
    case K::DateTime:
        return "DATA )";
    case K::AnsiText:
    case K::WideText:
        return "CARACTER ) ";
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QImage> companyLogo() {
    return companyLogo(mainConnection());
}

std::optional<QImage> companyLogo(db::Connection& connection) {
    db::Query query(connection, {QStringLiteral("SELECT LOGOTIPO FROM KAVRO_FIS.EMPRESA"),
                                 QStringLiteral(" WHERE CODIGO_EMPRESA = "
                                                "KAVRO.PKG_KAVRO.GET_EMPRESA")});
    const db::ResultSet result = query.open();
    // Both must be present before the first cell of the first row is touched.
    if (result.rows.empty() || result.fields.empty())
        return std::nullopt;
    const db::Value& content = result.rows.front().front();
    if (content.isMissing() || content.kind() != db::ValueKind::Bytes)
        return std::nullopt;
    // Content that is no picture prints no logo: the report can do without it.
    QImage picture;
    if (!picture.loadFromData(content.toBytes(), "BMP") || picture.isNull())
        return std::nullopt;
    return picture;
}

double serverDateTime() {
    return serverDateTime(mainConnection());
}

double serverDateTime(db::Connection& connection) {
    db::Query query(connection, {QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")});
    const db::ResultSet result = query.open();
    if (result.rows.empty())
        throw db::DbError(QStringLiteral("The server returned no date and time."));
    return result.rows.front().front().toDateTime();
}

NumericCharacters sessionNumericCharacters(db::Connection& connection) {
    // 1234.5 written by the session: "1.234,5" with the plant's characters.
    db::Query query(connection,
                    {QStringLiteral("SELECT TO_CHAR(1234.5, 'FM9G990D0') \"Numero\" FROM DUAL")});
    const db::ResultSet result = query.open();
    const QString text = result.rows.empty() ? QString() : result.rows.front().front().toString();
    // The length is tested first, so that indexes 1 and 5 exist; an empty answer fails here too.
    // Equal characters are refused because group and decimal could not be told apart.
    if (text.size() != 7 || !text.startsWith(u'1') || !text.endsWith(u'5') || text[1] == text[5])
        throw db::DbError(QStringLiteral("The server wrote 1234.5 as '%1', not with a group and "
                                         "a decimal character.")
                              .arg(text));
    // Decimal character first, then group: "1.234,5" gives ',' and '.'.
    return {text[5], text[1]};
}

void clearInList(qint32 chave) {
    clearInList(mainConnection(), chave);
}

void clearInList(db::Connection& connection, qint32 chave) {
    db::Query statement(connection,
                        {QStringLiteral("DELETE KAVRO.CLAUSULA_IN WHERE CHAVE = :Chave")});
    // Removes the key's whole list. insertInList only adds, so values left under a reused key stay
    // unless this runs first.
    statement.bindInt(QStringLiteral("Chave"), chave);
    statement.exec();
}

void insertInList(qint32 chave, const db::Value& valor) {
    insertInList(mainConnection(), chave, valor);
}

void insertInList(db::Connection& connection, qint32 chave, const db::Value& valor) {
    const db::Value dados = valor; // a private copy, released on every way out
    const char* columnLine = columnLineFor(dados.kind());
    // Refused before a statement is built, so an unsupported kind leaves the table untouched.
    if (!columnLine)
        throw db::DbError(QStringLiteral("Tipo de dado inválido!"));
    // Only the column name varies in the text, taken from the fixed choices above: an Int32 goes
    // to NUMERO, a DateTime to DATA. Key and value travel as bound parameters.
    db::Query statement(connection, {QStringLiteral("INSERT INTO KAVRO.CLAUSULA_IN ( CHAVE , "),
                                     QString::fromLatin1(columnLine),
                                     QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    statement.bindInt(QStringLiteral("CHAVE"), chave);
    statement.bind(QStringLiteral("DADOS"), dados);
    statement.exec();
}

} // namespace r10::session
