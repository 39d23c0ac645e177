#include "db/odbc/ConnectionText.h"

#include "db/DbError.h"

#include <QRegularExpression>

namespace r10::db::odbc {
namespace {

const QLatin1String kPrefix("odbc:");

} // namespace

bool isOdbcDatabase(const QString& database) {
    return database.startsWith(kPrefix, Qt::CaseInsensitive);
}

QString attributeValue(const QString& value) {
    static const QRegularExpression special(QStringLiteral(R"([;{}=]|^\s|\s$)"));
    if (!value.contains(special))
        return value;
    QString braced = value;
    braced.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

QString connectionString(const QString& database, const QString& user, const QString& password) {
    const QString source = database.mid(kPrefix.size()).trimmed();
    if (source.isEmpty())
        throw DbError(
            QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified"),
            12154);
    // Login users are upper case on the plant's server (which folds unquoted names) and as the
    // plant server kit creates them.
    QString text = QStringLiteral("UID=%1;PWD=%2;")
                       .arg(attributeValue(user.toUpper()), attributeValue(password));
    // A data source name is the whole rest; a connection string holds attributes.
    if (source.contains(QLatin1Char('=')))
        text += source;
    else
        text += QStringLiteral("DSN=") + attributeValue(source);
    return text;
}

} // namespace r10::db::odbc
