#include "db/sqlite/SqliteEmitter.h"

#include "db/oracle/DateLiterals.h"
#include "db/oracle/DialectWriter.h"
#include "db/oracle/Types.h"
#include "plantdb/ServerFunctions.h"

#include <sqlite3.h>

#include <string_view>

namespace r10::db::sqlite {

namespace {

using namespace oracle;
using namespace oracle::ast;
namespace fn = plantdb::fn;

// The session's date format, for TO_DATE without a format and for text that is no valid date.
constexpr std::string_view kSessionDateFormat = "'DD/MM/YYYY'";

// The engine takes at most 127 arguments in one call; longer || chains and operator chains are
// written as nested groups of this many operands.
constexpr std::size_t kMaxChainOperands = 100;

class SqliteWriter : public DialectWriter {
public:
    using DialectWriter::DialectWriter;

    // Dates the engine cannot tell (expressions, derived tables' columns) are marked, so that
    // they arrive as dates.
    std::vector<ColumnHint> hints(const Query& q) {
        const SelectBlock& b = q.branches.front();
        std::vector<ColumnHint> result;
        if (b.parenthesized)
            return result;
        Scope scope(*this, exposedNames(b.from));
        const TypeInference::BlockScope derived(types_, b);
        for (const SelectItem& item : b.items) {
            const Expr& e = *item.expr;
            if (e.kind == ExprKind::Star)
                return {};
            result.push_back(typeOf(e) == Type::Date ? ColumnHint::Date : ColumnHint::None);
        }
        return result;
    }

private:
    // Names the engine would not read unquoted ('#', engine keywords, accented letters) are
    // quoted; the quotes change nothing else.
    void ident(const Ident& id) override {
        if (id.quoted || !isPlainName(id.text) ||
            sqlite3_keyword_check(id.text.data(), static_cast<int>(id.text.size())))
            appendQuoted(out_, id.text, '"');
        else
            out_ += id.text;
    }

    // A server function or procedure path as the session names it: the parts joined by '_'.
    void functionName(const Path& p) override {
        std::string name;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i > 0)
                name += '_';
            name += p[i].text;
        }
        if (isPlainName(name))
            out_ += name;
        else
            appendQuoted(out_, name, '"');
    }

    // The embedded database keeps every schema's tables in one namespace.
    void tableName(const Path& p) override {
        if (p.size() == 1) {
            ident(p[0]);
        } else if (p.size() == 2 && isSchema(p[0])) {
            ident(p[1]);
        } else if (p.size() == 2) {
            ident(p[0]);
            out_ += '.';
            ident(p[1]);
        } else {
            throw TranslationError("unsupported construct: a table name of more than two parts");
        }
    }

    void builtin(Builtin b) override {
        out_ += b == Builtin::Sysdate ? fn::sysdate : fn::user;
        out_ += "()";
    }

    void parameter(const Expr& e) override {
        out_ += ':';
        out_ += e.text;
    }

    std::string_view nullSafeEquals() const override { return " IS "; }

    void dateValue(double value) override { out_ += dateValueLiteral(value); }

    void textAsDate(const Expr& text) override {
        out_ += fn::toDate;
        out_ += '(';
        appendQuoted(out_, text.text, '\'');
        out_ += ", ";
        out_ += kSessionDateFormat;
        out_ += ')';
    }

    bool conversion(const Expr& e, Type target, Type own) override {
        const char* function = nullptr;
        if (target == Type::Date && own == Type::Text)
            function = fn::toDate;
        else if (target == Type::Number && own == Type::Text)
            function = "TO_NUMBER";
        else if (target == Type::Text && own == Type::Number)
            function = fn::toChar;
        else if (target == Type::Text && own == Type::Date)
            function = fn::dateToChar;
        if (function == nullptr)
            return false;
        out_ += function;
        out_ += '(';
        expr(e);
        out_ += ')';
        return true;
    }

    void commaJoin() override { out_ += ", "; }

    void builtinCall(const Expr& e) override {
        const std::string& n = e.path[0].text;
        const bool dateArgument = !e.args.empty() && typeOf(*e.args[0]) == Type::Date;
        if (n == "TO_DATE" && e.args.size() == 1) {
            out_ += fn::toDate;
            out_ += '(';
            expr(*e.args[0]);
            out_ += ", ";
            out_ += kSessionDateFormat;
            out_ += ')';
        } else if (n == "TO_CHAR" && dateArgument) {
            out_ += fn::dateToChar;
            arguments(e);
        } else if ((n == "TRUNC" || n == "ROUND") &&
                   (dateArgument || (e.args.size() == 2 && e.args[1]->kind == ExprKind::String))) {
            out_ += n == "TRUNC" ? fn::truncDate : fn::roundDate;
            arguments(e);
        } else {
            if (!renamedBuiltin(e))
                out_ += n;
            arguments(e);
        }
    }

    // Writes the session's name of a built-in that it provides under another name.
    bool renamedBuiltin(const Expr& e) {
        struct Rename {
            std::string_view server;
            const char* session;
            std::size_t minArgs, maxArgs;
        };
        static constexpr Rename renames[] = {
            {"NVL", "IFNULL", 2, 2},       {"SUBSTR", fn::substr, 2, 3},
            {"TO_CHAR", fn::toChar, 1, 2}, {"TO_DATE", fn::toDate, 2, 2},
            {"CONCAT", fn::concat, 2, 2},
        };
        for (const Rename& r : renames) {
            if (e.path[0].text == r.server) {
                requireArity(e, r.minArgs, r.maxArgs);
                out_ += r.session;
                return true;
            }
        }
        return false;
    }

    // Operators of one level, left to right. Runs of || become one ORA_CONCAT call whose first
    // argument is everything before the run, so (a + b || c) stays ((a + b) || c) as the server
    // reads it; dates in a run are written in the session's date format; "/" is the session's
    // decimal division, which refuses a zero divisor; + - * of numbers are the session's decimal
    // arithmetic, a run of them one call. A chain longer than the engine takes in one call is
    // written as nested groups, which the left-to-right reading makes equivalent.
    void chain(const Expr& e) override { chainPrefix(e, e.args.size()); }

    // Whether the chain's + - * are arithmetic on numbers: no date among the operands (a date
    // moves by days, and the engine's own + - on day counts is what it means) and no || (which
    // reads its operands as text).
    bool numberChain(const Expr& e) const {
        for (const std::string& op : e.ops)
            if (op == "||")
                return false;
        for (const auto& operand : e.args)
            if (typeOf(*operand) == Type::Date)
                return false;
        return true;
    }

    // The session function that writes a whole chain of numbers as one call: ORA_SUM for a run
    // of + and -, ORA_PRODUCT for a run of *; none when * and / are mixed (each / divides all
    // before it).
    const char* arithmeticRun(const Expr& e) const {
        bool additive = true;
        bool multiplicative = true;
        for (const std::string& op : e.ops) {
            additive = additive && (op == "+" || op == "-");
            multiplicative = multiplicative && op == "*";
        }
        return additive ? fn::sum : multiplicative ? fn::product : nullptr;
    }

    // The first `count` operands of an arithmetic run as one call, operands [0, first] as its
    // first argument when the run is longer than a call takes.
    void arithmeticCall(const Expr& e, std::size_t count, std::size_t first, const char* run) {
        out_ += run;
        out_ += '(';
        if (run == fn::sum) {
            out_ += '\'';
            for (std::size_t i = first; i + 1 < count; ++i)
                out_ += e.ops[i];
            out_ += "', ";
        }
        if (first > 0)
            chainPrefix(e, first + 1);
        else
            expr(*e.args[0]);
        for (std::size_t i = first; i + 1 < count; ++i) {
            out_ += ", ";
            expr(*e.args[i + 1]);
        }
        out_ += ')';
    }

    // The first `count` operands of the chain and the operators between them.
    void chainPrefix(const Expr& e, std::size_t count) {
        std::size_t first = 0; // operands [0, first] are written as one group
        if (count > kMaxChainOperands)
            first = count - kMaxChainOperands;
        const bool numbers = numberChain(e);
        if (const char* run = numbers && !e.ops.empty() ? arithmeticRun(e) : nullptr) {
            arithmeticCall(e, count, first, run);
            return;
        }
        const std::size_t chainStart = out_.size();
        for (std::size_t i = first; i + 1 < count; ++i) {
            if (e.ops[i] == "||" && (i == first || e.ops[i - 1] != "||")) {
                out_ += fn::concat;
                out_ += '(';
            }
        }
        if (first > 0) {
            out_ += '(';
            chainPrefix(e, first + 1);
            out_ += ')';
        } else {
            chainOperand(e, 0);
        }
        for (std::size_t i = first; i + 1 < count; ++i) {
            const std::string& op = e.ops[i];
            if (op == "||") {
                out_ += ", ";
                chainOperand(e, i + 1);
                if (i + 2 == count || e.ops[i + 1] != "||")
                    out_ += ')';
                continue;
            }
            const char* decimal = op == "/"              ? fn::divide
                                  : numbers && op == "*" ? fn::product
                                                         : nullptr;
            if (decimal != nullptr) {
                // Everything so far is the left operand.
                out_.insert(chainStart, std::string(decimal) + "(");
                out_ += ", ";
                expr(*e.args[i + 1]);
                out_ += ')';
                continue;
            }
            out_ += ' ';
            out_ += op;
            out_ += ' ';
            expr(*e.args[i + 1]);
        }
    }

    // An operand of a chain; beside || a date is text in the session's date format.
    void chainOperand(const Expr& e, std::size_t i) {
        const bool concatenated =
            (i > 0 && e.ops[i - 1] == "||") || (i < e.ops.size() && e.ops[i] == "||");
        if (concatenated && typeOf(*e.args[i]) == Type::Date) {
            out_ += fn::dateToChar;
            out_ += '(';
            expr(*e.args[i]);
            out_ += ')';
            return;
        }
        expr(*e.args[i]);
    }
};

} // namespace

Emitted emitStatement(Statement& statement, const std::vector<Token>& tokens,
                      const Catalog& catalog) {
    SqliteWriter writer(tokens, catalog);
    Emitted result;
    result.sql = writer.write(statement);
    if (statement.kind == Statement::Kind::Select)
        result.columnHints = writer.hints(*statement.query);
    return result;
}

} // namespace r10::db::sqlite
