/*
 * Builds a syntax tree from a token list by recursive descent, with one cursor that moves forward
 * only. A parenthesis check runs first, then the leading word picks the statement kind, and its
 * method fills in the tree from two mutually recursive parts, one for queries and one for
 * expressions. Expression methods are layered by binding strength, each calling the next tighter
 * one. Choices are made by peeking at the next tokens, so a token once taken is not given back.
 * The list must end with an End token, and input that does not fit ends in a TranslationError.
 */
#include "db/oracle/Parser.h"

#include "db/oracle/TranslationError.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace r10::db::oracle {

namespace {

using namespace ast;

// Words that end an expression or a table reference instead of being read as an alias, and that
// cannot start a name in an expression. USER, SYSDATE, ROWID and the like are reserved on the
// server too but are names in expressions, so they are not listed.
constexpr std::string_view kReserved[] = {
    "ALL",    "ALTER",   "AND",    "ANY",    "AS",      "ASC",       "BETWEEN",  "BY",     "CASE",
    "CHECK",  "CONNECT", "CREATE", "CROSS",  "DELETE",  "DESC",      "DISTINCT", "DROP",   "ELSE",
    "END",    "ESCAPE",  "EXCEPT", "EXISTS", "FETCH",   "FOR",       "FROM",     "FULL",   "GRANT",
    "GROUP",  "HAVING",  "IN",     "INNER",  "INSERT",  "INTERSECT", "INTO",     "IS",     "JOIN",
    "LEFT",   "LIKE",    "MINUS",  "MODEL",  "NATURAL", "NOT",       "NULL",     "OF",     "OFFSET",
    "ON",     "OR",      "ORDER",  "OUTER",  "OVER",    "PIVOT",     "PRIOR",    "RIGHT",  "SELECT",
    "SET",    "SOME",    "START",  "THEN",   "UNION",   "UNIQUE",    "UNPIVOT",  "UPDATE", "USING",
    "VALUES", "WHEN",    "WHERE",  "WITH"};

// Compares exact text, so it counts on words arriving in upper case. The parser asks once per
// token and keeps the answers.
bool isReserved(std::string_view word) {
    return std::find(std::begin(kReserved), std::end(kReserved), word) != std::end(kReserved);
}

// Constructs of the server's dialect that the embedded engine has no counterpart for, by the
// token that starts them.
struct Unsupported {
    std::string_view token;
    std::string_view construct;
};
// Consulted by unexpected() alone, after the grammar has failed to place a token. A listed word
// that is not reserved, such as KEEP or SAMPLE, still parses as a column or table name where a
// name fits.
constexpr Unsupported kUnsupported[] = {
    {"CONNECT", "CONNECT BY"},
    {"START", "START WITH"},
    {"PRIOR", "PRIOR"},
    {"PIVOT", "PIVOT"},
    {"UNPIVOT", "UNPIVOT"},
    {"MODEL", "MODEL"},
    {"FOR", "FOR UPDATE"},
    {"FETCH", "FETCH FIRST"},
    {"OFFSET", "OFFSET"},
    {"NATURAL", "NATURAL JOIN"},
    {"KEEP", "KEEP"},
    {"WITHIN", "WITHIN GROUP"},
    {"RETURNING", "RETURNING"},
    {"SAMPLE", "SAMPLE"},
    {"SIBLINGS", "ORDER SIBLINGS BY"},
    {"@", "database link (@)"},
    {":=", "assignment (:=)"},
    {"=>", "named argument (=>)"},
    {"?", "positional parameter (?)"},
    {"**", "exponent operator (**)"},
    {"%", "attribute reference (%)"},
    {"ROWNUM", "ROWNUM"},
    {"LEVEL", "LEVEL"},
};

constexpr std::array<std::string_view, 9> kComparisons = {
    "=", "<>", "!=", "^=", "~=", "<", "<=", ">", ">="};

class Parser {
public:
    // Works out the reserved flags once, since the same token may be asked about several times
    // while it is current. A quoted identifier is not flagged, so "SELECT" in quotes can serve as
    // a name.
    explicit Parser(const std::vector<Token>& tokens) : tokens_(tokens), reserved_(tokens.size()) {
        for (std::size_t i = 0; i < tokens.size(); ++i)
            reserved_[i] = tokens[i].kind == TokenKind::Word && isReserved(tokens[i].text);
    }

    // Leaves SELECT, WITH and an opening parenthesis unread, because query() takes them itself,
    // while the other verbs are consumed before their method runs. One trailing semicolon is
    // allowed.
    Statement statement() {
        Statement st;
        const Token& first = peek();
        if (first.kind == TokenKind::End)
            throw TranslationError("empty statement");
        if (isWord("SELECT") || isWord("WITH") || isSymbol("(")) {
            st.kind = Statement::Kind::Select;
            st.query = query();
        } else if (acceptWord("INSERT")) {
            insert(st);
        } else if (acceptWord("UPDATE")) {
            update(st);
        } else if (acceptWord("DELETE")) {
            remove(st);
        } else if (acceptWord("BEGIN")) {
            // block() reads its own closing semicolon and end of input, so the shared tail below
            // is skipped.
            block(st);
            return st;
        } else if (isWord("DECLARE")) {
            throw TranslationError("unsupported construct: DECLARE");
        } else if (first.kind == TokenKind::Word) {
            throw TranslationError("unsupported statement: " + describeWord(first.text));
        } else {
            unexpected();
        }
        acceptSymbol(";");
        expectEnd();
        return st;
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        // query(), expr(), negation() and unary() each hold one of these, and every recursive path
        // of the grammar passes through one of them. Deep input thus ends in an error instead of
        // ever deeper recursion.
        explicit Nesting(int& depth) : depth_(depth) {
            if (++depth_ > kMaxNestingDepth)
                throw TranslationError("statement nested too deeply");
        }
        ~Nesting() { --depth_; }
        // A copy would lower the shared depth twice for one increase.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };

    // ---- token access ----

    const Token& peek(std::size_t ahead = 0) const {
        // Looking past the end yields the last token again, so lookahead near the end needs no
        // bounds test by the caller. An empty list would have no last token to give.
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    // The parser probes each token against many keywords and operators; comparing the first
    // character before the whole text keeps that cheap.
    static bool same(const std::string& text, std::string_view s) {
        return text.size() == s.size() && text[0] == s[0] && text == s;
    }
    bool isWord(std::string_view w, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        // The kind test keeps a quoted "FROM" from passing as the keyword.
        return t.kind == TokenKind::Word && same(t.text, w);
    }
    bool isSymbol(std::string_view s, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Symbol && same(t.text, s);
    }
    bool reservedHere() const { return reserved_[std::min(pos_, reserved_.size() - 1)]; }
    // A name may stand here: a quoted identifier or a word that is not reserved.
    bool atName() const {
        const TokenKind kind = peek().kind;
        return kind == TokenKind::QuotedIdent || (kind == TokenKind::Word && !reservedHere());
    }

    bool acceptWord(std::string_view w) {
        if (!isWord(w))
            return false;
        ++pos_;
        return true;
    }
    bool acceptSymbol(std::string_view s) {
        if (!isSymbol(s))
            return false;
        ++pos_;
        return true;
    }
    void expectWord(std::string_view w) {
        if (!acceptWord(w))
            unexpected(w);
    }
    void expectSymbol(std::string_view s) {
        if (!acceptSymbol(s))
            unexpected(s);
    }
    void expectEnd() {
        if (peek().kind != TokenKind::End)
            unexpected();
    }
    bool startsQuery(std::size_t ahead = 0) const {
        return isWord("SELECT", ahead) || isWord("WITH", ahead);
    }

    // Words are quoted in messages only when short: they are names and keywords, never
    // literals, so no secret can leak through them.
    static std::string describeWord(const std::string& word) {
        return word.size() <= 30 ? word : std::string("identifier");
    }

    // Ends the parse at the current token. The table of known constructs comes first, so SELECT a
    // FROM t FOR UPDATE reports FOR UPDATE rather than a stray FOR.
    [[noreturn]] void unexpected(std::string_view expected = {}) const {
        const Token& t = peek();
        for (const Unsupported& u : kUnsupported) {
            if ((t.kind == TokenKind::Word || t.kind == TokenKind::Symbol) && t.text == u.token)
                throw TranslationError("unsupported construct: " + std::string(u.construct));
        }
        std::string what;
        // Literals, parameters and quoted names are described by kind alone, so their content
        // stays out of the message.
        switch (t.kind) {
        case TokenKind::End:
            what = "end of statement";
            break;
        case TokenKind::Word:
            what = describeWord(t.text);
            break;
        case TokenKind::QuotedIdent:
            what = "quoted identifier";
            break;
        case TokenKind::String:
            what = "string literal";
            break;
        case TokenKind::Number:
            what = "number";
            break;
        case TokenKind::Param:
            what = "parameter";
            break;
        case TokenKind::Symbol:
            what = "'" + t.text + "'";
            break;
        }
        std::string message = "unexpected " + what;
        if (!expected.empty())
            message += " where " + std::string(expected) + " was expected";
        throw TranslationError(message);
    }

    // ---- statements ----

    void insert(Statement& st) {
        // The column list may be missing, which leaves columns empty. The source is either one
        // VALUES row, kept in values, or a query, kept in query.
        st.kind = Statement::Kind::Insert;
        expectWord("INTO");
        st.table = path();
        if (acceptSymbol("(")) {
            do
                st.columns.push_back(ident());
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do
                st.values.push_back(expr());
            while (acceptSymbol(","));
            expectSymbol(")");
        } else if (startsQuery() || isSymbol("(")) {
            st.query = query();
        } else {
            unexpected("VALUES or SELECT");
        }
    }

    void update(Statement& st) {
        st.kind = Statement::Kind::Update;
        st.table = path();
        st.alias = tableAlias();
        expectWord("SET");
        // columns and values grow together, so values[i] is the new value of columns[i]. A name is
        // required on the left, so SET (a, b) = ... is refused.
        do {
            st.columns.push_back(path().back()); // SET alias.column = ...
            expectSymbol("=");
            st.values.push_back(expr());
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            st.where = expr();
    }

    void remove(Statement& st) {
        st.kind = Statement::Kind::Delete;
        acceptWord("FROM");
        st.table = path();
        st.alias = tableAlias();
        if (acceptWord("WHERE"))
            st.where = expr();
    }

    // An anonymous block of procedure calls: BEGIN a.b(x); c; NULL; END;
    void block(Statement& st) {
        st.kind = Statement::Kind::Call;
        while (!acceptWord("END")) {
            const Token& t = peek();
            if (t.kind == TokenKind::End)
                unexpected("END");
            // NULL is in the reserved list, so it has to be tried before the check below. It does
            // nothing in a block and adds no call.
            if (acceptWord("NULL")) {
                expectSymbol(";");
                continue;
            }
            if (t.kind == TokenKind::Word && (reservedHere() || isBlockKeyword(t.text)))
                throw TranslationError("unsupported construct: " + describeWord(t.text) +
                                       " in a PL/SQL block");
            auto call = std::make_unique<Expr>(ExprKind::Call);
            call->path = path();
            if (isSymbol(":="))
                throw TranslationError("unsupported construct: assignment in a PL/SQL block");
            // Covers three forms: c; and c(); leave args empty, and c(x, y); enters the loop.
            if (acceptSymbol("(") && !acceptSymbol(")")) {
                do
                    call->args.push_back(expr());
                while (acceptSymbol(","));
                expectSymbol(")");
            }
            expectSymbol(";");
            st.calls.push_back(std::move(call));
        }
        if (peek().kind == TokenKind::Word)
            ++pos_; // END may repeat the block's label
        acceptSymbol(";");
        expectEnd();
    }

    // None of these is in kReserved, so each could otherwise be taken for a procedure name:
    // COMMIT; has the shape of a call without arguments.
    static bool isBlockKeyword(const std::string& w) {
        static constexpr std::array<std::string_view, 16> words = {
            "IF",      "LOOP", "WHILE", "RETURN", "RAISE", "EXCEPTION", "DECLARE",  "BEGIN",
            "EXECUTE", "GOTO", "OPEN",  "CLOSE",  "EXIT",  "COMMIT",    "ROLLBACK", "MERGE"};
        return std::find(words.begin(), words.end(), w) != words.end();
    }

    // ---- names ----

    Ident ident() {
        const Token& t = peek();
        if (atName()) {
            ++pos_;
            return Ident{t.text, t.kind == TokenKind::QuotedIdent};
        }
        unexpected("a name");
    }

    // A name part after a dot may be any word: keywords are names there.
    Ident qualifiedPart() {
        const Token& t = peek();
        if (t.kind != TokenKind::Word && t.kind != TokenKind::QuotedIdent)
            unexpected("a name");
        ++pos_;
        return Ident{t.text, t.kind == TokenKind::QuotedIdent};
    }

    // The first part must be a free name while later parts may be any word, so x.order parses and
    // order.x is refused.
    Path path() {
        Path p;
        p.push_back(ident());
        while (acceptSymbol("."))
            p.push_back(qualifiedPart());
        return p;
    }

    // In FROM a LEFT JOIN b the word LEFT is reserved, so a gets no alias and the join is read
    // next.
    std::optional<Ident> tableAlias() {
        if (isWord("AS"))
            throw TranslationError("unsupported construct: AS before a table alias");
        if (atName())
            return ident();
        return std::nullopt;
    }

    // ---- queries ----

    std::unique_ptr<Query> query() {
        Nesting nesting(depth_);
        auto q = std::make_unique<Query>();
        if (acceptWord("WITH")) {
            do {
                CommonTable cte;
                cte.name = ident();
                if (acceptSymbol("(")) {
                    do
                        cte.columns.push_back(ident());
                    while (acceptSymbol(","));
                    expectSymbol(")");
                }
                expectWord("AS");
                expectSymbol("(");
                cte.query = query();
                expectSymbol(")");
                q->with.push_back(std::move(cte));
            } while (acceptSymbol(","));
        }
        // Set operations form a flat list in written order, without grouping: setOps[i] stands
        // between branches[i] and branches[i + 1]. Three selects joined by UNION ALL and MINUS
        // give three branches with the operations UNION ALL and EXCEPT.
        q->branches.push_back(branch());
        for (;;) {
            std::string op;
            if (acceptWord("UNION"))
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            else if (acceptWord("INTERSECT"))
                op = "INTERSECT";
            else if (acceptWord("MINUS") || acceptWord("EXCEPT"))
                op = "EXCEPT";
            else
                break;
            q->setOps.push_back(std::move(op));
            q->branches.push_back(branch());
        }
        // An ORDER BY after the last branch belongs to the whole query, which is why branch()
        // stops before it.
        if (acceptWord("ORDER")) {
            if (isWord("SIBLINGS"))
                unexpected();
            expectWord("BY");
            q->orderBy = orderItems();
        }
        return q;
    }

    // A parenthesised branch is a whole query with its own WITH and ORDER BY. The other fields of
    // the block are then left unfilled, so code that reads a block must test parenthesized first.
    SelectBlock branch() {
        SelectBlock b;
        if (acceptSymbol("(")) {
            b.parenthesized = query();
            expectSymbol(")");
            return b;
        }
        expectWord("SELECT");
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            b.distinct = true;
        else
            acceptWord("ALL");
        do
            b.items.push_back(selectItem());
        while (acceptSymbol(","));
        if (isWord("INTO"))
            throw TranslationError("unsupported construct: SELECT INTO");
        expectWord("FROM");
        fromList(b.from);
        if (acceptWord("WHERE"))
            b.where = expr();
        if (isWord("CONNECT") || isWord("START"))
            unexpected();
        if (acceptWord("GROUP")) {
            expectWord("BY");
            for (const char* w : {"ROLLUP", "CUBE", "GROUPING"}) {
                if (isWord(w))
                    throw TranslationError("unsupported construct: " + std::string(w));
            }
            do
                b.groupBy.push_back(expr());
            while (acceptSymbol(","));
        }
        if (acceptWord("HAVING"))
            b.having = expr();
        return b;
    }

    // firstToken and endToken bound the expression as a half-open range without the alias. For
    // SELECT a.b AS x, with SELECT at 0, they are 1 and 4.
    SelectItem selectItem() {
        SelectItem item;
        item.firstToken = pos_;
        if (acceptSymbol("*"))
            item.expr = std::make_unique<Expr>(ExprKind::Star);
        else
            item.expr = expr();
        item.endToken = pos_;
        if (acceptWord("AS")) {
            item.alias = ident();
        } else if (atName()) {
            item.alias = ident();
        }
        return item;
    }

    // An empty join text marks the first entry and those after a comma, which rewriteOuterJoins()
    // relies on to detect JOIN syntax. INNER and OUTER are dropped, so LEFT OUTER JOIN is kept as
    // LEFT JOIN.
    void fromList(std::vector<TableRef>& from) {
        from.push_back(tableRef(""));
        for (;;) {
            if (acceptSymbol(",")) {
                from.push_back(tableRef(""));
                continue;
            }
            std::string join;
            if (acceptWord("JOIN")) {
                join = "JOIN";
            } else if (acceptWord("INNER")) {
                expectWord("JOIN");
                join = "JOIN";
            } else if (acceptWord("CROSS")) {
                expectWord("JOIN");
                join = "CROSS JOIN";
            } else if (isWord("LEFT") || isWord("RIGHT") || isWord("FULL")) {
                join = peek().text + " JOIN";
                ++pos_;
                acceptWord("OUTER");
                expectWord("JOIN");
            } else {
                return;
            }
            TableRef ref = tableRef(join);
            if (join != "CROSS JOIN") {
                if (acceptWord("ON")) {
                    ref.on = expr();
                } else if (acceptWord("USING")) {
                    expectSymbol("(");
                    do
                        ref.usingColumns.push_back(ident());
                    while (acceptSymbol(","));
                    expectSymbol(")");
                } else {
                    unexpected("ON or USING");
                }
            }
            from.push_back(std::move(ref));
        }
    }

    // A parenthesis must open a subquery. A second one is let through because the query may start
    // with a parenthesised branch, as in ((SELECT ...) UNION SELECT ...).
    TableRef tableRef(std::string join) {
        TableRef ref;
        ref.join = std::move(join);
        if (acceptSymbol("(")) {
            if (!startsQuery() && !isSymbol("("))
                unexpected("SELECT");
            ref.derived = query();
            expectSymbol(")");
        } else {
            ref.table = path();
        }
        ref.alias = tableAlias();
        return ref;
    }

    // Serves both a query's ORDER BY and a window's. Without a NULLS clause the item keeps its
    // initial setting, and NULLS must be followed by FIRST or LAST.
    std::vector<OrderItem> orderItems() {
        std::vector<OrderItem> items;
        do {
            OrderItem item;
            item.expr = expr();
            if (acceptWord("DESC"))
                item.descending = true;
            else
                acceptWord("ASC");
            if (acceptWord("NULLS")) {
                if (acceptWord("FIRST"))
                    item.nulls = OrderItem::Nulls::First;
                else if (acceptWord("LAST"))
                    item.nulls = OrderItem::Nulls::Last;
                else
                    unexpected("FIRST or LAST");
            }
            items.push_back(std::move(item));
        } while (acceptSymbol(","));
        return items;
    }

    // ---- expressions, loosest binding first ----

    ExprPtr expr() {
        Nesting nesting(depth_);
        return disjunction();
    }

    // AND and OR chains: one node holding all the operands.
    ExprPtr logical(std::string_view word, ExprKind kind, ExprPtr (Parser::*next)()) {
        // One operand comes back bare, so a node made here has at least two. a OR b AND c becomes
        // an Or of a and an And of b and c, because next reads the tighter level first.
        ExprPtr first = (this->*next)();
        if (!isWord(word))
            return first;
        auto node = std::make_unique<Expr>(kind);
        node->args.push_back(std::move(first));
        while (acceptWord(word))
            node->args.push_back((this->*next)());
        return node;
    }

    ExprPtr disjunction() { return logical("OR", ExprKind::Or, &Parser::conjunction); }
    ExprPtr conjunction() { return logical("AND", ExprKind::And, &Parser::negation); }

    // Takes a whole predicate as its operand, so NOT a = b negates the comparison. The recursion
    // lets NOT NOT a = b parse.
    ExprPtr negation() {
        if (!acceptWord("NOT"))
            return predicate();
        Nesting nesting(depth_);
        auto node = std::make_unique<Expr>(ExprKind::Not);
        node->args.push_back(negation());
        return node;
    }

    // Reads at most one predicate: after a = b a further = is left for the caller to reject.
    // Operands come from additive(), which stops before AND and OR.
    ExprPtr predicate() {
        ExprPtr lhs = additive();
        const Token& t = peek();
        if (t.kind == TokenKind::Symbol &&
            std::find(kComparisons.begin(), kComparisons.end(), t.text) != kComparisons.end()) {
            ++pos_;
            auto node = std::make_unique<Expr>(ExprKind::Compare);
            node->text = t.text;
            for (const char* w : {"ANY", "SOME", "ALL"}) {
                if (isWord(w))
                    throw TranslationError("unsupported construct: comparison with " +
                                           std::string(w));
            }
            node->args.push_back(std::move(lhs));
            node->args.push_back(additive());
            return node;
        }
        // NOT is taken only when the word after it fits. Otherwise it stays unread, and the error
        // points at NOT.
        const bool negated =
            isWord("NOT") && (isWord("IN", 1) || isWord("LIKE", 1) || isWord("BETWEEN", 1));
        if (negated)
            ++pos_;
        if (acceptWord("IN")) {
            expectSymbol("(");
            std::unique_ptr<Expr> node;
            // InQuery keeps the left side as its sole argument, with the query apart; InList puts
            // it at args[0] and the values after it. x IN (1, 2) has three arguments.
            if (startsQuery()) {
                node = std::make_unique<Expr>(ExprKind::InQuery);
                node->query = query();
                node->args.push_back(std::move(lhs));
            } else {
                node = std::make_unique<Expr>(ExprKind::InList);
                node->args.push_back(std::move(lhs));
                do
                    node->args.push_back(expr());
                while (acceptSymbol(","));
            }
            expectSymbol(")");
            node->negated = negated;
            return node;
        }
        if (acceptWord("LIKE")) {
            auto node = std::make_unique<Expr>(ExprKind::Like);
            node->negated = negated;
            node->args.push_back(std::move(lhs));
            node->args.push_back(additive());
            if (acceptWord("ESCAPE"))
                node->args.push_back(additive());
            return node;
        }
        if (acceptWord("BETWEEN")) {
            auto node = std::make_unique<Expr>(ExprKind::Between);
            node->negated = negated;
            node->args.push_back(std::move(lhs));
            // The bounds use additive() because expr() would swallow the AND that separates them.
            // In x BETWEEN 1 AND 5 AND y = 2 the first AND is taken here and the second goes to
            // conjunction().
            node->args.push_back(additive());
            expectWord("AND");
            node->args.push_back(additive());
            return node;
        }
        if (acceptWord("IS")) {
            auto node = std::make_unique<Expr>(ExprKind::IsNull);
            node->negated = acceptWord("NOT");
            expectWord("NULL");
            node->args.push_back(std::move(lhs));
            return node;
        }
        return lhs;
    }

    // A chain of operators of one level; `next` parses the operands.
    template <typename Next>
    ExprPtr chain(std::initializer_list<std::string_view> operators, Next next) {
        // Operands and operators are kept flat in written order, with ops[i] between args[i] and
        // args[i + 1]. a - b + c gives three args and the ops - and +. A single operand gets no
        // node.
        ExprPtr first = (this->*next)();
        auto isOperator = [&] {
            const Token& t = peek();
            return t.kind == TokenKind::Symbol &&
                   std::find(operators.begin(), operators.end(), t.text) != operators.end();
        };
        if (!isOperator())
            return first;
        auto node = std::make_unique<Expr>(ExprKind::Chain);
        node->args.push_back(std::move(first));
        while (isOperator()) {
            node->ops.push_back(peek().text);
            ++pos_;
            node->args.push_back((this->*next)());
        }
        return node;
    }

    // The server gives || the precedence of binary + and -.
    ExprPtr additive() { return chain({"+", "-", "||"}, &Parser::multiplicative); }
    ExprPtr multiplicative() { return chain({"*", "/"}, &Parser::unary); }

    // Negate stands for either sign, and text tells which. A sign binds tighter than * and /, so
    // -a * b is a product whose first operand is -a.
    ExprPtr unary() {
        if (!isSymbol("-") && !isSymbol("+"))
            return primary();
        Nesting nesting(depth_);
        auto node = std::make_unique<Expr>(ExprKind::Negate);
        node->text = peek().text;
        ++pos_;
        node->args.push_back(unary());
        return node;
    }

    ExprPtr primary() {
        const Token& t = peek();
        switch (t.kind) {
        case TokenKind::Number:
        case TokenKind::String:
        case TokenKind::Param: {
            auto node = std::make_unique<Expr>(t.kind == TokenKind::Number   ? ExprKind::Number
                                               : t.kind == TokenKind::String ? ExprKind::String
                                                                             : ExprKind::Param);
            node->text = t.text;
            ++pos_;
            return node;
        }
        case TokenKind::Symbol:
            if (acceptSymbol("("))
                return parenthesized();
            unexpected();
        case TokenKind::QuotedIdent:
            return nameOrCall();
        case TokenKind::Word:
            // NULL, CASE and EXISTS are reserved, so they have to be tried before the
            // reserved-word test further down.
            if (acceptWord("NULL"))
                return std::make_unique<Expr>(ExprKind::Null);
            if (acceptWord("CASE"))
                return caseExpr();
            if (acceptWord("EXISTS")) {
                expectSymbol("(");
                auto node = std::make_unique<Expr>(ExprKind::Exists);
                node->query = query();
                expectSymbol(")");
                return node;
            }
            // ROWNUM and LEVEL are not in kReserved, so they are named explicitly; otherwise they
            // would pass as columns. After a dot, as in t.level, they are still allowed.
            if (reservedHere() || t.text == "ROWNUM" || t.text == "LEVEL")
                unexpected();
            return nameOrCall();
        case TokenKind::End:
            break;
        }
        unexpected();
    }

    // After "(": a scalar subquery, a parenthesised expression or a tuple.
    ExprPtr parenthesized() {
        if (startsQuery()) {
            auto node = std::make_unique<Expr>(ExprKind::Subquery);
            node->query = query();
            expectSymbol(")");
            return node;
        }
        ExprPtr inner = expr();
        // A single expression keeps its parentheses as a node, which the outer-join rewrite opens
        // when it directly holds an AND. A comma in place of the closing parenthesis makes a
        // tuple, as in (a, b) IN (...).
        if (acceptSymbol(")")) {
            auto node = std::make_unique<Expr>(ExprKind::Paren);
            node->args.push_back(std::move(inner));
            return node;
        }
        auto node = std::make_unique<Expr>(ExprKind::Tuple);
        node->args.push_back(std::move(inner));
        while (acceptSymbol(","))
            node->args.push_back(expr());
        expectSymbol(")");
        return node;
    }

    // args holds the operand if hasOperand is set, then condition and result in pairs, then the
    // default if hasElse is set. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b'. At
    // least one WHEN is required.
    ExprPtr caseExpr() {
        auto node = std::make_unique<Expr>(ExprKind::Case);
        if (!isWord("WHEN")) {
            node->hasOperand = true;
            node->args.push_back(expr());
        }
        if (!isWord("WHEN"))
            unexpected("WHEN");
        while (acceptWord("WHEN")) {
            node->args.push_back(expr());
            expectWord("THEN");
            node->args.push_back(expr());
        }
        if (acceptWord("ELSE")) {
            node->hasElse = true;
            node->args.push_back(expr());
        }
        expectWord("END");
        return node;
    }

    // Reads the dotted path first, since what follows it decides the node: .* makes a Star, (+) a
    // marked Name, another opening parenthesis a Call, and anything else a plain Name.
    ExprPtr nameOrCall() {
        Path p;
        p.push_back(ident());
        while (isSymbol(".")) {
            ++pos_;
            if (acceptSymbol("*")) {
                auto star = std::make_unique<Expr>(ExprKind::Star);
                star->path = std::move(p);
                return star;
            }
            p.push_back(qualifiedPart());
        }
        // Has to come before the call test: b.id(+) would otherwise be read as a call whose
        // argument is a plus sign with no operand.
        if (isSymbol("(") && isSymbol("+", 1) && isSymbol(")", 2)) {
            pos_ += 3;
            auto node = std::make_unique<Expr>(ExprKind::Name);
            node->path = std::move(p);
            node->outerJoin = true;
            return node;
        }
        if (!acceptSymbol("(")) {
            auto node = std::make_unique<Expr>(ExprKind::Name);
            node->path = std::move(p);
            return node;
        }
        auto call = std::make_unique<Expr>(ExprKind::Call);
        call->path = std::move(p);
        if (!acceptSymbol(")")) {
            if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
                call->distinct = true;
            else
                acceptWord("ALL");
            // Matches the star of COUNT(*) together with its closing parenthesis. Other arguments
            // go through expr(), which has no rule for a bare star.
            if (isSymbol("*") && isSymbol(")", 1)) {
                ++pos_;
                call->args.push_back(std::make_unique<Expr>(ExprKind::Star));
            } else {
                do
                    call->args.push_back(expr());
                while (acceptSymbol(","));
            }
            // Functions such as EXTRACT(YEAR FROM d) put a keyword between their arguments. YEAR
            // parses as a plain name, and the stop at FROM gives the form away.
            if (isWord("FROM"))
                throw TranslationError("unsupported construct: FROM inside a function call");
            if (isWord("AS"))
                throw TranslationError("unsupported construct: CAST");
            expectSymbol(")");
        }
        if (acceptWord("OVER"))
            call->over = window();
        return call;
    }

    std::unique_ptr<Window> window() {
        auto w = std::make_unique<Window>();
        expectSymbol("(");
        if (acceptWord("PARTITION")) {
            expectWord("BY");
            do
                w->partitionBy.push_back(expr());
            while (acceptSymbol(","));
        }
        if (acceptWord("ORDER")) {
            expectWord("BY");
            w->orderBy = orderItems();
        }
        // The frame is kept as loose words and numbers up to the closing parenthesis, without
        // checking their order. ROWS BETWEEN 1 PRECEDING AND CURRENT ROW gives seven entries. A
        // parameter or another symbol is refused, and so is the End token, which stops the loop on
        // cut-off input.
        if (isWord("ROWS") || isWord("RANGE")) {
            while (!isSymbol(")")) {
                const Token& t = peek();
                if (t.kind != TokenKind::Word && t.kind != TokenKind::Number)
                    unexpected(")");
                w->frame.push_back(t.text);
                ++pos_;
            }
        }
        expectSymbol(")");
        return w;
    }

    // Held by reference, so the list must outlive the parser.
    const std::vector<Token>& tokens_;
    std::vector<bool> reserved_; // per token: a reserved word
    std::size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

// Checks the balance before parsing, so that a missing parenthesis is reported as such and not as
// an odd token further on. The count covers symbol tokens alone, so parentheses inside string
// literals do not matter.
Statement parseStatement(const std::vector<Token>& tokens) {
    int depth = 0;
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Symbol)
            continue;
        // The first closing parenthesis without a partner ends the count at -1, so )( is refused
        // although its total would be 0.
        if (t.text == "(")
            ++depth;
        else if (t.text == ")" && --depth < 0)
            break;
    }
    if (depth != 0)
        throw TranslationError("unbalanced parentheses");
    return Parser(tokens).statement();
}

} // namespace r10::db::oracle
