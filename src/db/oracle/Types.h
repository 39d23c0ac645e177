#pragma once

// The types of the dialect's expressions, inferred from the catalog's declared column types and
// the dialect's rules, for the emitters to apply the server's implicit conversions: text against
// a number is read as a number, text against a date in the session's date format, DECODE
// compares in the type of its first search value, and dates stay dates through functions,
// arithmetic and aggregates. Also the dialect's function set: a call of anything else is
// refused as the server refuses it (ORA-00904).

#include "db/oracle/Catalog.h"
#include "db/oracle/SyntaxTree.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace r10::db::oracle {

enum class Type {
    Unknown, // a parameter, a server package's answer, a column the catalog does not type
    Null,    // NULL or '' written as such
    Number,
    Text,
    Date,
};

// Checks a call of a one-part name against the dialect's function set and its argument count;
// throws TranslationError "ORA-00904: "NAME": invalid identifier" (code 904) for a name the
// dialect does not have, and a wrong-argument-count error (ORA-00909) otherwise.
void checkDialectFunction(const ast::Expr& call);

class TypeInference {
public:
    explicit TypeInference(const Catalog& catalog);

    Type of(const ast::Expr& e) const;
    // The types of a query's result columns (those of its first branch), in order; Unknown for
    // a '*' item.
    std::vector<Type> resultTypes(const ast::Query& q) const;

    // While it lives, the result columns of the derived tables of `block` are known by alias
    // and name, so that a date inside a derived table stays a date outside it.
    class BlockScope {
    public:
        BlockScope(const TypeInference& types, const ast::SelectBlock& block);
        ~BlockScope();
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        const TypeInference& types_;
    };

private:
    struct DerivedTable {
        std::string alias; // empty for a derived table without one
        std::unordered_map<std::string, Type> columns;
    };

    Type column(const ast::Path& p) const;
    Type call(const ast::Expr& e) const;
    Type chain(const ast::Expr& e) const;
    std::vector<DerivedTable> derivedTables(const ast::SelectBlock& block) const;

    const Catalog& catalog_;
    mutable std::vector<std::vector<DerivedTable>> scopes_; // innermost last
};

// The number a text literal holds when the server would read it as one ('12', ' -1.5 ', '1e3'),
// as a literal for the engine; empty when the text is no number.
std::string numberLiteralOf(std::string_view text);

} // namespace r10::db::oracle
