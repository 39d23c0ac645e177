#include "db/odbc/ConnectionText.h"

#include "db/DbError.h"

#include <QRegularExpression>
#include <QStringList>

namespace r10::db::odbc {
namespace {

const QLatin1String kPrefix("odbc:");

// The names of the attributes of a connection string (`text`), upper case: each `KEY=value`
// between ';' outside braces.
QStringList attributeNames(const QString& text) {
    QStringList names;
    QString current;
    bool inBraces = false;
    bool inKey = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inBraces) {
            if (c == u'}') {
                if (i + 1 < text.size() && text[i + 1] == u'}')
                    ++i;
                else
                    inBraces = false;
            }
        } else if (c == u'{') {
            inBraces = true;
        } else if (c == u';') {
            inKey = true;
            current.clear();
        } else if (inKey && c == u'=') {
            names += current.trimmed().toUpper();
            inKey = false;
        } else if (inKey) {
            current += c;
        }
    }
    return names;
}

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
    // The connection text names the user: a SERVER NAME that names another (or a password)
    // would log on as someone else, since drivers take the last of a repeated attribute.
    if (source.contains(QLatin1Char('='))) {
        static const QStringList kCredentials = {
            QStringLiteral("UID"),      QStringLiteral("PWD"),      QStringLiteral("USER"),
            QStringLiteral("USERNAME"), QStringLiteral("PASSWORD"), QStringLiteral("USER NAME")};
        for (const QString& name : attributeNames(source))
            if (kCredentials.contains(name))
                throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect "
                                             "identifier specified (the ODBC SERVER NAME names "
                                             "a user or password, %1: the module logs on with "
                                             "the connection text's USER NAME and PASSWORD)")
                                  .arg(name),
                              12154);
    }
    // Login users are upper case on the plant's server (which folds unquoted names) and as the
    // plant server kit creates them. psqlODBC's communication and debug logs stay off whatever
    // its driver entry says (they would write every statement to a file in the temporary
    // folder); other drivers ignore the two attributes.
    QString text = QStringLiteral("UID=%1;PWD=%2;CommLog=0;Debug=0;")
                       .arg(attributeValue(user.toUpper()), attributeValue(password));
    // A data source name is the whole rest; a connection string holds attributes.
    if (source.contains(QLatin1Char('=')))
        text += source;
    else
        text += QStringLiteral("DSN=") + attributeValue(source);
    return text;
}

} // namespace r10::db::odbc
