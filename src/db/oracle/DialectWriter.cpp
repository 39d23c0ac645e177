#include "db/sqlite/SqliteEmitter.h"

#include "db/oracle/DateLiterals.h"
#include "db/oracle/OuterJoins.h"
#include "db/oracle/Types.h"
#include "plantdb/ServerFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace r10::db::sqlite {

namespace {

using namespace oracle;
using namespace oracle::ast;
namespace fn = plantdb::fn;

// DECODE with search values that are not plain literals writes its first argument once per
// search value, so nested ones could grow the output without bound; past this size (relative to
// the statement's) the translation stops.
constexpr std::size_t kMinimumSizeLimit = std::size_t{1} << 20;
constexpr std::size_t kGrowthLimit = 16;

// The session's date format, for TO_DATE without a format and for text that is no valid date.
constexpr std::string_view kSessionDateFormat = "'DD/MM/YYYY'";

// The engine takes at most 127 arguments in one call; longer || chains and operator chains are
// written as nested groups of this many operands.
constexpr std::size_t kMaxChainOperands = 100;

// A type both sides of a comparison are read in, as the server converts them: text beside a
// date is read as a date, text beside a number as a number. Unknown: each side as it is.
Type comparedType(Type a, Type b) {
    if ((a == Type::Date && b == Type::Text) || (a == Type::Text && b == Type::Date))
        return Type::Date;
    if ((a == Type::Number && b == Type::Text) || (a == Type::Text && b == Type::Number))
        return Type::Number;
    return Type::Unknown;
}

// The text of a literal compared blank-padded: trailing blanks do not count, as the server
// compares two fixed-length texts ('a' = 'a ').
std::string_view withoutTrailingBlanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return text.substr(0, end == std::string_view::npos ? 1 : end + 1);
}

bool isPlainName(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok)
            return false;
    }
    return true;
}

// Operators that bind looser than IS in the engine's grammar; such an operand of DECODE needs
// parentheses once DECODE is a chain of "x IS y" tests.
bool bindsLooserThanIs(const Expr& e) {
    switch (e.kind) {
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
    case ExprKind::Compare:
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
        return true;
    default:
        return false;
    }
}

std::vector<std::string> exposedNames(const std::vector<TableRef>& from) {
    std::vector<std::string> names;
    names.reserve(from.size());
    for (const TableRef& t : from) {
        if (t.alias)
            names.push_back(t.alias->text);
        else if (!t.table.empty())
            names.push_back(t.table.back().text);
    }
    return names;
}

class Emitter {
public:
    Emitter(const std::vector<Token>& tokens, const Catalog& catalog)
        : tokens_(tokens), catalog_(catalog),
          types_(catalog),
          sizeLimit_(kMinimumSizeLimit +
                     kGrowthLimit * static_cast<std::size_t>(tokens.back().raw.data() -
                                                             tokens.front().raw.data())) {}

    Emitted run(Statement& st) {
        out_.reserve(tokens_.size() * 8);
        Emitted result;
        switch (st.kind) {
        case Statement::Kind::Select:
            query(*st.query, true);
            result.columnHints = hints(*st.query);
            break;
        case Statement::Kind::Insert:
            insert(st);
            break;
        case Statement::Kind::Update:
            update(st);
            break;
        case Statement::Kind::Delete:
            remove(st);
            break;
        case Statement::Kind::Call:
            calls(st);
            break;
        }
        result.sql = std::move(out_);
        return result;
    }

private:
    // ---- names ----

    // The table names and aliases visible where a name is resolved: those of the block being
    // written and of the blocks around it. Counted, so nested blocks may repeat a name.
    class Scope {
    public:
        Scope(Emitter& e, std::vector<std::string> names) : e_(e), names_(std::move(names)) {
            for (const std::string& n : names_)
                ++e_.visible_[n];
        }
        ~Scope() {
            for (const std::string& n : names_) {
                if (--e_.visible_[n] == 0)
                    e_.visible_.erase(n);
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Emitter& e_;
        std::vector<std::string> names_;
    };

    bool inScope(const std::string& name) const { return visible_.count(name) > 0; }

    bool isSchema(const Ident& id) const { return !id.quoted && catalog_.schemas.count(id.text); }

    // What a dotted name without parentheses stands for.
    struct Resolved {
        bool column = true;
        std::size_t skip = 0;     // leading parts to drop (the schema of a column)
        std::string_view builtin; // a server built-in written without parentheses
    };

    Resolved resolve(const Path& p) const {
        switch (p.size()) {
        case 1:
            if (!p[0].quoted && p[0].text == "SYSDATE")
                return {false, 0, fn::sysdate};
            if (!p[0].quoted && p[0].text == "USER")
                return {false, 0, fn::user};
            return {};
        case 2:
            // alias.column, or schema.function without parentheses
            if (!inScope(p[0].text) && isSchema(p[0]))
                return {false, 0, {}};
            return {};
        case 3:
            // schema.table.column, or schema.package.function without parentheses
            if (isSchema(p[0]) && !p[1].quoted && catalog_.tables.count(p[1].text))
                return {true, 1, {}};
            return {false, 0, {}};
        default:
            throw TranslationError("unsupported construct: a name of more than three parts");
        }
    }

    // Names the engine would not read unquoted ('#', engine keywords, accented letters) are
    // quoted; the quotes change nothing else.
    void ident(const Ident& id) {
        if (id.quoted || !isPlainName(id.text) ||
            sqlite3_keyword_check(id.text.data(), static_cast<int>(id.text.size())))
            appendQuoted(out_, id.text, '"');
        else
            out_ += id.text;
    }

    // A server function or procedure path as the session names it: the parts joined by '_'.
    void functionName(const Path& p) {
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

    void tableName(const Path& p) {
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

    // ---- types ----

    Type typeOf(const Expr& e) const {
        if (e.kind == ExprKind::Name && !resolve(e.path).column && e.path.size() > 1)
            return Type::Unknown; // a server function written without parentheses
        return types_.of(e);
    }

    // The name the server gives an unaliased result column: its text as written, upper case
    // outside quotes, without blanks or comments.
    std::string serverColumnName(const SelectItem& item) const {
        std::string name;
        for (std::size_t i = item.firstToken; i < item.endToken; ++i) {
            const Token& t = tokens_[i];
            switch (t.kind) {
            case TokenKind::Word:
                name += t.text;
                break;
            case TokenKind::Param:
                name += ':';
                name += t.text;
                break;
            case TokenKind::String:
            case TokenKind::QuotedIdent:
                for (char c : t.raw) {
                    if (c != ' ' && (c < '\t' || c > '\r'))
                        name += c;
                }
                break;
            default:
                name += t.raw;
                break;
            }
        }
        return name;
    }

    static bool isRowid(const Expr& e) {
        return e.kind == ExprKind::Name && !e.path.back().quoted && e.path.back().text == "ROWID";
    }

    bool needsServerName(const Expr& e) const {
        if (e.kind == ExprKind::Star)
            return false;
        return e.kind != ExprKind::Name || !resolve(e.path).column;
    }

    // ---- statements ----

    void insert(Statement& st) {
        out_ += "INSERT INTO ";
        tableName(st.table);
        if (!st.columns.empty()) {
            out_ += " (";
            list(st.columns, [&](const Ident& c) { ident(c); });
        }
        if (st.query) {
            if (!st.columns.empty())
                out_ += ')';
            out_ += ' ';
            query(*st.query, false);
            return;
        }
        if (!st.columns.empty())
            out_ += ')';
        out_ += " VALUES (";
        for (std::size_t i = 0; i < st.values.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            const bool date =
                i < st.columns.size() && catalog_.dateColumns.count(st.columns[i].text);
            operand(*st.values[i], date);
        }
        out_ += ')';
    }

    void update(Statement& st) {
        out_ += "UPDATE ";
        tableName(st.table);
        tableAliasAndScope(st, [&] {
            out_ += " SET ";
            for (std::size_t i = 0; i < st.columns.size(); ++i) {
                if (i > 0)
                    out_ += ", ";
                ident(st.columns[i]);
                out_ += " = ";
                operand(*st.values[i], catalog_.dateColumns.count(st.columns[i].text) > 0);
            }
            where(st.where);
        });
    }

    void remove(Statement& st) {
        out_ += "DELETE FROM ";
        tableName(st.table);
        tableAliasAndScope(st, [&] { where(st.where); });
    }

    template <typename Body> void tableAliasAndScope(Statement& st, Body body) {
        if (st.alias) {
            out_ += " AS ";
            ident(*st.alias);
        }
        Scope scope(*this, {st.alias ? st.alias->text : st.table.back().text});
        body();
    }

    void where(const ExprPtr& condition) {
        if (condition) {
            out_ += " WHERE ";
            expr(*condition);
        }
    }

    // An anonymous block: each procedure call becomes a function called by one SELECT.
    void calls(Statement& st) {
        out_ += "SELECT ";
        if (st.calls.empty())
            out_ += "NULL";
        for (std::size_t i = 0; i < st.calls.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            functionName(st.calls[i]->path);
            arguments(*st.calls[i]);
        }
    }

    // ---- queries ----

    // `nameColumns`: the query's result columns are seen by name (the statement's result, a
    // derived table), so unaliased expressions get the server's names.
    void query(Query& q, bool nameColumns) {
        if (!q.with.empty()) {
            out_ += "WITH ";
            for (std::size_t i = 0; i < q.with.size(); ++i) {
                CommonTable& cte = q.with[i];
                if (i > 0)
                    out_ += ", ";
                ident(cte.name);
                if (!cte.columns.empty()) {
                    out_ += " (";
                    list(cte.columns, [&](const Ident& c) { ident(c); });
                    out_ += ')';
                }
                out_ += " AS (";
                query(*cte.query, true);
                out_ += ')';
            }
            out_ += ' ';
        }
        for (std::size_t i = 0; i < q.branches.size(); ++i) {
            if (i > 0) {
                out_ += ' ';
                out_ += q.setOps[i - 1];
                out_ += ' ';
            }
            selectBlock(q.branches[i], nameColumns && i == 0);
        }
        if (!q.orderBy.empty()) {
            const SelectBlock& first = q.branches.front();
            std::vector<std::string> names;
            if (q.branches.size() == 1)
                names = exposedNames(first.from);
            Scope scope(*this, std::move(names));
            out_ += " ORDER BY ";
            orderItems(q.orderBy);
        }
    }

    void selectBlock(SelectBlock& b, bool nameColumns) {
        if (b.parenthesized) {
            out_ += "SELECT * FROM (";
            query(*b.parenthesized, nameColumns);
            out_ += ')';
            return;
        }
        const std::vector<std::string> fromOrder = exposedNames(b.from);
        const bool allNamed = fromOrder.size() == b.from.size();
        rewriteOuterJoins(b, catalog_.schemas);
        Scope scope(*this, exposedNames(b.from));
        const TypeInference::BlockScope derived(types_, b);
        // An outer join moves its table to the end of the FROM list; a bare * still lists the
        // columns in the order the statement named the tables.
        const bool starInFromOrder = allNamed && exposedNames(b.from) != fromOrder;
        out_ += b.distinct ? "SELECT DISTINCT " : "SELECT ";
        for (std::size_t i = 0; i < b.items.size(); ++i) {
            const SelectItem& item = b.items[i];
            if (i > 0)
                out_ += ", ";
            if (starInFromOrder && item.expr->kind == ExprKind::Star && item.expr->path.empty()) {
                for (std::size_t t = 0; t < fromOrder.size(); ++t) {
                    if (t > 0)
                        out_ += ", ";
                    ident(Ident{fromOrder[t], false});
                    out_ += ".*";
                }
                continue;
            }
            expr(*item.expr);
            if (item.alias) {
                out_ += " AS ";
                ident(*item.alias);
            } else if (nameColumns && isRowid(*item.expr)) {
                out_ += " AS ROWID"; // the engine would name it in lower case
            } else if (nameColumns && needsServerName(*item.expr)) {
                out_ += " AS ";
                appendQuoted(out_, serverColumnName(item), '"');
            }
        }
        out_ += " FROM ";
        for (std::size_t i = 0; i < b.from.size(); ++i)
            tableRef(b.from[i], i == 0);
        where(b.where);
        if (!b.groupBy.empty()) {
            out_ += " GROUP BY ";
            exprList(b.groupBy);
        }
        if (b.having) {
            out_ += " HAVING ";
            expr(*b.having);
        }
    }

    void tableRef(TableRef& t, bool first) {
        if (t.join.empty()) {
            if (!first)
                out_ += ", ";
        } else {
            out_ += ' ';
            out_ += t.join;
            out_ += ' ';
        }
        if (t.derived) {
            out_ += '(';
            query(*t.derived, true);
            out_ += ')';
        } else {
            tableName(t.table);
        }
        if (t.alias) {
            out_ += ' ';
            ident(*t.alias);
        }
        if (t.on) {
            out_ += " ON ";
            expr(*t.on);
        }
        if (!t.usingColumns.empty()) {
            out_ += " USING (";
            list(t.usingColumns, [&](const Ident& c) { ident(c); });
            out_ += ')';
        }
    }

    // The server sorts NULLs last in ascending order and first in descending order; the engine
    // does the opposite unless told.
    void orderItems(const std::vector<OrderItem>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const OrderItem& item = items[i];
            if (i > 0)
                out_ += ", ";
            expr(*item.expr);
            if (item.descending)
                out_ += " DESC";
            bool nullsFirst = item.descending;
            if (item.nulls != OrderItem::Nulls::Default)
                nullsFirst = item.nulls == OrderItem::Nulls::First;
            out_ += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
        }
    }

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

    // ---- expressions ----

    template <typename Items, typename Write> void list(const Items& items, Write write) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            write(items[i]);
        }
    }

    void exprList(const std::vector<ExprPtr>& items) {
        list(items, [&](const ExprPtr& e) { expr(*e); });
    }

    // A text literal next to a DATE column is read in the session date format, as the server
    // does; text that is no date there goes to the server's conversion, which raises its error.
    void operand(const Expr& e, bool dateContext) {
        converted(e, dateContext ? Type::Date : Type::Unknown);
    }

    // Writes `e` read as `target`, as the server converts implicitly: text to a date in the
    // session's format, text to a number (ORA-01722 when it is none), a number or a date to
    // text. Literals are converted here; other expressions by the session's functions.
    void converted(const Expr& e, Type target, bool parenthesize = false) {
        const Type own = target == Type::Unknown ? Type::Unknown : typeOf(e);
        const bool literal = e.kind == ExprKind::String && !e.text.empty();
        if (target == Type::Date && literal) {
            if (const auto value = parseSessionDate(e.text)) {
                out_ += dateValueLiteral(*value);
                return;
            }
            out_ += fn::toDate;
            out_ += '(';
            appendQuoted(out_, e.text, '\'');
            out_ += ", ";
            out_ += kSessionDateFormat;
            out_ += ')';
            return;
        }
        if (target == Type::Number && literal) {
            if (const std::string number = numberLiteralOf(e.text); !number.empty()) {
                out_ += number;
                return;
            }
        }
        const char* function = nullptr;
        if (target == Type::Date && own == Type::Text)
            function = fn::toDate;
        else if (target == Type::Number && own == Type::Text)
            function = "TO_NUMBER";
        else if (target == Type::Text && own == Type::Number)
            function = fn::toChar;
        else if (target == Type::Text && own == Type::Date)
            function = fn::dateToChar;
        if (function == nullptr) {
            if (parenthesize)
                parenthesizedIfLoose(e);
            else
                expr(e);
            return;
        }
        out_ += function;
        out_ += '(';
        expr(e);
        out_ += ')';
    }

    // Both sides of a comparison, each read in the type the server compares them in.
    void comparison(const Expr& left, std::string_view op, const Expr& right) {
        if (left.kind == ExprKind::String && right.kind == ExprKind::String &&
            !left.text.empty() && !right.text.empty()) {
            appendQuoted(out_, withoutTrailingBlanks(left.text), '\'');
            out_ += ' ';
            out_ += op;
            out_ += ' ';
            appendQuoted(out_, withoutTrailingBlanks(right.text), '\'');
            return;
        }
        const Type target = comparedType(typeOf(left), typeOf(right));
        converted(left, target);
        out_ += ' ';
        out_ += op;
        out_ += ' ';
        converted(right, target);
    }

    // The type the first operand of BETWEEN or IN is compared in against the others.
    Type comparedTypeOfAll(const Expr& e, std::size_t first) {
        const Type own = typeOf(*e.args[0]);
        Type target = Type::Unknown;
        for (std::size_t i = first; i < e.args.size() && target == Type::Unknown; ++i)
            target = comparedType(own, typeOf(*e.args[i]));
        return target;
    }

    void expr(const Expr& e) {
        switch (e.kind) {
        case ExprKind::Number:
            out_ += e.text;
            break;
        case ExprKind::String:
            // The server treats the empty text as NULL.
            if (e.text.empty())
                out_ += "NULL";
            else
                appendQuoted(out_, e.text, '\'');
            break;
        case ExprKind::Null:
            out_ += "NULL";
            break;
        case ExprKind::Param:
            out_ += ':';
            out_ += e.text;
            break;
        case ExprKind::Name:
            nameRef(e);
            break;
        case ExprKind::Star:
            if (!e.path.empty()) {
                const std::size_t skip = e.path.size() == 2 && isSchema(e.path[0]) ? 1 : 0;
                for (std::size_t i = skip; i < e.path.size(); ++i) {
                    ident(e.path[i]);
                    out_ += '.';
                }
            }
            out_ += '*';
            break;
        case ExprKind::Call:
            call(e);
            break;
        case ExprKind::Negate:
            out_ += e.text;
            if (e.args[0]->kind == ExprKind::Negate)
                out_ += ' ';
            expr(*e.args[0]);
            break;
        case ExprKind::Chain:
            chain(e);
            break;
        case ExprKind::Compare:
            comparison(*e.args[0], (e.text == "^=" || e.text == "~=") ? "<>" : e.text,
                       *e.args[1]);
            break;
        case ExprKind::And:
        case ExprKind::Or:
            for (std::size_t i = 0; i < e.args.size(); ++i) {
                if (i > 0)
                    out_ += e.kind == ExprKind::And ? " AND " : " OR ";
                expr(*e.args[i]);
            }
            break;
        case ExprKind::Not:
            out_ += "NOT ";
            expr(*e.args[0]);
            break;
        case ExprKind::IsNull:
            expr(*e.args[0]);
            out_ += e.negated ? " IS NOT NULL" : " IS NULL";
            break;
        case ExprKind::Like:
            expr(*e.args[0]);
            out_ += e.negated ? " NOT LIKE " : " LIKE ";
            expr(*e.args[1]);
            if (e.args.size() > 2) {
                out_ += " ESCAPE ";
                expr(*e.args[2]);
            }
            break;
        case ExprKind::Between: {
            const Type target = comparedTypeOfAll(e, 1);
            converted(*e.args[0], target);
            out_ += e.negated ? " NOT BETWEEN " : " BETWEEN ";
            converted(*e.args[1], target);
            out_ += " AND ";
            converted(*e.args[2], target);
            break;
        }
        case ExprKind::InList: {
            const Type target = comparedTypeOfAll(e, 1);
            converted(*e.args[0], target);
            out_ += e.negated ? " NOT IN (" : " IN (";
            for (std::size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    out_ += ", ";
                converted(*e.args[i], target);
            }
            out_ += ')';
            break;
        }
        case ExprKind::InQuery:
            expr(*e.args[0]);
            out_ += e.negated ? " NOT IN (" : " IN (";
            query(*e.query, false);
            out_ += ')';
            break;
        case ExprKind::Exists:
            out_ += "EXISTS (";
            query(*e.query, false);
            out_ += ')';
            break;
        case ExprKind::Subquery:
            out_ += '(';
            query(*e.query, false);
            out_ += ')';
            break;
        case ExprKind::Case:
            caseExpr(e);
            break;
        case ExprKind::Paren:
            out_ += '(';
            expr(*e.args[0]);
            out_ += ')';
            break;
        case ExprKind::Tuple:
            out_ += '(';
            exprList(e.args);
            out_ += ')';
            break;
        }
    }

    void nameRef(const Expr& e) {
        if (e.outerJoin)
            throw TranslationError("unsupported construct: (+) outside a join condition in WHERE");
        const Resolved r = resolve(e.path);
        if (!r.builtin.empty()) {
            out_ += r.builtin;
            out_ += "()";
        } else if (!r.column) {
            functionName(e.path);
            out_ += "()";
        } else {
            for (std::size_t i = r.skip; i < e.path.size(); ++i) {
                if (i > r.skip)
                    out_ += '.';
                ident(e.path[i]);
            }
        }
    }

    void caseExpr(const Expr& e) {
        out_ += "CASE";
        std::size_t i = 0;
        if (e.hasOperand) {
            out_ += ' ';
            expr(*e.args[i++]);
        }
        const std::size_t whenEnd = e.args.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < whenEnd; i += 2) {
            out_ += " WHEN ";
            expr(*e.args[i]);
            out_ += " THEN ";
            expr(*e.args[i + 1]);
        }
        if (e.hasElse) {
            out_ += " ELSE ";
            expr(*e.args.back());
        }
        out_ += " END";
    }

    // Operators of one level, left to right. Runs of || become one ORA_CONCAT call whose first
    // argument is everything before the run, so (a + b || c) stays ((a + b) || c) as the server
    // reads it; dates in a run are written in the session's date format; "/" is the session's
    // decimal division, which refuses a zero divisor. A chain longer than the engine takes in
    // one call is written as nested groups, which the left-to-right reading makes equivalent.
    void chain(const Expr& e) { chainPrefix(e, e.args.size()); }

    // The first `count` operands of the chain and the operators between them.
    void chainPrefix(const Expr& e, std::size_t count) {
        std::size_t first = 0; // operands [0, first] are written as one group
        if (count > kMaxChainOperands)
            first = count - kMaxChainOperands;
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
            if (op == "/") {
                // Everything so far is the dividend.
                out_.insert(chainStart, std::string(fn::divide) + "(");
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

    void arguments(const Expr& e) {
        out_ += '(';
        if (e.distinct)
            out_ += "DISTINCT ";
        exprList(e.args);
        out_ += ')';
    }

    static void requireArity(const Expr& e, std::size_t min, std::size_t max) {
        if (e.args.size() < min || e.args.size() > max)
            throw TranslationError("wrong number of arguments for " + e.path[0].text);
    }

    // Only the dialect's functions and the server's own (schema.function,
    // schema.package.function) may be called; anything else is an invalid identifier, as on
    // the server, so no function of the engine itself is reachable from a statement.
    void call(const Expr& e) {
        const bool builtin = e.path.size() == 1;
        if (builtin)
            checkDialectFunction(e);
        else if (!isSchema(e.path[0]))
            throw TranslationError("ORA-00904: \"" +
                                       (e.path[0].text.size() <= 30 ? e.path[0].text
                                                                    : std::string("identifier")) +
                                       "\": invalid identifier",
                                   904);
        const std::string& n = e.path[0].text;
        const bool dateArgument = !e.args.empty() && typeOf(*e.args[0]) == Type::Date;
        if (builtin && n == "DECODE") {
            decode(e);
        } else if (builtin && n == "NVL2") {
            requireArity(e, 3, 3);
            out_ += "CASE WHEN ";
            parenthesizedIfLoose(*e.args[0]);
            out_ += " IS NOT NULL THEN ";
            expr(*e.args[1]);
            out_ += " ELSE ";
            expr(*e.args[2]);
            out_ += " END";
        } else if (builtin && n == "TO_DATE" && e.args.size() == 1) {
            out_ += fn::toDate;
            out_ += '(';
            expr(*e.args[0]);
            out_ += ", ";
            out_ += kSessionDateFormat;
            out_ += ')';
        } else if (builtin && n == "TO_CHAR" && dateArgument) {
            out_ += fn::dateToChar;
            arguments(e);
        } else if (builtin && (n == "TRUNC" || n == "ROUND") &&
                   (dateArgument ||
                    (e.args.size() == 2 && e.args[1]->kind == ExprKind::String))) {
            out_ += n == "TRUNC" ? fn::truncDate : fn::roundDate;
            arguments(e);
        } else {
            if (!builtin)
                functionName(e.path);
            else if (!renamedBuiltin(e))
                out_ += n;
            arguments(e);
        }
        if (e.over)
            window(*e.over);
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

    void parenthesizedIfLoose(const Expr& e) {
        if (!bindsLooserThanIs(e)) {
            expr(e);
            return;
        }
        out_ += '(';
        expr(e);
        out_ += ')';
    }

    // DECODE(x, s1, r1, ..., [default]) compares with NULL matching NULL, and evaluates only the
    // result it returns. With literal search values (never NULL) a simple CASE does that with x
    // evaluated once; otherwise each search is an "x IS s" test.
    void decode(const Expr& e) {
        if (e.args.size() < 3)
            throw TranslationError("wrong number of arguments for DECODE");
        const std::size_t pairs = (e.args.size() - 1) / 2;
        bool literalSearches = true;
        for (std::size_t k = 0; k < pairs; ++k) {
            const Expr& s = *e.args[1 + 2 * k];
            literalSearches = literalSearches && (s.kind == ExprKind::Number ||
                                                  (s.kind == ExprKind::String && !s.text.empty()));
        }
        // The server compares in the type of the first search value.
        Type target = typeOf(*e.args[1]);
        if (target != Type::Number && target != Type::Text && target != Type::Date)
            target = Type::Unknown;
        out_ += "CASE";
        if (literalSearches) {
            out_ += ' ';
            converted(*e.args[0], target, true);
        }
        for (std::size_t k = 0; k < pairs; ++k) {
            out_ += " WHEN ";
            if (!literalSearches) {
                if (out_.size() > sizeLimit_)
                    throw TranslationError("statement too large once translated");
                converted(*e.args[0], target, true);
                out_ += " IS ";
            }
            converted(*e.args[1 + 2 * k], target, true);
            out_ += " THEN ";
            expr(*e.args[2 + 2 * k]);
        }
        if ((e.args.size() - 1) % 2 == 1) {
            out_ += " ELSE ";
            expr(*e.args.back());
        }
        out_ += " END";
    }

    void window(const Window& w) {
        out_ += " OVER (";
        bool any = false;
        if (!w.partitionBy.empty()) {
            out_ += "PARTITION BY ";
            exprList(w.partitionBy);
            any = true;
        }
        if (!w.orderBy.empty()) {
            out_ += any ? " ORDER BY " : "ORDER BY ";
            orderItems(w.orderBy);
            any = true;
        }
        for (const std::string& word : w.frame) {
            if (any)
                out_ += ' ';
            out_ += word;
            any = true;
        }
        out_ += ')';
    }

    const std::vector<Token>& tokens_;
    const Catalog& catalog_;
    TypeInference types_;
    std::unordered_map<std::string, int> visible_;
    std::size_t sizeLimit_;
    std::string out_;
};

} // namespace

void appendQuoted(std::string& out, std::string_view text, char quote) {
    out += quote;
    for (char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
}

Emitted emitStatement(Statement& statement, const std::vector<Token>& tokens,
                      const Catalog& catalog) {
    return Emitter(tokens, catalog).run(statement);
}

} // namespace r10::db::sqlite
