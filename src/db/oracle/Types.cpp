/*
 * Works out whether an expression yields a number, text or a date by walking the syntax tree. of()
 * dispatches on the node kind and recurses through column(), chain(), call() and resultTypes(). A
 * name is looked up in the derived tables on the scopes_ stack, innermost block first, then in the
 * catalog, so a block's BlockScope must be open while its expressions are typed. Separately, calls
 * are checked against a table of dialect functions, and text is turned into numeric literals.
 */
#include "db/oracle/Types.h"

#include "db/oracle/TranslationError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace r10::db::oracle {

namespace {

using namespace ast;

// How a function's result type follows from its arguments.
enum class Result {
    Number,
    Text,
    Date,
    FirstArgument,  // ROUND, TRUNC, MAX, MIN, NULLIF, GREATEST, LEAST, LAG, ...
    SecondArgument, // NVL2
    FirstKnown,     // NVL, COALESCE: the first argument whose type is known
    Decode,         // the first result
};

constexpr int kAny = 1000;

// findFunction() does a binary search on the table below, so its entries must stay in ascending
// byte order of name. Both argument limits are inclusive.
struct DialectFunction {
    std::string_view name;
    int minArgs;
    int maxArgs;
    Result result;
};

// The dialect's single-row, aggregate and analytic functions that a statement may call.
constexpr DialectFunction kFunctions[] = {
    {"ABS", 1, 1, Result::Number},
    {"ADD_MONTHS", 2, 2, Result::Date},
    {"ASCII", 1, 1, Result::Number},
    {"AVG", 1, 1, Result::Number},
    {"CEIL", 1, 1, Result::Number},
    {"CHR", 1, 1, Result::Text},
    {"COALESCE", 1, kAny, Result::FirstKnown},
    {"CONCAT", 2, 2, Result::Text},
    {"COUNT", 1, 1, Result::Number},
    {"DECODE", 3, kAny, Result::Decode},
    {"DENSE_RANK", 0, 0, Result::Number},
    {"EXP", 1, 1, Result::Number},
    {"FIRST_VALUE", 1, 1, Result::FirstArgument},
    {"FLOOR", 1, 1, Result::Number},
    {"GREATEST", 1, kAny, Result::FirstArgument},
    {"INITCAP", 1, 1, Result::Text},
    {"INSTR", 2, 4, Result::Number},
    {"LAG", 1, 3, Result::FirstArgument},
    {"LAST_DAY", 1, 1, Result::Date},
    {"LAST_VALUE", 1, 1, Result::FirstArgument},
    {"LEAD", 1, 3, Result::FirstArgument},
    {"LEAST", 1, kAny, Result::FirstArgument},
    {"LENGTH", 1, 1, Result::Number},
    {"LN", 1, 1, Result::Number},
    {"LOWER", 1, 1, Result::Text},
    {"LPAD", 2, 3, Result::Text},
    {"LTRIM", 1, 2, Result::Text},
    {"MAX", 1, 1, Result::FirstArgument},
    {"MIN", 1, 1, Result::FirstArgument},
    {"MOD", 2, 2, Result::Number},
    {"MONTHS_BETWEEN", 2, 2, Result::Number},
    {"NULLIF", 2, 2, Result::FirstArgument},
    {"NVL", 2, 2, Result::FirstKnown},
    {"NVL2", 3, 3, Result::SecondArgument},
    {"POWER", 2, 2, Result::Number},
    {"RANK", 0, 0, Result::Number},
    {"REPLACE", 2, 3, Result::Text},
    {"ROUND", 1, 2, Result::FirstArgument},
    {"ROW_NUMBER", 0, 0, Result::Number},
    {"RPAD", 2, 3, Result::Text},
    {"RTRIM", 1, 2, Result::Text},
    {"SIGN", 1, 1, Result::Number},
    {"SQRT", 1, 1, Result::Number},
    {"SUBSTR", 2, 3, Result::Text},
    {"SUM", 1, 1, Result::Number},
    {"TO_CHAR", 1, 2, Result::Text},
    {"TO_DATE", 1, 2, Result::Date},
    {"TO_NUMBER", 1, 2, Result::Number},
    {"TRANSLATE", 3, 3, Result::Text},
    {"TRIM", 1, 1, Result::Text},
    {"TRUNC", 1, 2, Result::FirstArgument},
    {"UPPER", 1, 1, Result::Text},
};

// Gives null for a dotted or quoted name, so PKG.ROUND is not taken for ROUND. The comparison is
// exact and relies on unquoted names being upper case.
const DialectFunction* findFunction(const ast::Expr& call) {
    if (call.path.size() != 1 || call.path[0].quoted)
        return nullptr;
    const std::string& name = call.path[0].text;
    const auto found = std::lower_bound(
        std::begin(kFunctions), std::end(kFunctions), name,
        [](const DialectFunction& f, const std::string& n) { return f.name < n; });
    return found != std::end(kFunctions) && found->name == name ? found : nullptr;
}

const SelectBlock& firstBranchOf(const Query& q);

// Turns Null into Unknown, so a NULL operand or branch never settles a type and a search can move
// on to the next candidate.
Type known(Type t) {
    return t == Type::Null ? Type::Unknown : t;
}

} // namespace

// The call's path must not be empty. Dotted and quoted names are refused as unknown too, since
// findFunction() gives null for them.
void checkDialectFunction(const ast::Expr& call) {
    const DialectFunction* f = findFunction(call);
    const std::string& name = call.path[0].text;
    if (!f) {
        const std::string shown = name.size() <= 30 ? name : std::string("identifier");
        throw TranslationError("ORA-00904: \"" + shown + "\": invalid identifier", 904);
    }
    const auto count = static_cast<int>(call.args.size());
    if (count < f->minArgs || count > f->maxArgs)
        throw TranslationError("wrong number of arguments for " + name, 909);
}

namespace {

// A branch written in parentheses holds a query of its own, so the loop goes down to a plain
// block: for (SELECT A ... UNION SELECT B ...) UNION SELECT C ... it is the one selecting A. Each
// query on the way needs at least one branch.
const SelectBlock& firstBranchOf(const Query& q) {
    const SelectBlock* b = &q.branches.front();
    while (b->parenthesized)
        b = &b->parenthesized->branches.front();
    return *b;
}

} // namespace

TypeInference::TypeInference(const Catalog& catalog) : catalog_(catalog) {}

TypeInference::BlockScope::BlockScope(const TypeInference& types, const SelectBlock& block)
    : types_(types) {
    // The tables are typed before their scope is pushed, so a derived table sees the enclosing
    // blocks but not its siblings in the same FROM clause. If typing throws, nothing is left on
    // the stack, which matters because the destructor will not run.
    std::vector<DerivedTable> tables = types.derivedTables(block);
    types.scopes_.push_back(std::move(tables));
}

TypeInference::BlockScope::~BlockScope() {
    types_.scopes_.pop_back();
}

std::vector<TypeInference::DerivedTable>
TypeInference::derivedTables(const SelectBlock& block) const {
    std::vector<DerivedTable> tables;
    for (const TableRef& t : block.from) {
        if (!t.derived)
            continue;
        DerivedTable table;
        if (t.alias)
            table.alias = t.alias->text;
        const std::vector<Type> types = resultTypes(*t.derived);
        const SelectBlock& inner = firstBranchOf(*t.derived);
        // resultTypes() reads the same first branch, so index i means the same item in both lists.
        // SELECT SUM(QTY) AS TOTAL records TOTAL as Number; an unaliased call has no name here and
        // is left out. emplace() keeps the first of two equal names.
        for (std::size_t i = 0; i < types.size(); ++i) {
            const SelectItem& item = inner.items[i];
            if (item.alias)
                table.columns.emplace(item.alias->text, types[i]);
            else if (item.expr->kind == ExprKind::Name)
                table.columns.emplace(item.expr->path.back().text, types[i]);
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

Type TypeInference::column(const ast::Path& p) const {
    const Ident& last = p.back();
    if (p.size() == 1 && !last.quoted) {
        if (last.text == "SYSDATE")
            return Type::Date;
        if (last.text == "USER")
            return Type::Text;
    }
    if (p.size() <= 2) {
        // Going from inner to outer blocks lets a correlated subquery find a column of the
        // enclosing block. A match ends the search even when its type is Unknown, so the catalog
        // cannot override a derived column.
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            for (const DerivedTable& t : *scope) {
                if (p.size() == 2 && t.alias != p[0].text)
                    continue;
                if (const auto found = t.columns.find(last.text); found != t.columns.end())
                    return found->second;
            }
        }
    }
    // The qualifier plays no part here. A name listed in more than one set takes the first match:
    // date, number, text.
    if (catalog_.dateColumns.count(last.text))
        return Type::Date;
    if (catalog_.numberColumns.count(last.text))
        return Type::Number;
    if (catalog_.textColumns.count(last.text))
        return Type::Text;
    return Type::Unknown;
}

Type TypeInference::chain(const ast::Expr& e) const {
    // || shares a precedence level with + and -, so a single one anywhere makes the whole chain
    // text.
    if (std::find(e.ops.begin(), e.ops.end(), "||") != e.ops.end())
        return Type::Text;
    // date ± number is a date, date - date a number; * and / give numbers.
    Type t = known(of(*e.args[0]));
    // SYSDATE - 7 stays Date; D1 - D2 + 1, with two date columns, turns to Number and stays so; 1
    // + SYSDATE becomes Date. An Unknown operand counts as a number. There must be one more
    // operand than operators.
    for (std::size_t i = 0; i < e.ops.size(); ++i) {
        const Type next = known(of(*e.args[i + 1]));
        const std::string& op = e.ops[i];
        if (op == "*" || op == "/")
            t = Type::Number;
        else if (t == Type::Date && next == Type::Date && op == "-")
            t = Type::Number;
        else if (t == Type::Date || (next == Type::Date && op == "+"))
            t = Type::Date;
        else
            t = Type::Number;
    }
    return t;
}

Type TypeInference::call(const ast::Expr& e) const {
    const DialectFunction* f = findFunction(e);
    if (!f)
        return Type::Unknown; // a server package's function
    // Argument counts are not checked here, so a missing argument yields Unknown instead of an
    // out-of-range read.
    const auto argument = [&](std::size_t i) {
        return i < e.args.size() ? known(of(*e.args[i])) : Type::Unknown;
    };
    switch (f->result) {
    case Result::Number:
        return Type::Number;
    case Result::Text:
        return Type::Text;
    case Result::Date:
        return Type::Date;
    case Result::FirstArgument:
        return argument(0);
    case Result::SecondArgument:
        return argument(1);
    case Result::FirstKnown:
        for (std::size_t i = 0; i < e.args.size(); ++i) {
            if (const Type t = argument(i); t != Type::Unknown)
                return t;
        }
        return Type::Unknown;
    case Result::Decode:
        // DECODE(X, 1, 'A', 'B') has its first result, 'A', at index 2 and so is Text.
        return argument(2);
    }
    return Type::Unknown;
}

Type TypeInference::of(const ast::Expr& e) const {
    switch (e.kind) {
    case ExprKind::Number:
        return Type::Number;
    case ExprKind::String:
        return e.text.empty() ? Type::Null : Type::Text;
    case ExprKind::Null:
        return Type::Null;
    case ExprKind::Name:
        return column(e.path);
    case ExprKind::Call:
        return call(e);
    case ExprKind::Negate:
        return Type::Number;
    case ExprKind::Chain:
        return chain(e);
    case ExprKind::Subquery: {
        const std::vector<Type> types = resultTypes(*e.query);
        return types.empty() ? Type::Unknown : types.front();
    }
    case ExprKind::Case: {
        // CASE WHEN a THEN b WHEN c THEN d ELSE e stores a, b, c, d, e, and the loop visits 1 and
        // 3. An operand shifts everything up by one. ELSE falls on a WHEN position, so the loop
        // passes it by and it is tried last.
        const std::size_t first = e.hasOperand ? 2 : 1; // the first THEN
        for (std::size_t i = first; i < e.args.size(); i += 2) {
            if (const Type t = known(of(*e.args[i])); t != Type::Unknown)
                return t;
        }
        return e.hasElse ? known(of(*e.args.back())) : Type::Unknown;
    }
    case ExprKind::Paren:
        return of(*e.args[0]);
    default:
        return Type::Unknown; // conditions, tuples, parameters
    }
}

// Gives one type per item of the first branch, in order. A star counts as one Unknown entry,
// however many columns it stands for.
std::vector<Type> TypeInference::resultTypes(const ast::Query& q) const {
    const SelectBlock* b = &firstBranchOf(q);
    const BlockScope scope(*this, *b);
    std::vector<Type> types;
    types.reserve(b->items.size());
    for (const SelectItem& item : b->items)
        types.push_back(item.expr->kind == ExprKind::Star ? Type::Unknown : known(of(*item.expr)));
    return types;
}

// Returns an empty string when the text is not a finite decimal number. The digits are copied as
// text, not printed from the double, so none are lost: -.5 becomes -0.5 and +7 becomes 7.
std::string numberLiteralOf(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::string trimmed(text.substr(first, text.find_last_not_of(' ') - first + 1));
    // strtod() also accepts forms such as inf, nan and 0x1F; this filter rejects them first.
    if (trimmed.find_first_not_of("0123456789.+-eE") != std::string::npos)
        return {};
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // Refuses text read only in part, such as 1-2, and overflow such as 1e999. What passes has a
    // character left after any sign, so digits[0] below exists.
    if (end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return {};
    // The engine reads neither a leading '+' nor a bare leading '.'.
    std::string_view digits(trimmed);
    std::string literal;
    if (digits[0] == '+' || digits[0] == '-') {
        if (digits[0] == '-')
            literal += '-';
        digits.remove_prefix(1);
    }
    if (digits[0] == '.')
        literal += '0';
    literal += digits;
    return literal;
}

} // namespace r10::db::oracle
