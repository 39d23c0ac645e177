#include "db/oracle/DialectWriter.h"

#include "db/oracle/DateLiterals.h"
#include "db/oracle/OuterJoins.h"
#include "db/oracle/TranslationError.h"

namespace r10::db::oracle {

using namespace ast;

namespace {

// DECODE with search values that are not plain literals writes its first argument once per
// search value, so nested ones could grow the output without bound; past this size (relative to
// the statement's) the translation stops.
constexpr std::size_t kMinimumSizeLimit = std::size_t{1} << 20;
constexpr std::size_t kGrowthLimit = 16;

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

// Operators that bind looser than IS in the engines' grammars; such an operand of DECODE needs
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

bool isRowid(const Expr& e) {
    return e.kind == ExprKind::Name && !e.path.back().quoted && e.path.back().text == "ROWID";
}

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

DialectWriter::DialectWriter(const std::vector<Token>& tokens, const Catalog& catalog)
    : tokens_(tokens), catalog_(catalog), types_(catalog),
      sizeLimit_(kMinimumSizeLimit +
                 kGrowthLimit * static_cast<std::size_t>(tokens.back().raw.data() -
                                                         tokens.front().raw.data())) {}

std::string DialectWriter::write(Statement& st) {
    out_.reserve(tokens_.size() * 8);
    switch (st.kind) {
    case Statement::Kind::Select:
        query(*st.query, true);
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
        callBlock(st);
        break;
    }
    return std::move(out_);
}

// ---- names ----

DialectWriter::Scope::Scope(DialectWriter& w, std::vector<std::string> names)
    : w_(w), names_(std::move(names)) {
    for (const std::string& n : names_)
        ++w_.visible_[n];
}

DialectWriter::Scope::~Scope() {
    for (const std::string& n : names_) {
        if (--w_.visible_[n] == 0)
            w_.visible_.erase(n);
    }
}

std::vector<std::string> DialectWriter::exposedNames(const std::vector<TableRef>& from) {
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

bool DialectWriter::isSchema(const Ident& id) const {
    return !id.quoted && catalog_.schemas.count(id.text);
}

DialectWriter::Resolved DialectWriter::resolve(const Path& p) const {
    switch (p.size()) {
    case 1:
        if (!p[0].quoted && p[0].text == "SYSDATE")
            return {false, 0, Builtin::Sysdate};
        if (!p[0].quoted && p[0].text == "USER")
            return {false, 0, Builtin::User};
        return {};
    case 2:
        // alias.column, or schema.function without parentheses
        if (!inScope(p[0].text) && isSchema(p[0]))
            return {false, 0, Builtin::None};
        return {};
    case 3:
        // schema.table.column, or schema.package.function without parentheses
        if (isSchema(p[0]) && !p[1].quoted && catalog_.tables.count(p[1].text))
            return {true, 1, Builtin::None};
        return {false, 0, Builtin::None};
    default:
        throw TranslationError("unsupported construct: a name of more than three parts");
    }
}

// ---- types ----

Type DialectWriter::typeOf(const Expr& e) const {
    if (e.kind == ExprKind::Name && !resolve(e.path).column && e.path.size() > 1)
        return Type::Unknown; // a server function written without parentheses
    return types_.of(e);
}

// The name the server gives an unaliased result column: its text as written, upper case
// outside quotes, without blanks or comments.
std::string DialectWriter::serverColumnName(const SelectItem& item) const {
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

bool DialectWriter::needsServerName(const Expr& e) const {
    if (e.kind == ExprKind::Star)
        return false;
    return e.kind != ExprKind::Name || !resolve(e.path).column;
}

// ---- statements ----

void DialectWriter::insert(Statement& st) {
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
        const Type type = i < st.columns.size() ? columnType(st.columns[i]) : Type::Unknown;
        operandBeside(*st.values[i], type == Type::Date ? Type::Date : Type::Unknown, type);
    }
    out_ += ')';
}

void DialectWriter::update(Statement& st) {
    out_ += "UPDATE ";
    tableName(st.table);
    tableAliasAndScope(st, [&] {
        out_ += " SET ";
        for (std::size_t i = 0; i < st.columns.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            ident(st.columns[i]);
            out_ += " = ";
            const Type type = columnType(st.columns[i]);
            operandBeside(*st.values[i], type == Type::Date ? Type::Date : Type::Unknown, type);
        }
        where(st.where);
    });
}

void DialectWriter::remove(Statement& st) {
    out_ += "DELETE FROM ";
    tableName(st.table);
    tableAliasAndScope(st, [&] { where(st.where); });
}

template <typename Body> void DialectWriter::tableAliasAndScope(Statement& st, Body body) {
    if (st.alias) {
        out_ += " AS ";
        ident(*st.alias);
    }
    Scope scope(*this, {st.alias ? st.alias->text : st.table.back().text});
    body();
}

void DialectWriter::callBlock(Statement& st) {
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

void DialectWriter::where(const ExprPtr& condition) {
    if (condition) {
        out_ += " WHERE ";
        expr(*condition);
    }
}

// ---- queries ----

// `nameColumns`: the query's result columns are seen by name (the statement's result, a
// derived table), so unaliased expressions get the server's names.
void DialectWriter::query(Query& q, bool nameColumns) {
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
    if (q.orderBy.empty() && nameColumns && q.branches.size() == 1 &&
        !q.branches.front().groupBy.empty())
        unorderedGroups(q.branches.front());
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

void DialectWriter::selectBlock(SelectBlock& b, bool nameColumns) {
    if (b.parenthesized) {
        out_ += "SELECT * FROM (";
        query(*b.parenthesized, nameColumns);
        out_ += ')';
        unaliasedDerivedTable();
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

void DialectWriter::tableRef(TableRef& t, bool first) {
    if (t.join.empty()) {
        if (!first)
            commaJoin();
    } else {
        out_ += ' ';
        out_ += t.join;
        out_ += ' ';
    }
    if (t.derived) {
        out_ += '(';
        query(*t.derived, true);
        out_ += ')';
        if (!t.alias)
            unaliasedDerivedTable();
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

// The server sorts NULLs last in ascending order and first in descending order; the engines
// may do otherwise unless told.
void DialectWriter::orderItems(const std::vector<OrderItem>& items) {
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

// ---- expressions ----

void DialectWriter::exprList(const std::vector<ExprPtr>& items) {
    list(items, [&](const ExprPtr& e) { expr(*e); });
}

// The declared type of a column the statement stores into.
Type DialectWriter::columnType(const Ident& column) const {
    if (catalog_.dateColumns.count(column.text))
        return Type::Date;
    if (catalog_.numberColumns.count(column.text))
        return Type::Number;
    if (catalog_.textColumns.count(column.text))
        return Type::Text;
    return Type::Unknown;
}

// `e` read as `target`, written while `peer` is the type beside it. A text literal stored into
// a DATE column is read in the session date format, as the server does; text that is no date
// there goes to the server's conversion, which raises its error.
void DialectWriter::operandBeside(const Expr& e, Type target, Type peer) {
    const Type outer = peerType_;
    peerType_ = peer;
    converted(e, target);
    peerType_ = outer;
}

// Writes `e` read as `target`, as the server converts implicitly: text to a date in the
// session's format, text to a number (ORA-01722 when it is none), a number or a date to text.
// Literals are converted here; other expressions by the engine's conversions.
void DialectWriter::converted(const Expr& e, Type target, bool parenthesize) {
    const Type own = target == Type::Unknown ? Type::Unknown : typeOf(e);
    const bool literal = e.kind == ExprKind::String && !e.text.empty();
    if (target == Type::Date && literal) {
        if (const auto value = parseSessionDate(e.text))
            dateValue(*value);
        else
            textAsDate(e);
        return;
    }
    if (target == Type::Number && literal) {
        if (const std::string number = numberLiteralOf(e.text); !number.empty()) {
            out_ += number;
            return;
        }
    }
    if (own != target && conversion(e, target, own))
        return;
    if (parenthesize)
        parenthesizedIfLoose(e);
    else
        expr(e);
}

// Both sides of a comparison, each read in the type the server compares them in.
void DialectWriter::comparison(const Expr& left, std::string_view op, const Expr& right) {
    if (left.kind == ExprKind::String && right.kind == ExprKind::String && !left.text.empty() &&
        !right.text.empty()) {
        appendQuoted(out_, withoutTrailingBlanks(left.text), '\'');
        out_ += ' ';
        out_ += op;
        out_ += ' ';
        appendQuoted(out_, withoutTrailingBlanks(right.text), '\'');
        return;
    }
    const Type leftType = typeOf(left);
    const Type rightType = typeOf(right);
    const Type target = comparedType(leftType, rightType);
    operandBeside(left, target, rightType);
    out_ += ' ';
    out_ += op;
    out_ += ' ';
    operandBeside(right, target, leftType);
}

// The type the first operand of BETWEEN or IN is compared in against the others.
Type DialectWriter::comparedTypeOfAll(const Expr& e, std::size_t first) {
    const Type own = typeOf(*e.args[0]);
    Type target = Type::Unknown;
    for (std::size_t i = first; i < e.args.size() && target == Type::Unknown; ++i)
        target = comparedType(own, typeOf(*e.args[i]));
    return target;
}

void DialectWriter::expr(const Expr& e) {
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
        parameter(e);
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
        comparison(*e.args[0], (e.text == "^=" || e.text == "~=") ? "<>" : e.text, *e.args[1]);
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
        likeOperand(*e.args[0]);
        out_ += e.negated ? " NOT LIKE " : " LIKE ";
        likeOperand(*e.args[1]);
        if (e.args.size() > 2) {
            out_ += " ESCAPE ";
            expr(*e.args[2]);
        }
        break;
    case ExprKind::Between: {
        const Type target = comparedTypeOfAll(e, 1);
        const Type own = typeOf(*e.args[0]);
        operandBeside(*e.args[0], target, typeOf(*e.args[1]));
        out_ += e.negated ? " NOT BETWEEN " : " BETWEEN ";
        operandBeside(*e.args[1], target, own);
        out_ += " AND ";
        operandBeside(*e.args[2], target, own);
        break;
    }
    case ExprKind::InList: {
        const Type target = comparedTypeOfAll(e, 1);
        const Type own = typeOf(*e.args[0]);
        operandBeside(*e.args[0], target, typeOf(*e.args[1]));
        out_ += e.negated ? " NOT IN (" : " IN (";
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1)
                out_ += ", ";
            operandBeside(*e.args[i], target, own);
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

void DialectWriter::nameRef(const Expr& e) {
    if (e.outerJoin)
        throw TranslationError("unsupported construct: (+) outside a join condition in WHERE");
    const Resolved r = resolve(e.path);
    if (r.builtin != Builtin::None) {
        builtin(r.builtin);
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

void DialectWriter::caseExpr(const Expr& e) {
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

void DialectWriter::arguments(const Expr& e) {
    out_ += '(';
    if (e.distinct)
        out_ += "DISTINCT ";
    exprList(e.args);
    out_ += ')';
}

void DialectWriter::requireArity(const Expr& e, std::size_t min, std::size_t max) {
    if (e.args.size() < min || e.args.size() > max)
        throw TranslationError("wrong number of arguments for " + e.path[0].text);
}

// Only the dialect's functions and the server's own (schema.function, schema.package.function)
// may be called; anything else is an invalid identifier, as on the server, so no function of
// the engine itself is reachable from a statement.
namespace {

bool sameColumn(const Expr& a, const Expr& b) {
    if (a.kind != ExprKind::Name || b.kind != ExprKind::Name || a.outerJoin || b.outerJoin ||
        a.path.size() != b.path.size())
        return false;
    for (std::size_t i = 0; i < a.path.size(); ++i)
        if (a.path[i].text != b.path[i].text || a.path[i].quoted != b.path[i].quoted)
            return false;
    return true;
}

// MAX(c) or MIN(c) over a window partitioned by c itself, with the default frame: every row
// of a partition holds the same c and the default frame always holds the current row, so the
// answer is the row's own c. Writing c spares the engine a sort of the whole result.
bool isOwnPartitionExtreme(const Expr& e) {
    if (!e.over || !e.over->frame.empty() || e.path.size() != 1 || e.path[0].quoted ||
        e.args.size() != 1 || (e.path[0].text != "MAX" && e.path[0].text != "MIN"))
        return false;
    for (const ExprPtr& key : e.over->partitionBy)
        if (sameColumn(*key, *e.args[0]))
            return true;
    return false;
}

} // namespace

void DialectWriter::call(const Expr& e) {
    if (isOwnPartitionExtreme(e)) {
        expr(*e.args[0]);
        return;
    }
    const bool builtin = e.path.size() == 1;
    if (builtin)
        checkDialectFunction(e);
    else if (!isSchema(e.path[0]))
        throw TranslationError(
            "ORA-00904: \"" +
                (e.path[0].text.size() <= 30 ? e.path[0].text : std::string("identifier")) +
                "\": invalid identifier",
            904);
    const std::string& n = e.path[0].text;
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
    } else if (builtin) {
        builtinCall(e);
    } else {
        serverFunctionCall(e);
    }
    if (e.over)
        window(*e.over);
}

void DialectWriter::serverFunctionCall(const Expr& e) {
    functionName(e.path);
    arguments(e);
}

void DialectWriter::parenthesizedIfLoose(const Expr& e) {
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
// evaluated once; otherwise each search is a NULL-matching equality test.
void DialectWriter::decode(const Expr& e) {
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
            out_ += nullSafeEquals();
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

void DialectWriter::window(const Window& w) {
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

} // namespace r10::db::oracle
