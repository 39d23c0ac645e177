#pragma once

// The parsed form of a statement in the plant server's dialect, as SqlParser builds it and
// SqlEmitter writes it out for the embedded engine.
//
// Operator chains of one precedence level (a AND b AND c, a + b || c - d, a * b / c) are kept
// as flat lists, not as nested binary nodes, so the depth of the tree grows only with real
// nesting (parentheses, CASE, calls), which the parser bounds.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace r10::db::oracle::ast {

struct Ident {
    std::string text; // unquoted: upper case; quoted: as written, without the quotes
    bool quoted = false;
};
using Path = std::vector<Ident>; // a dotted name: schema.table.column, pkg.function, ...

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct Window {
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    std::vector<std::string> frame; // ROWS/RANGE clause, words and numbers as written
};

enum class ExprKind {
    Number,   // text: the literal as written
    String,   // text: the content
    Null,     // NULL
    Param,    // text: upper-case name
    Name,     // path; outerJoin when followed by (+)
    Star,     // path: the qualifier of qualifier.* (empty for a bare *)
    Call,     // path: function name; args; distinct; over
    Negate,   // text: "-" or "+"; args[0]
    Chain,    // args[0] ops[0] args[1] ops[1] ...: + - || or * / of one precedence level
    Compare,  // args[0] text args[1]; text is = <> != ^= ~= < <= > >=
    And,      // args: the conjuncts
    Or,       // args: the disjuncts
    Not,      // NOT args[0]
    IsNull,   // args[0] IS [NOT] NULL
    Like,     // args[0] [NOT] LIKE args[1] [ESCAPE args[2]]
    Between,  // args[0] [NOT] BETWEEN args[1] AND args[2]
    InList,   // args[0] [NOT] IN (args[1], ...)
    InQuery,  // args[0] [NOT] IN (query)
    Exists,   // EXISTS (query)
    Subquery, // (query) as a value
    Case,     // CASE [args[0] when hasOperand] WHEN a THEN b ... [ELSE last when hasElse] END
    Paren,    // (args[0])
    Tuple,    // (args[0], args[1], ...)
};

struct Expr {
    explicit Expr(ExprKind k) : kind(k) {}

    ExprKind kind;
    std::string text;
    Path path;
    std::vector<ExprPtr> args;
    std::vector<std::string> ops;
    std::unique_ptr<Query> query;
    std::unique_ptr<Window> over;
    bool negated = false;    // NOT IN, NOT LIKE, NOT BETWEEN, IS NOT NULL
    bool distinct = false;   // COUNT(DISTINCT x)
    bool outerJoin = false;  // column marked with (+)
    bool hasOperand = false; // CASE x WHEN ...
    bool hasElse = false;    // CASE ... ELSE ...
};

struct SelectItem {
    ExprPtr expr;
    std::optional<Ident> alias;
    std::size_t firstToken = 0; // the expression's tokens, to name an unaliased result column
    std::size_t endToken = 0;
};

// One entry of a FROM clause: a table or a derived table, reached by a comma or a join.
struct TableRef {
    Path table; // empty for a derived table
    std::unique_ptr<Query> derived;
    std::optional<Ident> alias;
    std::string join; // empty after a comma (or first); else "JOIN", "LEFT JOIN", ...
    ExprPtr on;
    std::vector<Ident> usingColumns;
};

struct SelectBlock {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::unique_ptr<Query> parenthesized; // a compound branch written as ( query )
};

struct CommonTable {
    Ident name;
    std::vector<Ident> columns;
    std::unique_ptr<Query> query;
};

struct Query {
    std::vector<CommonTable> with;
    std::vector<SelectBlock> branches;
    std::vector<std::string> setOps; // between branches: UNION, UNION ALL, INTERSECT, EXCEPT
    std::vector<OrderItem> orderBy;
};

struct Statement {
    enum class Kind { Select, Insert, Update, Delete, Call };
    Kind kind = Kind::Select;
    std::unique_ptr<Query> query; // Select; Insert ... SELECT
    Path table;                   // Insert, Update, Delete
    std::optional<Ident> alias;   // Update, Delete
    std::vector<Ident> columns;   // Insert column list; Update targets
    std::vector<ExprPtr> values;  // Insert VALUES; Update new values
    ExprPtr where;                // Update, Delete
    std::vector<ExprPtr> calls;   // Call: the procedure calls of an anonymous block
};

} // namespace r10::db::oracle::ast
