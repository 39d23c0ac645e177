/*
 * Turns the arguments of `r10 demo-db` into a complete request and has the demo day made from it,
 * in a local file or in a PostgreSQL server. A static registration hands `run` to the command
 * list; `run` calls `parse`, which either returns a request with its path, user and both passwords
 * filled in or throws `Usage`. The form of the path then picks the server loader or the file
 * generator. Bad usage exits with 2, a failed file creation with 1, and the server branch with
 * whatever its loader returns.
 */
#include "cli/Command.h"
#include "cli/DemoDbServer.h"
#include "plantdb/demo/DemoGenerator.h"
#include "session/RolePassword.h"

#include <QDate>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace r10::cli {
namespace {

using plantdb::demo::DemoOptions;

// The head range is written out here, while `parse` checks against kMinHead and kMaxHead, so a
// change to those constants has to be repeated in this text.
constexpr const char* kUsage =
    "usage: r10 demo-db PATH --user USER [--password PASSWORD] [--role-password PASSWORD]\n"
    "                  [--date dd/mm/yyyy] [--head N] [--seed S] [--force]\n"
    "\n"
    "Creates a demo plant database in PATH: one realistic slaughter day, the same for the\n"
    "same seed, date and size. Beside it goes the connection file (PATH with its extension\n"
    "replaced by .conn) with the host's connection text in Windows-1252, as the host writes\n"
    "it. Both files are readable by their owner only, and each is replaced whole or not at\n"
    "all. The database keeps a checksum in every page: a page damaged later is refused\n"
    "(ORA-01578) instead of read.\n"
    "\n"
    "  --user USER               user name of the database (required)\n"
    "  --password PASSWORD       the user's password; without it the environment variable\n"
    "                            R10_PASSWORD gives it, or the first line of the file named\n"
    "                            by R10_PASSWORD_FILE (one is required)\n"
    "  --role-password PASSWORD  password of the role KAVRO_USER; without it\n"
    "                            R10_ROLE_PASSWORD gives it, or the first line of the file\n"
    "                            named by R10_ROLE_PASSWORD_FILE (one is required)\n"
    "  --date dd/mm/yyyy         the slaughter day (default: today)\n"
    "  --head N                  carcasses slaughtered on the day, 1 to 20000 (default 800)\n"
    "  --seed S                  seed of the day's random choices (default 1)\n"
    "  --force                   replace an existing database and connection file\n"
    "\n"
    "A password given on the command line can be seen by other users in the process list;\n"
    "the environment or a file readable by its owner only keeps it private.\n"
    "Refused: a user name or password with a line break, with blanks at either end, or with\n"
    "a character Windows-1252 cannot hold; a role password with a double quote or a control\n"
    "character (it could not be sent to the server).\n"
    "Passwords are stored only as salted hashes; the role password is never written to the\n"
    "connection file.\n"
    "\n"
    "PATH may also be a PostgreSQL connection URI (postgresql://...) of a cluster superuser:\n"
    "the same day is loaded into that database with the plant server kit (no connection file).\n";

// A mistake in the command line, kept apart from other exceptions so that `run` can answer it with
// the help hint and exit code 2.
class Usage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Request {
    QString path;
    DemoOptions options;
};

// Goes through the arguments once, in any order, a repeated option overriding the earlier one.
// What depends on the whole line, such as missing values and passwords from the environment, is
// settled only after the loop.
Request parse(const QStringList& args) {
    Request request;
    request.options.date = QDate::currentDate();
    // Unset means not given, which is different from given but empty: `--password=` holds an empty
    // text, so the environment isn't consulted and the emptiness check below refuses it.
    std::optional<QString> password;
    std::optional<QString> rolePassword;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString name = args[i];
        std::optional<QString> inlineValue;
        if (name.startsWith("--") && name.contains('=')) {
            // Cuts at the first '=', so `--password=a=b` yields the value "a=b". The value has to
            // be taken before `name` is shortened, which drops the '='.
            inlineValue = name.mid(name.indexOf('=') + 1);
            name = name.left(name.indexOf('='));
        }
        // Call at most once per option: without an inline value it advances the loop's own index
        // past the argument it takes. That argument is taken as it stands, so a password may begin
        // with a dash.
        auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw Usage(name.toStdString() + " needs a value");
            return args[++i];
        };
        if (name == "--user") {
            request.options.credentials.user = value().toStdString();
        } else if (name == "--password") {
            password = value();
        } else if (name == "--role-password") {
            rolePassword = value();
        } else if (name == "--date") {
            const QString text = value();
            // In Qt's patterns MM is the month and mm the minutes, hence the difference from the
            // help text. A day that doesn't exist, such as 31/02/2026, gives an invalid date.
            request.options.date = QDate::fromString(text, "dd/MM/yyyy");
            if (!request.options.date.isValid())
                throw Usage("--date must be a date written dd/mm/yyyy, not '" + text.toStdString() +
                            "'");
        } else if (name == "--head") {
            bool ok = false;
            request.options.head = value().toInt(&ok);
            if (!ok || request.options.head < plantdb::demo::kMinHead ||
                request.options.head > plantdb::demo::kMaxHead)
                throw Usage("--head must be a whole number from " +
                            std::to_string(plantdb::demo::kMinHead) + " to " +
                            std::to_string(plantdb::demo::kMaxHead));
        } else if (name == "--seed") {
            // The flag has to tell failure, because a failed conversion returns 0, which is also a
            // valid seed.
            bool ok = false;
            request.options.seed = value().toULongLong(&ok);
            if (!ok)
                throw Usage("--seed must be a whole number of 0 or more");
        } else if (name == "--force" && !inlineValue) {
            // Takes no value: `--force=yes` falls through to the next branch and is refused as
            // unknown.
            request.options.replace = true;
        } else if (name.startsWith("-")) {
            throw Usage("unknown option '" + name.toStdString() + "'");
        } else if (request.path.isEmpty()) {
            request.path = name;
        } else {
            throw Usage("only one PATH, please ('" + name.toStdString() + "' is extra)");
        }
    }
    if (request.path.isEmpty())
        throw Usage("the database PATH is missing");
    // An unusable password setting counts as a usage error too, so it is rethrown as one.
    try {
        if (!password)
            password = session::readSecretSetting("R10_PASSWORD", "R10_PASSWORD_FILE",
                                                  "database password");
        if (!rolePassword)
            rolePassword = session::readSecretSetting("R10_ROLE_PASSWORD", "R10_ROLE_PASSWORD_FILE",
                                                      "database role password");
    } catch (const session::SettingError& e) {
        throw Usage(e.what());
    }
    // Both optionals hold a value by now, from the option or from the setting, so dereferencing
    // them is valid.
    if (request.options.credentials.user.empty() || password->isEmpty())
        throw Usage("--user and the password are required: give --password or set R10_PASSWORD "
                    "or R10_PASSWORD_FILE");
    if (rolePassword->isEmpty())
        throw Usage("the role password is missing: give --role-password or set "
                    "R10_ROLE_PASSWORD or R10_ROLE_PASSWORD_FILE");
    // Called only for its check; the exception is all that matters here.
    try {
        // Refused here as the session would refuse it at every logon.
        session::setRoleStatement(QStringLiteral("KAVRO_USER"), *rolePassword);
    } catch (const session::SettingError& e) {
        throw Usage(e.what());
    }
    request.options.credentials.password = password->toStdString();
    request.options.credentials.rolePassword = rolePassword->toStdString();
    return request;
}

// Nothing is created before `parse` returns, so exit code 2 means that no database was touched.
int run(const QStringList& args) {
    Request request;
    try {
        request = parse(args);
    } catch (const Usage& error) {
        std::fprintf(stderr, "r10 demo-db: %s\n(see 'r10 demo-db --help')\n", error.what());
        return 2;
    }
    // Has to come before the file branch, which would take the URI for a file name.
    if (isServerTarget(request.path))
        return loadDemoIntoServer(request.path, request.options);
    try {
        const auto summary =
            plantdb::demo::createDemoDatabase(request.path.toStdString(), request.options);
        std::printf("r10 demo-db: wrote %s (%d head, %d chamber openings, %d lots on %s) and %s\n",
                    summary.databasePath.c_str(), summary.carcasses, summary.openings, summary.lots,
                    request.options.date.toString("dd/MM/yyyy").toStdString().c_str(),
                    summary.connectionPath.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "r10 demo-db: %s\n", error.what());
        return 1;
    }
}

// Constructed during static initialisation; the values follow the field order of `Command`: name,
// summary, usage, run.
const CommandRegistration registration{{
    "demo-db",
    "create a demo plant database with one slaughter day",
    kUsage,
    run,
}};

} // namespace
} // namespace r10::cli
