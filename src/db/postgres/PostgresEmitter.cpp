/*
 * Turns one statement written in the plant server's dialect into PostgreSQL text plus the
 * parameter markers that go with it. A role request is caught on its tokens and becomes a call
 * with the password as a bound value; anything else is parsed and handed to a writer. The writer
 * is a set of overrides that the base DialectWriter calls while walking the tree: they append to a
 * shared output string and, as parameters come up, to the marker lists. Results are taken from the
 * writer after the walk, since the lists fill while the text is written. Constructs with no
 * translation here end in a TranslationError, not in approximate SQL.
 */
#include "db/postgres/PostgresEmitter.h"

#include "db/oracle/DialectWriter.h"
#include "db/oracle/Parser.h"
#include "db/oracle/SetRole.h"
#include "db/oracle/TranslationError.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace r10::db::postgres {

namespace {

using namespace oracle;
using namespace oracle::ast;

// The session's date format as the kit's SET_NLS_PARAMETERS sets it.
constexpr std::string_view kSessionDateFormat =
    "COALESCE(NULLIF(pg_catalog.current_setting('kavro.nls_date_format', TRUE), ''), "
    "'DD-MON-RR')";
constexpr std::string_view kNumberText = R"("KAVRO_SERVER"."NUMBER_TEXT")";

// The server's functions that keep their meaning under PostgreSQL's name, and whether their
// text result must turn '' into NULL.
struct SameFunction {
    std::string_view server;
    std::string_view engine;
    // When false, the arguments go through the base writer's arguments() with no conversion asked
    // for here.
    bool textArguments; // the server converts numbers and dates in their arguments to text
    // PostgreSQL keeps '' apart from NULL, so trimming a string of blanks would give ''. Such
    // calls are wrapped: RTRIM(x) becomes NULLIF(rtrim(x), '').
    bool emptyIsNull;
};
// sameFunction() searches this table by exact upper-case name after builtinCall() has dealt with
// the functions that need their own form. A name found in neither place is refused, so a function
// added here must need no more than a new name, text arguments or the NULLIF.
constexpr SameFunction kSameFunctions[] = {
    {"ABS", "abs", false, false},
    {"ASCII", "ascii", true, false},
    {"AVG", "avg", false, false},
    {"CEIL", "ceil", false, false},
    {"COALESCE", "COALESCE", false, false},
    {"COUNT", "count", false, false},
    {"DENSE_RANK", "dense_rank", false, false},
    {"EXP", "exp", false, false},
    {"FIRST_VALUE", "first_value", false, false},
    {"FLOOR", "floor", false, false},
    {"GREATEST", "GREATEST", false, false},
    {"INITCAP", "initcap", true, false},
    {"LAG", "lag", false, false},
    {"LAST_VALUE", "last_value", false, false},
    {"LEAD", "lead", false, false},
    {"LEAST", "LEAST", false, false},
    {"LENGTH", "length", true, false},
    {"LN", "ln", false, false},
    {"LOWER", "lower", true, false},
    {"LTRIM", "ltrim", true, true},
    {"MAX", "max", false, false},
    {"MIN", "min", false, false},
    {"NULLIF", "NULLIF", false, false},
    {"POWER", "power", false, false},
    {"RANK", "rank", false, false},
    {"ROW_NUMBER", "row_number", false, false},
    {"RTRIM", "rtrim", true, true},
    {"SIGN", "sign", false, false},
    {"SQRT", "sqrt", false, false},
    {"SUM", "sum", false, false},
    {"TRANSLATE", "translate", true, true},
    {"TRIM", "trim", true, true},
    {"UPPER", "upper", true, false},
};

// The unit of a date format model for TRUNC and ROUND of a date.
std::string_view dateUnit(const Expr* format) {
    // TRUNC(d) and ROUND(d) without a model work on whole days.
    if (format == nullptr)
        return "day";
    // The unit is written into the SQL as a fixed word, so the model must be known while
    // translating; a parameter or an expression cannot be used.
    if (format->kind != ExprKind::String)
        throw TranslationError("unsupported construct: a date format that is not a literal");
    // Models match without regard to case: 'mm' and 'MM' both give month.
    std::string model;
    for (char c : format->text)
        model += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (model == "YYYY" || model == "YEAR" || model == "YY" || model == "Y" || model == "SYYYY")
        return "year";
    if (model == "Q")
        return "quarter";
    if (model == "MM" || model == "MON" || model == "MONTH" || model == "RM")
        return "month";
    if (model == "DD" || model == "DDD" || model == "J")
        return "day";
    if (model == "HH" || model == "HH12" || model == "HH24")
        return "hour";
    if (model == "MI")
        return "minute";
    // Models outside the lists above, such as week ones, are refused; the message quotes at most
    // 20 characters of the model.
    throw TranslationError("unsupported construct: the date format " + model.substr(0, 20));
}

// The base class drives the walk and calls these overrides, which append to out_. chain() is the
// exception to plain appending: it also inserts text at the point where its own chain began,
// because the need for a wrapper shows only after the left side is written. Code added here must
// therefore not keep an offset into out_ that lies behind the start of a chain being written.
class PostgresWriter : public DialectWriter {
public:
    PostgresWriter(const std::vector<Token>& tokens, const Catalog& catalog, MarkerStyle style)
        : DialectWriter(tokens, catalog), style_(style) {}

    // One entry per distinct name, in order of first appearance; the index plus one is the number
    // written after '$'.
    std::vector<Marker> markers;
    // Filled only in the positional style: the index into markers for each '?' as written. For :A,
    // :B, :A the markers are A, B and the order is 0, 1, 0.
    std::vector<std::size_t> order;

private:
    // Every name quoted: unquoted names are already upper case, as the kit creates them.
    void ident(const Ident& id) override { appendQuoted(out_, id.text, '"'); }

    // A quoted name or another schema does not match, so such a table is written as an ordinary
    // one.
    bool isClauseTable(const Path& p) const {
        const Ident& table = p.back();
        return !table.quoted && table.text == "CLAUSULA_IN" &&
               (p.size() == 1 || (p.size() == 2 && !p[0].quoted && p[0].text == "KAVRO"));
    }

    void tableName(const Path& p) override {
        if (p.size() > 2)
            throw TranslationError("unsupported construct: a table name of more than two parts");
        if (isClauseTable(p)) {
            // pg_temp is PostgreSQL's alias for the session's own temporary schema, so the name
            // cannot reach a permanent table of the same name.
            out_ += R"(pg_temp."CLAUSULA_IN")";
        } else if (p.size() == 1 && !p[0].quoted && p[0].text == "DUAL") {
            out_ += R"("KAVRO_SERVER"."DUAL")";
        } else {
            ident(p[0]);
            if (p.size() == 2) {
                out_ += '.';
                ident(p[1]);
            }
        }
    }

    // schema.function is "SCHEMA"."FUNCTION"; schema.package.routine is
    // "SCHEMA"."PACKAGE_ROUTINE".
    static std::string routineName(const Path& p) {
        // The loop starts at 1 because p[0] is the schema, which callers write themselves. The
        // parts are joined inside one quoted name: KAVRO.PKG.RUN gives PKG_RUN, to be written as
        // "KAVRO"."PKG_RUN".
        std::string rest;
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (i > 1)
                rest += '_';
            rest += p[i].text;
        }
        return rest;
    }

    void functionName(const Path& p) override {
        ident(p[0]);
        out_ += '.';
        appendQuoted(out_, routineName(p), '"');
    }

    // A function the kit also offers as a one-row table function is read from that table, so
    // the server plans its query once with the calling statement instead of running the
    // function's own statement for every row.
    void serverFunctionCall(const Expr& e) override {
        // The catalog lists row functions under SCHEMA.ROUTINE, with the package already joined to
        // the routine by an underscore; the table function has the same name with _ROWS added.
        const std::string routine = routineName(e.path);
        if (catalog_.rowFunctions.count(e.path[0].text + '.' + routine) == 0) {
            DialectWriter::serverFunctionCall(e);
            return;
        }
        out_ += R"((SELECT "ROW"."VALUE" FROM )";
        ident(e.path[0]);
        out_ += '.';
        appendQuoted(out_, routine + "_ROWS", '"');
        arguments(e);
        // The alias with its column list fixes the name "VALUE" read by the SELECT, whatever the
        // function calls its result. The outer parentheses make it a scalar subquery that can
        // stand wherever the call stood.
        out_ += R"( AS "ROW"("VALUE")))";
    }

    void builtin(Builtin b) override {
        // In PostgreSQL session_user stays the user who logged on, while current_user changes with
        // SET ROLE.
        out_ += b == Builtin::Sysdate ? R"("KAVRO_SERVER"."SYSDATE"())"
                                      : "CAST(session_user AS VARCHAR(30))";
    }

    void parameter(const Expr& e) override { marker(e, peerType_); }

    // Writes one occurrence of a parameter and records the type its place asks for. The search by
    // name makes repeated occurrences share an entry, so a value is bound once in the numbered
    // style however often it is used.
    void marker(const Expr& e, Type type) {
        std::size_t number = 0;
        while (number < markers.size() && markers[number].name != e.text)
            ++number;
        if (number == markers.size())
            markers.push_back({e.text, Type::Unknown, std::nullopt});
        // The first known type wins. An entry first met in a place without a type stays Unknown
        // until a later occurrence supplies one; Null tells nothing about the type and is ignored.
        if (markers[number].type == Type::Unknown && type != Type::Null)
            markers[number].type = type;
        if (style_ == MarkerStyle::Positional) {
            out_ += '?';
            order.push_back(number);
            return;
        }
        out_ += '$';
        out_ += std::to_string(number + 1);
    }

    MarkerStyle style_;

    std::string_view nullSafeEquals() const override { return " IS NOT DISTINCT FROM "; }

    // Writes a day count as a timestamp literal, with day 0 at 1899-12-30 and the fraction as time
    // of day. 1.25 gives 1899-12-31 06:00:00. Taking the floor keeps the fraction positive before
    // day 0: -0.25 is day -1 plus 0.75, so 1899-12-29 18:00:00.
    void dateValue(double value) override {
        auto days = static_cast<qint64>(std::floor(value));
        auto seconds = std::llround((value - static_cast<double>(days)) * 86400.0);
        // Rounding can reach a full day: 0.999999 rounds to 86400 seconds, which would print as
        // hour 24, so it is carried to midnight of the next day.
        if (seconds >= 86400) {
            ++days;
            seconds -= 86400;
        }
        const QDate date = QDate(1899, 12, 30).addDays(days);
        char text[64];
        std::snprintf(text, sizeof text, "TIMESTAMP '%04d-%02d-%02d %02lld:%02lld:%02lld'",
                      date.year(), date.month(), date.day(), seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        out_ += text;
    }

    void textAsDate(const Expr& text) override {
        // to_timestamp returns a timestamp with time zone; the cast gives back the plain local
        // time, in whole seconds. The other text-to-date conversions below use the same cast.
        out_ += "CAST(pg_catalog.to_timestamp(";
        appendQuoted(out_, text.text, '\'');
        out_ += ", 'DD/MM/YYYY') AS TIMESTAMP(0))";
    }

    // Writes e converted from its own type to the target and returns true, or returns false with
    // nothing written for a pair it has no rule for. False must leave out_ untouched, so test
    // before appending when adding a pair.
    bool conversion(const Expr& e, Type target, Type own) override {
        // A parameter needs no cast in the text: the target type is recorded on its marker and the
        // driver binds the value with it.
        if (e.kind == ExprKind::Param) {
            marker(e, target);
            return true;
        }
        if (target == Type::Date && own == Type::Text) {
            out_ += "CAST(pg_catalog.to_timestamp(";
            expr(e);
            out_ += ", ";
            // The TRUE argument makes current_setting return NULL instead of failing when the
            // setting does not exist, and NULLIF treats an empty setting the same way, so COALESCE
            // has a model to offer in both cases.
            out_ += kSessionDateFormat;
            out_ += ") AS TIMESTAMP(0))";
        } else if (target == Type::Number && own == Type::Text) {
            out_ += "CAST(";
            expr(e);
            out_ += " AS NUMERIC)";
        } else if (target == Type::Text && own == Type::Number) {
            out_ += kNumberText;
            out_ += '(';
            expr(e);
            out_ += ')';
        } else if (target == Type::Text && own == Type::Date) {
            dateText(e, nullptr);
        } else {
            return false;
        }
        return true;
    }

    // A null format means the session's date format, as in an implicit conversion or TO_CHAR(d)
    // without a model.
    void dateText(const Expr& date, const Expr* format) {
        out_ += "pg_catalog.to_char(";
        expr(date);
        out_ += ", ";
        if (format)
            expr(*format);
        else
            out_ += kSessionDateFormat;
        out_ += ')';
    }

    void likeOperand(const Expr& e) override { converted(e, Type::Text); }

    // A statement without ORDER BY has no order on the server; the embedded database returns
    // groups in the order of their keys, NULLs first. PostgreSQL is asked for the same order, so
    // what both backends print (the report's totals) is the same.
    void unorderedGroups(const SelectBlock& b) override {
        Scope scope(*this, exposedNames(b.from));
        out_ += " ORDER BY ";
        list(b.groupBy, [&](const ExprPtr& key) {
            expr(*key);
            // PostgreSQL puts NULLs last in an ascending sort unless told otherwise.
            out_ += " NULLS FIRST";
        });
    }

    // In PostgreSQL a comma binds more loosely than JOIN: in "a, b LEFT JOIN c ON ..." the
    // condition cannot see a. With CROSS JOIN the joins group from the left and a is in scope.
    void commaJoin() override { out_ += " CROSS JOIN "; }

    void unaliasedDerivedTable() override {
        // The counter keeps the aliases of one statement apart: "derived 1", "derived 2". The
        // blank and lower case keep them from matching an unquoted name of the statement, which is
        // upper case.
        out_ += R"( AS "derived )";
        out_ += std::to_string(++derivedTables_);
        out_ += '"';
    }

    // A number argument of a function that PostgreSQL takes as an integer.
    void integerArgument(const Expr& e) {
        // PostgreSQL does not turn NUMERIC into INTEGER by itself when it looks up a function, so
        // lpad, chr or the digits of round would not be found for a NUMERIC argument.
        out_ += "CAST(";
        converted(e, Type::Number);
        out_ += " AS INTEGER)";
    }

    // The cast selects the NUMERIC form of a function; round and trunc with a digit count, for
    // one, do not exist for double precision.
    void numberArgument(const Expr& e) {
        out_ += "CAST(";
        converted(e, Type::Number);
        out_ += " AS NUMERIC)";
    }

    void textArgument(const Expr& e) {
        // A parameter is marked as text directly, so it does not pick up the type of a
        // neighbouring operand.
        if (e.kind == ExprKind::Param) {
            marker(e, Type::Text);
            return;
        }
        converted(e, Type::Text);
    }

    // Writes at most count arguments and accepts fewer; REPLACE relies on this by asking for three
    // when it may have two.
    void textArguments(const Expr& e, std::size_t count) {
        for (std::size_t i = 0; i < count && i < e.args.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            textArgument(*e.args[i]);
        }
    }

    // The value of a whole-number literal written without sign or fraction, if `e` is one.
    static std::optional<long long> wholeNumber(const Expr& e) {
        // Nine digits at most keeps the value within PostgreSQL's INTEGER, which substr takes, and
        // means stoll cannot overflow.
        if (e.kind != ExprKind::Number || e.text.empty() || e.text.size() > 9 ||
            e.text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoll(e.text);
    }

    // SUBSTR with a start of zero or more and a length of one or more, both written as whole
    // numbers (the report's SUBSTR(list, 1, 100)), is PostgreSQL's own substr: the server's
    // rules for a negative start or length do not arise. Written here rather than through the
    // kit's routine, which the server cannot fold into the statement when its text argument is
    // a subquery (it names that argument more than once), and then runs as a function call of
    // its own for every row.
    bool literalSubstr(const Expr& e) {
        // Both literals are tested before anything is written, because on false the caller goes on
        // to write the kit's routine into the same place. args[1] exists because the caller has
        // checked the arity.
        const std::optional<long long> start = wholeNumber(*e.args[1]);
        // A missing length is allowed; the 1 merely passes the test below and is not written.
        const std::optional<long long> length =
            e.args.size() > 2 ? wholeNumber(*e.args[2]) : std::optional<long long>(1);
        if (!start || !length || *length < 1)
            return false;
        out_ += "NULLIF(pg_catalog.substr(";
        textArgument(*e.args[0]);
        // A start of 0 counts as 1 on the server. PostgreSQL would count the position before the
        // text as part of the length: substr(x, 0, 5) yields four characters, so SUBSTR(x, 0, 5)
        // is written with start 1.
        out_ += ", " + std::to_string(std::max(*start, 1LL));
        if (e.args.size() > 2)
            out_ += ", " + std::to_string(*length);
        // A start beyond the end of the text gives '' in PostgreSQL, which must become NULL.
        out_ += "), '')";
        return true;
    }

    // Writes the functions whose syntax or rules differ between the two servers. The branches are
    // tried in order, and the date forms of TRUNC and ROUND must stay ahead of the numeric ones,
    // which share their names.
    void builtinCall(const Expr& e) override {
        const std::string& n = e.path[0].text;
        const Type first = e.args.empty() ? Type::Unknown : typeOf(*e.args[0]);
        const Expr* second = e.args.size() > 1 ? e.args[1].get() : nullptr;
        if (n == "NVL") {
            requireArity(e, 2, 2);
            const Type other = typeOf(*e.args[1]);
            out_ += "COALESCE(";
            // COALESCE wants its arguments in one type. The second is asked for in the type of the
            // first; when the first has no known type, it is asked for in the type of the second
            // instead.
            converted(*e.args[0], first == Type::Unknown ? other : Type::Unknown);
            out_ += ", ";
            converted(*e.args[1], first);
            out_ += ')';
        } else if (n == "SUBSTR") {
            requireArity(e, 2, 3);
            if (literalSubstr(e))
                return;
            out_ += R"("KAVRO_SERVER"."SUBSTR"()";
            textArgument(*e.args[0]);
            for (std::size_t i = 1; i < e.args.size(); ++i) {
                out_ += ", ";
                numberArgument(*e.args[i]);
            }
            out_ += ')';
        } else if (n == "CONCAT") {
            requireArity(e, 2, 2);
            // PostgreSQL's concat skips NULLs but returns '' when both arguments are NULL, hence
            // the NULLIF.
            out_ += "NULLIF(pg_catalog.concat(";
            textArguments(e, 2);
            out_ += "), '')";
        } else if (n == "TO_CHAR") {
            requireArity(e, 1, 2);
            toChar(e, first, second);
        } else if (n == "TO_DATE") {
            requireArity(e, 1, 2);
            out_ += "CAST(pg_catalog.to_timestamp(";
            textArgument(*e.args[0]);
            out_ += ", ";
            if (second)
                expr(*second);
            else
                out_ += "'DD/MM/YYYY'";
            out_ += ") AS TIMESTAMP(0))";
        } else if (n == "TO_NUMBER") {
            requireArity(e, 1, 2);
            if (second) {
                out_ += R"("KAVRO_SERVER"."TO_NUMBER"()";
                textArguments(e, 2);
                out_ += ')';
            } else {
                numberArgument(*e.args[0]);
            }
        } else if ((n == "TRUNC" || n == "ROUND") &&
                   (first == Type::Date || (second && second->kind == ExprKind::String))) {
            // A string literal as second argument can only be a date model, so TRUNC(x, 'MM') is
            // treated as a date even when the type of x is unknown.
            truncDate(e, n == "ROUND");
        } else if (n == "TRUNC" || n == "ROUND" || n == "MOD") {
            out_ += n == "TRUNC"   ? "pg_catalog.trunc("
                    : n == "ROUND" ? "pg_catalog.round("
                                   : R"("KAVRO_SERVER"."MOD"()";
            numberArgument(*e.args[0]);
            if (second) {
                out_ += ", ";
                n == "MOD" ? numberArgument(*second) : integerArgument(*second);
            }
            out_ += ')';
        } else if (n == "REPLACE") {
            out_ += "NULLIF(pg_catalog.replace(";
            textArguments(e, 3);
            // Without a third argument the matches are removed: REPLACE(a, b) becomes
            // NULLIF(pg_catalog.replace(a, b, ''), ''). PostgreSQL's replace has no form with two
            // arguments.
            out_ += e.args.size() == 2 ? ", '')" : ")";
            out_ += ", '')";
        } else if (n == "LPAD" || n == "RPAD") {
            out_ += n == "LPAD" ? "NULLIF(pg_catalog.lpad(" : "NULLIF(pg_catalog.rpad(";
            textArgument(*e.args[0]);
            out_ += ", ";
            integerArgument(*e.args[1]);
            if (e.args.size() > 2) {
                out_ += ", ";
                textArgument(*e.args[2]);
            }
            out_ += "), '')";
        } else if (n == "INSTR") {
            // strpos takes the text and the sought string in the same order and also returns 0
            // when nothing is found, but has no place for a start or an occurrence.
            if (e.args.size() != 2)
                throw TranslationError("unsupported construct: INSTR with a start or occurrence");
            out_ += "pg_catalog.strpos(";
            textArguments(e, 2);
            out_ += ')';
        } else if (n == "CHR") {
            out_ += "pg_catalog.chr(";
            integerArgument(*e.args[0]);
            out_ += ')';
        } else if (n == "ADD_MONTHS") {
            out_ += '(';
            expr(*e.args[0]);
            out_ += " + ";
            integerArgument(*e.args[1]);
            out_ += " * INTERVAL '1 month')";
        } else if (n == "LAST_DAY") {
            // The last day of the month keeps the time of day, which is added back as the distance
            // from the day's start: 2024-02-10 14:30 gives 2024-02-29 00:00 plus 14:30. The
            // argument is written three times, so in the positional style a parameter inside it
            // takes three entries in order.
            out_ += "(pg_catalog.date_trunc('month', ";
            expr(*e.args[0]);
            out_ += ") + INTERVAL '1 month - 1 day' + (";
            expr(*e.args[0]);
            out_ += " - pg_catalog.date_trunc('day', ";
            expr(*e.args[0]);
            out_ += ")))";
        } else {
            sameFunction(e);
        }
    }

    void sameFunction(const Expr& e) {
        const std::string& n = e.path[0].text;
        for (const SameFunction& f : kSameFunctions) {
            if (f.server != n)
                continue;
            if (f.emptyIsNull)
                out_ += "NULLIF(";
            out_ += f.engine;
            if (!f.textArguments) {
                arguments(e);
            } else {
                out_ += '(';
                textArguments(e, e.args.size());
                out_ += ')';
            }
            if (f.emptyIsNull)
                out_ += ", '')";
            return;
        }
        throw TranslationError("unsupported construct: " + n.substr(0, 30) + " on PostgreSQL");
    }

    // Chooses by the type of the value first and then by whether there is a format. With a format,
    // a value not known to be a date is handled as a number; without one, a value of unknown type
    // is simply cast to text.
    void toChar(const Expr& e, Type first, const Expr* format) {
        if (first == Type::Date) {
            dateText(*e.args[0], format);
        } else if (format) {
            out_ += R"("KAVRO_SERVER"."TO_CHAR"()";
            numberArgument(*e.args[0]);
            out_ += ", ";
            textArgument(*format);
            out_ += ')';
        } else if (first == Type::Number) {
            out_ += kNumberText;
            out_ += '(';
            expr(*e.args[0]);
            out_ += ')';
        } else {
            out_ += "CAST(";
            textArgument(*e.args[0]);
            out_ += " AS TEXT)";
        }
    }

    // TRUNC cuts a date to the start of its unit; ROUND goes to the nearest start.
    void truncDate(const Expr& e, bool round) {
        const std::string_view unit = dateUnit(e.args.size() > 1 ? e.args[1].get() : nullptr);
        out_ += "CAST(pg_catalog.date_trunc('";
        out_ += unit;
        out_ += "', ";
        expr(*e.args[0]);
        if (round) {
            // Rounding adds half a unit before cutting: for days, 12:00 on 5 March becomes 00:00
            // on 6 March and rounds up, while 11:59:59 stays on 5 March. Half a quarter is written
            // as one and a half months.
            out_ += " + INTERVAL '1 ";
            out_ += unit == "quarter" ? "month' * 1.5" : std::string(unit) + "' / 2";
        }
        out_ += ") AS TIMESTAMP(0))";
    }

    // Operators of one level, left to right. Runs of || become one concat() that skips NULLs,
    // NULL when the result is empty, whose first argument is everything before the run (so
    // (a + b || c) stays ((a + b) || c)), with numbers and dates written as the server writes
    // them; "/" divides everything before it as an exact decimal number; a date plus or minus
    // a number moves by days, and a date minus a date is the days between them.
    void chain(const Expr& e) override {
        // Wrappers are inserted here, around the whole chain written so far. The inserted text
        // holds no parameter, so the '?' signs keep the sequence recorded in order.
        const std::size_t chainStart = out_.size();
        // The type of everything written since chainStart; it decides how the next operator treats
        // its left side.
        Type running = typeOf(*e.args[0]);
        std::size_t runLength = 0; // operands in the open concat()
        const bool startsWithConcat = !e.ops.empty() && e.ops[0] == "||";
        if (startsWithConcat)
            textArgument(*e.args[0]);
        else
            expr(*e.args[0]);
        for (std::size_t i = 0; i < e.ops.size(); ++i) {
            const std::string& op = e.ops[i];
            const Expr& right = *e.args[i + 1];
            if (op == "||") {
                // A run of at most 90 operands: the engine takes 100 arguments in one call.
                if (runLength == 0 || runLength == 90) {
                    std::string opening = "NULLIF(pg_catalog.concat(";
                    // The left side needs converting to text unless textArgument() already did so
                    // for the chain's first operand or it is a full concat() being nested. For a +
                    // b || c with numbers, the text becomes
                    // NULLIF(pg_catalog.concat("KAVRO_SERVER"."NUMBER_TEXT"(a + b), c), '').
                    if (runLength == 0 && !(i == 0 && startsWithConcat)) {
                        if (running == Type::Number) {
                            opening += kNumberText;
                            opening += '(';
                            out_ += ')';
                        } else if (running == Type::Date) {
                            opening += "pg_catalog.to_char(";
                            out_ += ", ";
                            out_ += kSessionDateFormat;
                            out_ += ')';
                        }
                    }
                    // A full call is closed and becomes the first argument of a new one, so the
                    // count restarts at 1. The NULL it may yield is skipped by the outer concat().
                    if (runLength == 90)
                        out_ += "), '')";
                    out_.insert(chainStart, opening);
                    runLength = 1;
                }
                out_ += ", ";
                textArgument(right);
                ++runLength;
                running = Type::Text;
                // The call is closed when the run ends, so that a following operator of the same
                // level applies to the finished text.
                if (i + 1 == e.ops.size() || e.ops[i + 1] != "||") {
                    out_ += "), '')";
                    runLength = 0;
                }
                continue;
            }
            const Type rightType = typeOf(right);
            if (op == "/") {
                // PostgreSQL divides integers without a fraction, 7 / 2 being 3; with the left
                // side as NUMERIC the result is 3.5.
                out_.insert(chainStart, "CAST(");
                out_ += " AS NUMERIC) / ";
                expr(right);
                running = Type::Number;
            } else if (op == "-" && running == Type::Date && rightType == Type::Date) {
                // Subtracting timestamps gives an interval, so its seconds are divided by 86400:
                // 36 hours apart gives 1.5.
                out_.insert(chainStart, "(EXTRACT(EPOCH FROM (");
                out_ += ") - (";
                expr(right);
                out_ += ")) / 86400)";
                running = Type::Number;
            } else if ((op == "+" || op == "-") && running == Type::Date) {
                out_ += ' ';
                out_ += op;
                out_ += " CAST(";
                converted(right, Type::Number);
                out_ += " AS NUMERIC) * INTERVAL '1 day'";
            } else {
                out_ += ' ';
                out_ += op;
                out_ += ' ';
                expr(right);
                // The exception abandons the whole statement, so the operand already written does
                // no harm.
                if (rightType == Type::Date && op == "+")
                    throw TranslationError("unsupported construct: a number plus a date");
                running = Type::Number;
            }
        }
    }

    int derivedTables_ = 0;
};

} // namespace

PostgresStatement emitPostgres(Statement& statement, const std::vector<Token>& tokens,
                               const Catalog& catalog, MarkerStyle style) {
    PostgresWriter writer(tokens, catalog, style);
    std::string sql = writer.write(statement);
    // The lists are moved out only after write() has filled them. The final true marks the
    // statement as cacheable.
    return {std::move(sql), std::move(writer.markers), std::move(writer.order), true};
}

PostgresStatement translateForPostgres(std::string_view serverSql, const Catalog& catalog,
                                       MarkerStyle style) {
    const std::vector<Token> tokens = tokenize(serverSql);
    // The role request is recognised from the tokens, before parsing, so its password does not
    // enter the syntax tree or the emitted text.
    if (const std::optional<RoleRequest> role = parseSetRole(tokens)) {
        PostgresStatement gate;
        gate.sql = R"(SELECT "KAVRO_SERVER"."SET_ROLE"()";
        appendQuoted(gate.sql, role->role, '\'');
        gate.sql += style == MarkerStyle::Positional ? ", ?)" : ", $1)";
        // The marker has an empty name, as no parameter of the statement stands behind it; its
        // value travels with it.
        gate.markers.push_back({std::string(), Type::Text, role->password});
        if (style == MarkerStyle::Positional)
            gate.order.push_back(0);
        // A cached entry would keep the password in memory along with the statement.
        gate.cacheable = false;
        return gate;
    }
    ast::Statement statement = parseStatement(tokens);
    return emitPostgres(statement, tokens, catalog, style);
}

} // namespace r10::db::postgres
