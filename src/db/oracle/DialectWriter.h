#pragma once

// The walk over a parsed statement of the plant server's dialect that every emitter shares:
// queries, joins (old-style outer joins rewritten as LEFT JOINs), the server's implicit
// conversions in comparisons, DECODE and NVL2 with the server's NULL rules, ORDER BY with the
// server's NULL placement, the names the server gives unaliased result columns, and the check
// that only the dialect's functions and the server's own routines are called.
//
// What the target engines write differently (names, parameters, built-ins, ||, /, conversions,
// joins by comma, anonymous blocks) are the virtual hooks an emitter for one engine overrides.

#include "db/oracle/Catalog.h"
#include "db/oracle/SyntaxTree.h"
#include "db/oracle/Tokenizer.h"
#include "db/oracle/Types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace r10::db::oracle {

// Appends `text` between `quote` characters, doubling the quote inside: a string literal with
// '\'', an identifier with '"'.
void appendQuoted(std::string& out, std::string_view text, char quote);

// A name the engines read without quotes: letters, digits, '_' and '$', not starting with a
// digit.
bool isPlainName(std::string_view s);

class DialectWriter {
public:
    DialectWriter(const std::vector<Token>& tokens, const Catalog& catalog);
    virtual ~DialectWriter() = default;
    DialectWriter(const DialectWriter&) = delete;
    DialectWriter& operator=(const DialectWriter&) = delete;

    // Writes the statement (rewritten in place while it is written) and returns the text.
    std::string write(ast::Statement& st);

protected:
    // The server's built-ins written without parentheses.
    enum class Builtin { None, Sysdate, User };

    // ---- hooks ----

    virtual void ident(const ast::Ident& id) = 0;
    // A table of a FROM clause or the target of INSERT, UPDATE and DELETE.
    virtual void tableName(const ast::Path& p) = 0;
    // A server function or procedure (schema.function, schema.package.routine).
    virtual void functionName(const ast::Path& p) = 0;
    // A call of a server function within an expression: its name and its arguments.
    virtual void serverFunctionCall(const ast::Expr& e);
    virtual void builtin(Builtin b) = 0;
    virtual void parameter(const ast::Expr& e) = 0;
    // A chain of + - || or * / operators of one precedence level.
    virtual void chain(const ast::Expr& e) = 0;
    // A call of one of the dialect's functions other than DECODE and NVL2 (already checked).
    virtual void builtinCall(const ast::Expr& e) = 0;
    // The operator that compares two values with NULL matching NULL.
    virtual std::string_view nullSafeEquals() const = 0;
    // A date literal in the session date format, as its date value.
    virtual void dateValue(double value) = 0;
    // Text the server reads as a date in the session date format (an error if it is none).
    virtual void textAsDate(const ast::Expr& text) = 0;
    // `e` (of type `own`) converted to `target`; false when no conversion applies.
    virtual bool conversion(const ast::Expr& e, Type target, Type own) = 0;
    // An operand of LIKE.
    virtual void likeOperand(const ast::Expr& e) { expr(e); }
    // The separator of FROM entries written with a comma.
    virtual void commaJoin() = 0;
    // A derived table (or parenthesized query) that the statement left without an alias.
    virtual void unaliasedDerivedTable() {}
    // The end of a grouped query block whose rows are seen (a statement's result, a derived
    // table) and that names no order.
    virtual void unorderedGroups(const ast::SelectBlock&) {}
    // An anonymous block of procedure calls: each call becomes a function called by one
    // SELECT.
    virtual void callBlock(ast::Statement& st);

    // ---- names ----

    // The table names and aliases visible where a name is resolved: those of the block being
    // written and of the blocks around it. Counted, so nested blocks may repeat a name.
    class Scope {
    public:
        Scope(DialectWriter& w, std::vector<std::string> names);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DialectWriter& w_;
        std::vector<std::string> names_;
    };

    static std::vector<std::string> exposedNames(const std::vector<ast::TableRef>& from);

    bool inScope(const std::string& name) const { return visible_.count(name) > 0; }
    bool isSchema(const ast::Ident& id) const;

    // What a dotted name without parentheses stands for.
    struct Resolved {
        bool column = true;
        std::size_t skip = 0;            // leading parts to drop (the schema of a column)
        Builtin builtin = Builtin::None; // a server built-in written without parentheses
    };
    Resolved resolve(const ast::Path& p) const;

    Type typeOf(const ast::Expr& e) const;

    // ---- writing ----

    template <typename Items, typename Write> void list(const Items& items, Write write) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out_ += ", ";
            write(items[i]);
        }
    }
    void exprList(const std::vector<ast::ExprPtr>& items);
    void expr(const ast::Expr& e);
    void query(ast::Query& q, bool nameColumns);
    void arguments(const ast::Expr& e);
    void converted(const ast::Expr& e, Type target, bool parenthesize = false);
    void parenthesizedIfLoose(const ast::Expr& e);
    static void requireArity(const ast::Expr& e, std::size_t min, std::size_t max);

    const std::vector<Token>& tokens_;
    const Catalog& catalog_;
    TypeInference types_;
    std::string out_;
    // While an operand is written: the type of what it is compared with or stored into
    // (Unknown if none), for an emitter that must type its parameters.
    Type peerType_ = Type::Unknown;

private:
    void insert(ast::Statement& st);
    void update(ast::Statement& st);
    void remove(ast::Statement& st);
    template <typename Body> void tableAliasAndScope(ast::Statement& st, Body body);
    void where(const ast::ExprPtr& condition);
    void selectBlock(ast::SelectBlock& b, bool nameColumns);
    void tableRef(ast::TableRef& t, bool first);
    void orderItems(const std::vector<ast::OrderItem>& items);
    void comparison(const ast::Expr& left, std::string_view op, const ast::Expr& right);
    Type comparedTypeOfAll(const ast::Expr& e, std::size_t first);
    void nameRef(const ast::Expr& e);
    void caseExpr(const ast::Expr& e);
    void call(const ast::Expr& e);
    void decode(const ast::Expr& e);
    void window(const ast::Window& w);
    std::string serverColumnName(const ast::SelectItem& item) const;
    Type columnType(const ast::Ident& column) const;
    void operandBeside(const ast::Expr& e, Type target, Type peer);
    bool needsServerName(const ast::Expr& e) const;

    std::unordered_map<std::string, int> visible_;
    std::size_t sizeLimit_;
};

} // namespace r10::db::oracle
