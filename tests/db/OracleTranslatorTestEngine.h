/*
 * Turns server SQL into rows of text in stages: query() and columnNames() translate it with
 * plantCatalog(), SQLite prepares the result, and run() binds, steps and reads the cells. While a
 * statement steps, SQLite calls back the static functions registered by the constructor or by
 * stub(), and an error they raise leaves run() as an exception. Only DUAL exists at the start, so
 * a test creates its tables with exec() and registers its stubs before it prepares a statement
 * that uses them.
 */
#pragma once

// An in-memory SQLite database for the translator's tests: it runs translated statements with
// tiny test versions of the session functions (ORA_*), enough to show the server's semantics
// that the translation must keep. Other functions a statement calls (server packages) can be
// registered as stubs that return NULL.

#include "db/sqlite/OracleTranslator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace r10::test {

// The catalog of the plant schema as the tests know it.
inline db::sqlite::Catalog plantCatalog() {
    // These are names for the translator only. Listing a table here does not create it in the
    // database; a test still needs a CREATE TABLE through exec().
    db::sqlite::Catalog c;
    c.schemas = {"KAVRO", "KAVRO_PEC", "KAVRO_PCP", "KAVRO_MAT", "KAVRO_FIS", "KAVRO_VEN"};
    c.tables = {"HISTORICO_ABERTURA_CAMARA",
                "HISTORICO_ABERTURA_CAMARA_ITEM",
                "REGISTRO_ABATE",
                "LOTE_ABATE",
                "DIA",
                "DESTINO_ABATE",
                "TIPIFICACAO_GADO",
                "PARAMETROS",
                "MOTIVO_DESCLASSIFICACAO",
                "ORDEM_COMPRA_GADO",
                "LINHA_PRODUCAO",
                "CAMARA",
                "ENDERECO_ALMOXARIFADO",
                "ALMOXARIFADO",
                "EMPRESA",
                "ENTIDADE",
                "CLAUSULA_IN",
                "DUAL"};
    c.dateColumns = {"DATA",
                     "DATA_ABATE",
                     "DATA_ABERTURA_CAMARA",
                     "DATA_FECHAMENTO_CAMARA",
                     "DATA_INICIO_COLETA",
                     "DATA_FIM_COLETA"};
    c.numberColumns = {"ID"};
    c.textColumns = {"DESCRICAO"};
    return c;
}

// The connection holds raw pointers into this object: `this` for ORA_SET_ROLE and the strings of
// stubs_. An engine must therefore stay at one address for as long as statements run on it.
class TranslatorTestEngine {
public:
    using Row = std::vector<std::string>; // cells as text; "NULL" for null

    TranslatorTestEngine() {
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
            // SQLite can hand back a handle even when opening fails, and db_ does not own it yet,
            // so it is closed here before the throw.
            sqlite3_close(db);
            throw std::runtime_error("cannot open an in-memory database");
        }
        db_.reset(db);
        // An arity of -1 accepts any number of arguments. With a fixed arity, a call with another
        // count fails when the statement is prepared.
        sqlite3_create_function(db, "ORA_CONCAT", -1, SQLITE_UTF8, nullptr, concat, nullptr,
                                nullptr);
        sqlite3_create_function(db, "ORA_TO_DATE", 2, SQLITE_UTF8, nullptr, toDateFails, nullptr,
                                nullptr);
        sqlite3_create_function(db, "ORA_USER", 0, SQLITE_UTF8, nullptr, user, nullptr, nullptr);
        sqlite3_create_function(db, "ORA_SYSDATE", 0, SQLITE_UTF8, nullptr, sysdate, nullptr,
                                nullptr);
        sqlite3_create_function(db, "ORA_SUBSTR", -1, SQLITE_UTF8, nullptr, substr, nullptr,
                                nullptr);
        sqlite3_create_function(db, "ORA_TO_CHAR", -1, SQLITE_UTF8, nullptr, toChar, nullptr,
                                nullptr);
        // The only registration here that passes `this`: setRole is static and needs a way back to
        // the engine to store its arguments.
        sqlite3_create_function(db, "ORA_SET_ROLE", 2, SQLITE_UTF8, this, setRole, nullptr,
                                nullptr);
        sqlite3_create_function(db, "KAVRO_FAILS", -1, SQLITE_UTF8, nullptr, fails, nullptr,
                                nullptr);
        sqlite3_create_function(db, "ORA_DIVIDE", 2, SQLITE_UTF8, nullptr, divide, nullptr,
                                nullptr);
        sqlite3_create_function(db, "ORA_SUM", -1, SQLITE_UTF8, nullptr, sum, nullptr, nullptr);
        sqlite3_create_function(db, "ORA_PRODUCT", -1, SQLITE_UTF8, nullptr, product, nullptr,
                                nullptr);
        // One row is what makes a SELECT of plain expressions FROM DUAL return exactly one row.
        exec("CREATE TABLE DUAL(DUMMY VARCHAR2(1)); INSERT INTO DUAL VALUES ('X')");
    }

    sqlite3* handle() const { return db_.get(); }

    // Registers a function of any arity that returns `result` (NULL when empty).
    void stub(const char* name, std::string result = {}) {
        // SQLite keeps the raw pointer to the text, so each string has its own heap allocation:
        // its address holds when the vector grows, and it lives until the engine is destroyed.
        // SQLite prefers an exact arity over -1, so a stub named ORA_USER would not replace the
        // built-in version with no arguments.
        stubs_.push_back(std::make_unique<std::string>(std::move(result)));
        sqlite3_create_function(handle(), name, -1, SQLITE_UTF8, stubs_.back().get(), constant,
                                nullptr, nullptr);
    }

    // Runs SQL as it stands, without translation, and accepts several statements separated by
    // semicolons. When one fails, those before it have already taken effect.
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases the buffer that SQLite allocated
            // for it.
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(message + " in: " + sql);
        }
    }

    // Translates a statement of the server's dialect and runs it; parameters are bound by their
    // upper-case names from `params` (name, value as a number or text).
    struct Param {
        // Written without the colon, which run() adds: "ID" binds :ID.
        std::string name;
        std::string text;
        // When true, the text goes through std::stod and is bound as a double, so "5" arrives as
        // 5.0 and text that is no number throws.
        bool number = true;
    };
    std::vector<Row> query(const std::string& serverSql, const std::vector<Param>& params = {}) {
        return run(db::sqlite::translate(serverSql, plantCatalog()).sql, params);
    }

    // Takes SQL that SQLite can already read. A parameter of the statement that is absent from
    // `params` stays NULL without an error, while a name in `params` that the statement lacks
    // throws.
    std::vector<Row> run(const std::string& sql, const std::vector<Param>& params = {}) {
        Statement st = prepare(sql);
        for (const Param& p : params) {
            // Repeated uses of one name share an index in SQLite, so a single bind covers them
            // all.
            const int index = sqlite3_bind_parameter_index(st.get(), (":" + p.name).c_str());
            if (index == 0)
                throw std::runtime_error("no parameter " + p.name + " in: " + sql);
            if (p.number)
                sqlite3_bind_double(st.get(), index, std::stod(p.text));
            else
                sqlite3_bind_text(st.get(), index, p.text.c_str(), -1, SQLITE_TRANSIENT);
        }
        std::vector<Row> rows;
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
                row.push_back(cell(st.get(), i));
            rows.push_back(std::move(row));
        }
        // The loop also ends on a failure, such as an error raised by divide or fails. Without
        // this check the rows read so far would pass for a complete result.
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(handle()));
        return rows;
    }

    // Prepares without stepping, so no row is read, but the tables and functions named must exist
    // already.
    std::vector<std::string> columnNames(const std::string& serverSql) {
        Statement st = prepare(db::sqlite::translate(serverSql, plantCatalog()).sql);
        std::vector<std::string> names;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
            names.emplace_back(sqlite3_column_name(st.get(), i));
        return names;
    }

    // The error message of preparing `sql`, empty when it prepares; and its parameter names.
    std::string prepareError(const std::string& sql, std::vector<std::string>* params = nullptr) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return sqlite3_errmsg(handle());
        }
        Statement st(raw);
        // The names come back with their prefix, as in ":ID", unlike Param::name.
        for (int i = 1; params && i <= sqlite3_bind_parameter_count(raw); ++i)
            params->emplace_back(sqlite3_bind_parameter_name(raw, i));
        return {};
    }

    // The arguments of the last ORA_SET_ROLE call.
    std::vector<std::string> lastSetRole;

private:
    // One deleter serves both handle types by overload. A statement must be finalized before the
    // connection closes, since sqlite3_close refuses while one is open; here each Statement is
    // local to a method and ends before db_ does.
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
        void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Closer>;

    Statement prepare(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            throw std::runtime_error(std::string(sqlite3_errmsg(handle())) + " in: " + sql);
        }
        return Statement(raw);
    }

    static std::string cell(sqlite3_stmt* st, int i) {
        // A null has to be caught by type first, because sqlite3_column_text returns a null
        // pointer for it and std::string cannot be built from that. A text cell holding the word
        // NULL looks the same in a Row.
        if (sqlite3_column_type(st, i) == SQLITE_NULL)
            return "NULL";
        return reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    }

    // The server's plain number form: 12 not 12.0, 2.5 as 2.5.
    static std::string plain(sqlite3_value* v) {
        if (sqlite3_value_type(v) == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(v);
            char buffer[64];
            // Below 1e15 a whole double prints in full, so 12.0 gives "12". Other values get 15
            // significant digits, which hides binary rounding: 0.1 + 0.2 gives "0.3".
            if (d == std::floor(d) && std::fabs(d) < 1e15)
                std::snprintf(buffer, sizeof buffer, "%.0f", d);
            else
                std::snprintf(buffer, sizeof buffer, "%.15g", d);
            return buffer;
        }
        const unsigned char* text = sqlite3_value_text(v);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    // Nulls are skipped instead of making the whole result null: 'A', NULL, 2.0 gives "A2". An
    // empty result becomes NULL, since the server does not tell an empty string from null.
    static void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        std::string out;
        for (int i = 0; i < argc; ++i) {
            if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
                out += plain(argv[i]);
        }
        if (out.empty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    }

    static void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const std::string s = plain(argv[0]);
        // Positions count from 1 and in bytes, and a start below 1 is read as 1. For ('ABCDE', 2,
        // 3) the part begins at offset 1 and is "BCD".
        const long long start = std::max(1LL, sqlite3_value_int64(argv[1]));
        const long long length =
            argc > 2 ? sqlite3_value_int64(argv[2]) : static_cast<long long>(s.size());
        // A start past the end gives NULL, and the test also keeps std::string::substr from
        // throwing on an offset beyond the text. A length that runs too far needs no check,
        // because substr cuts it at the end.
        if (start > static_cast<long long>(s.size()) || length <= 0) {
            sqlite3_result_null(ctx);
            return;
        }
        const std::string part =
            s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
        sqlite3_result_text(ctx, part.c_str(), static_cast<int>(part.size()), SQLITE_TRANSIENT);
    }

    // Only the first argument is used; a format passed after it has no effect on the result.
    static void toChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const std::string s = plain(argv[0]);
        sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }

    // Fails for whatever arguments it gets, so a statement that runs to its end has not evaluated
    // ORA_TO_DATE.
    static void toDateFails(sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error(ctx, "ORA-01839: date not valid for month specified", -1);
    }

    static void divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
        // Null is tested before zero, so NULL divided by 0 is NULL and not an error.
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL ||
            sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const double divisor = sqlite3_value_double(argv[1]);
        if (divisor == 0.0)
            sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        else
            sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / divisor);
    }
    // ORA_SUM(ops, a, b, ...) and ORA_PRODUCT(a, b, ...) in the engine's own arithmetic: whole
    // while every operand is whole, NULL with any NULL.
    static void arithmetic(sqlite3_context* ctx, sqlite3_value** operands, int count,
                           const std::string& ops) {
        // Two totals run side by side because a real operand may come late. For 2 + 0.5 the
        // integer total ends at 2 and the double at 2.5, and `whole`, now false, selects the
        // double. A text operand also clears `whole`.
        bool whole = true;
        sqlite3_int64 integer = 0;
        double number = 0;
        for (int i = 0; i < count; ++i) {
            if (sqlite3_value_type(operands[i]) == SQLITE_NULL) {
                sqlite3_result_null(ctx);
                return;
            }
            // The first operand only sets the totals, so `ops` holds one character fewer than
            // there are operands. With "+-" and 10, 4, 3 the steps are 10, 14, 11. A character
            // other than = + - multiplies.
            const char op = i == 0 ? '=' : ops[static_cast<std::size_t>(i - 1)];
            whole = whole && sqlite3_value_type(operands[i]) == SQLITE_INTEGER;
            const sqlite3_int64 k = sqlite3_value_int64(operands[i]);
            const double x = sqlite3_value_double(operands[i]);
            integer = op == '='   ? k
                      : op == '+' ? integer + k
                      : op == '-' ? integer - k
                                  : integer * k;
            number = op == '=' ? x : op == '+' ? number + x : op == '-' ? number - x : number * x;
        }
        if (whole)
            sqlite3_result_int64(ctx, integer);
        else
            sqlite3_result_double(ctx, number);
    }
    static void sum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        // The first argument is the operator string, so the operands start one place later.
        arithmetic(ctx, argv + 1, argc - 1,
                   reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    }
    static void product(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        // Three operands need the operators "**", one between each pair.
        arithmetic(ctx, argv, argc, std::string(static_cast<std::size_t>(argc - 1), '*'));
    }
    // Lets a test prove that a branch is skipped: the statement succeeds only if KAVRO_FAILS is
    // never reached.
    static void fails(sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error(ctx, "FAILS was evaluated", -1);
    }

    static void user(sqlite3_context* ctx, int, sqlite3_value**) {
        // SQLITE_STATIC spares a copy, which is valid because a string literal lives as long as
        // the program.
        sqlite3_result_text(ctx, "TESTER", -1, SQLITE_STATIC);
    }

    static void sysdate(sqlite3_context* ctx, int, sqlite3_value**) {
        // A fixed value instead of the clock keeps expected results the same on every run.
        sqlite3_result_double(ctx, 45323.5);
    }

    static void setRole(sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto* self = static_cast<TranslatorTestEngine*>(sqlite3_user_data(ctx));
        // Each call replaces both stored values, and a null argument is stored as an empty string.
        self->lastSetRole = {plain(argv[0]), plain(argv[1])};
        sqlite3_result_null(ctx);
    }

    static void constant(sqlite3_context* ctx, int, sqlite3_value**) {
        // The user data is the string that stub() stored for this one function name, so a single
        // callback serves every stub.
        const auto* result = static_cast<const std::string*>(sqlite3_user_data(ctx));
        if (result->empty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, result->c_str(), -1, SQLITE_TRANSIENT);
    }

    std::unique_ptr<sqlite3, Closer> db_;
    std::vector<std::unique_ptr<std::string>> stubs_;
};

} // namespace r10::test
