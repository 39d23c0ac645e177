/*
 * Splits a declared type into a base name and up to two numbers with one pattern, then picks the
 * kind by looking the name up in fixed groups. Whatever fails to match, or names no known group,
 * returns the ServerType as constructed.
 */
#include "db/sqlite/DeclaredType.h"

#include <QRegularExpression>
#include <QString>

namespace r10::db::sqlite {

ServerType parseDeclaredType(const char* declared) {
    ServerType type;
    if (!declared)
        return type;
    // The base name may hold spaces, as in LONG RAW, and is matched lazily so that blanks before
    // the parenthesis stay out of it. "number (10, 2)" is upper-cased first and gives NUMBER, 10
    // and 2.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*([A-Z_][A-Z0-9_ ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(declared).toUpper());
    if (!match.hasMatch())
        return type;
    const QString base = match.captured(1);
    const bool hasFirst = match.hasCaptured(2);
    const int first = hasFirst ? match.captured(2).toInt() : -1;

    static const QStringList otherNumbers = {
        QStringLiteral("FLOAT"),       QStringLiteral("REAL"),
        QStringLiteral("DOUBLE"),      QStringLiteral("DOUBLE PRECISION"),
        QStringLiteral("INTEGER"),     QStringLiteral("INT"),
        QStringLiteral("SMALLINT"),    QStringLiteral("BINARY_DOUBLE"),
        QStringLiteral("BINARY_FLOAT")};
    static const QStringList texts = {QStringLiteral("VARCHAR2"),  QStringLiteral("VARCHAR"),
                                      QStringLiteral("NVARCHAR2"), QStringLiteral("CHAR"),
                                      QStringLiteral("NCHAR"),     QStringLiteral("CHARACTER"),
                                      QStringLiteral("CLOB"),      QStringLiteral("NCLOB"),
                                      QStringLiteral("TEXT"),      QStringLiteral("LONG")};
    static const QStringList blobs = {QStringLiteral("BLOB"), QStringLiteral("RAW"),
                                      QStringLiteral("LONG RAW"), QStringLiteral("BFILE")};

    if (base == QLatin1String("NUMBER") || base == QLatin1String("NUMERIC") ||
        base == QLatin1String("DECIMAL") || base == QLatin1String("DEC")) {
        type.kind = ServerType::Kind::Number;
        // NUMBER(10) gives precision 10 and scale -1, and a bare NUMBER gives -1 for both, which
        // keeps an undeclared scale apart from a declared 0.
        type.precision = first;
        type.scale = match.hasCaptured(3) ? match.captured(3).toInt() : -1;
    } else if (otherNumbers.contains(base)) {
        // The other numeric names carry no decimal precision and scale for the mapping rules.
        type.kind = ServerType::Kind::Number;
    } else if (base == QLatin1String("DATE") || base == QLatin1String("DATETIME") ||
               base.startsWith(QLatin1String("TIMESTAMP"))) {
        // The prefix test also lets in longer names such as TIMESTAMP WITH TIME ZONE.
        type.kind = ServerType::Kind::Date;
    } else if (texts.contains(base)) {
        type.kind = ServerType::Kind::Text;
        // The -1 for a missing length must not reach the size: VARCHAR2(40) gives 40, a bare CLOB
        // 0.
        type.size = hasFirst ? first : 0;
    } else if (blobs.contains(base)) {
        type.kind = ServerType::Kind::Blob;
    }
    return type;
}

} // namespace r10::db::sqlite
