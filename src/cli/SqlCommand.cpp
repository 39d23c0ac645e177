// `r10 sql`: runs one statement on the module's own connection, with the same session set-up
// as the library, and prints the result as CSV.

#include "cli/Command.h"
#include "cli/Options.h"

#include "db/DateTimeDays.h"
#include "db/PlainNumber.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/DriverChoice.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"
#include "session/FormatSettings.h"

#include <QLocale>
#include <QTextStream>

#include <cstdio>

namespace r10::cli {
namespace {

// The host's main prints this text itself for "r10 help sql" and "r10 sql --help", before run is
// entered, so run has no help case of its own.
const char* const kUsage =
    "usage: r10 sql --connection-file FILE \"STATEMENT\"\n"
    "\n"
    "Runs one statement on the module's own database connection, after the same session\n"
    "set-up as the library (role, regional parameters, working company), and prints the\n"
    "result as CSV: a header row with the column names as the server returns them, then one\n"
    "row per result row. Numbers are written in plain decimal notation with a period, dates\n"
    "as dd/mm/yyyy hh:nn:ss, null as an empty field. A statement that returns no rows prints\n"
    "the header only; one that returns no result set prints nothing.\n"
    "\n"
    "  --connection-file FILE  the host's connection text, one NAME=value per line:\n"
    "                          SERVER NAME, USER NAME, PASSWORD, DEFAULT COMPANY\n"
    "\n"
    "The role password comes from R10_ROLE_PASSWORD or the file named by\n"
    "R10_ROLE_PASSWORD_FILE. Errors go to stderr; the exit code is then 1 (2 for a usage\n"
    "mistake).\n";

// Quotes a field only when a comma, a quote or a line break would otherwise split it. The text 5"
// pipe, new becomes "5"" pipe, new" and plain text passes unchanged.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled too.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Gives the bare text of a value; the caller still passes it through csvField. A missing value and
// an empty text both come out as an empty field, so the output does not tell them apart.
QString csvValue(const db::Value& value) {
    if (value.isMissing())
        return {};
    switch (value.kind()) {
    case db::ValueKind::DateTime: {
        const QDateTime dt = db::dateTimeFromDays(value.toDateTime());
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // The two bytes 1F A0 print as 0x1fa0.
    case db::ValueKind::Bytes:
        return QStringLiteral("0x") + QString::fromLatin1(value.toBytes().toHex());
    // Floats take their own path to keep the usage text's promise of plain decimal notation; a
    // Float32 is widened to double first.
    case db::ValueKind::Float32:
    case db::ValueKind::Float64:
        return db::plainDecimal(value.toDouble());
    default:
        return value.toString();
    }
}

// Works in two stages with separate exit codes: a mistake in the arguments ends in kExitUsage
// before anything connects, and a failure after that ends in kExitFailure.
int run(const QStringList& args) {
    QString connectionFile;
    QString statement;
    try {
        Options options(args);
        while (!options.atEnd()) {
            const QString option = options.nextOption();
            // An empty option name means that the next argument is a positional one, which still
            // has to be taken with positional().
            if (option.isEmpty()) {
                if (!statement.isEmpty())
                    throw UsageError("give the statement as one argument (quote it)");
                statement = options.positional();
            } else if (option == QLatin1String("--connection-file")) {
                connectionFile = options.value();
            } else {
                options.unknown(option);
            }
        }
        if (connectionFile.isEmpty())
            throw UsageError("--connection-file is required");
        // Trimming serves this test alone; the statement is sent as it was typed.
        if (statement.trimmed().isEmpty())
            throw UsageError("the statement is missing");
    } catch (const UsageError& e) {
        printError("sql", QString::fromUtf8(e.what()) + " (see 'r10 sql --help')");
        return kExitUsage;
    }

    try {
        // Stored before the data module is created, so that session set-up already finds the
        // system's settings.
        session::formatSettings() = session::FormatSettings::fromLocale(QLocale::system());
        session::DataModule library(db::createDriver(), db::createDriver());
        session::connectWith(library, session::readConnectionFile(connectionFile));

        db::Query query(library.mainConnection(), statement.split(u'\n'));
        // The result is complete before the first CSV line is written, so a failing statement
        // leaves no partial table.
        const db::ResultSet result = query.open();
        // No fields means no result set. A query that finds no rows still has fields and goes on
        // to print its header.
        if (result.fields.empty())
            return kExitOk;

        // The stream buffers its output and flushes it when it is destroyed on return.
        QTextStream out(stdout);
        out.setEncoding(QStringConverter::Utf8);
        QStringList line;
        for (const db::FieldDef& field : result.fields)
            line << csvField(field.name);
        out << line.join(u',') << '\n';
        for (const db::Row& row : result.rows) {
            line.clear();
            for (const db::Value& value : row)
                line << csvField(csvValue(value));
            out << line.join(u',') << '\n';
        }
        return kExitOk;
    } catch (const std::exception& e) {
        printError("sql", QString::fromUtf8(e.what()));
        return kExitFailure;
    }
}

// Constructing this object during static initialisation adds the command to the list that main
// searches.
const CommandRegistration registration{
    {"sql", "run one statement and print the result as CSV", kUsage, run}};

} // namespace
} // namespace r10::cli
