/*
 * Moves the (+) conditions of a query block's WHERE into ON clauses and reorders its FROM list to
 * suit. The WHERE tree is cut into conjuncts, a scanner maps the columns of each to FROM
 * positions, and conjuncts with a marked column are collected per position together with the
 * tables they need. An ordering pass then places the plain tables first, and FROM and WHERE are
 * rebuilt from the pieces. Positions in the FROM list as it was written are the shared key
 * throughout.
 */
#include "db/oracle/OuterJoins.h"

#include "db/oracle/TranslationError.h"

#include <unordered_map>
#include <vector>

namespace r10::db::oracle {

namespace {

using namespace ast;

// The conditions are walked through their operands only: a subquery inside a condition is a
// block of its own, with its own (+) markers.
bool hasMarker(const Expr& e) {
    if (e.kind == ExprKind::Name && e.outerJoin)
        return true;
    for (const ExprPtr& a : e.args) {
        if (a && hasMarker(*a))
            return true;
    }
    return false;
}

// Run once a condition is bound for ON: the LEFT JOIN then says what the marks said.
void clearMarkers(Expr& e) {
    e.outerJoin = false;
    for (ExprPtr& a : e.args) {
        if (a)
            clearMarkers(*a);
    }
}

// The top-level conjuncts of a WHERE condition; a parenthesised AND counts as its parts.
void flatten(ExprPtr e, std::vector<ExprPtr>& out) {
    if (e->kind == ExprKind::Paren && e->args[0]->kind == ExprKind::And)
        e = std::move(e->args[0]);
    if (e->kind == ExprKind::And) {
        for (ExprPtr& a : e->args)
            flatten(std::move(a), out);
        return;
    }
    out.push_back(std::move(e));
}

// Callers pass at least one part. A single one comes back bare, so an And node made here has two
// or more operands.
ExprPtr conjoin(std::vector<ExprPtr> parts) {
    if (parts.size() == 1)
        return std::move(parts.front());
    auto node = std::make_unique<Expr>(ExprKind::And);
    node->args = std::move(parts);
    return node;
}

// entry is an index into the FROM list as it stood before reordering.
struct ColumnRef {
    std::size_t entry;
    bool outer;
};

// Maps the qualified columns of a condition to FROM positions. It holds the schema set by
// reference, so the set must outlive it, and it reuses one result buffer between scans.
class ConditionScanner {
public:
    ConditionScanner(const std::vector<std::string>& exposedNames,
                     const std::set<std::string>& schemas)
        : schemas_(schemas) {
        for (std::size_t i = 0; i < exposedNames.size(); ++i)
            entries_.emplace(exposedNames[i], i); // the first entry of a name wins
    }

    // The FROM entries that `condition` references, each with whether it carries (+).
    std::vector<ColumnRef> scan(const Expr& condition) {
        refs_.clear();
        walk(condition, false);
        return refs_;
    }

private:
    // b.id gives b, and plant.b.id gives b when plant is unquoted and a known schema. An
    // unqualified column or another three-part path gives null, which walk() accepts unless the
    // column carries (+).
    const Ident* qualifier(const Path& p) const {
        if (p.size() == 2)
            return &p[0];
        if (p.size() == 3 && !p[0].quoted && schemas_.count(p[0].text))
            return &p[1];
        return nullptr;
    }

    // insideOr stays set for all that lies below an OR, however deep. Unmarked names that match no
    // FROM entry, such as columns of an enclosing block, are passed over.
    void walk(const Expr& e, bool insideOr) {
        if (e.kind == ExprKind::Name) {
            const Ident* q = qualifier(e.path);
            if (e.outerJoin && insideOr)
                throw TranslationError("unsupported construct: (+) inside OR");
            if (e.outerJoin && !q)
                throw TranslationError("unsupported construct: (+) on a column without its "
                                       "table alias");
            if (q) {
                if (auto it = entries_.find(q->text); it != entries_.end()) {
                    refs_.push_back({it->second, e.outerJoin});
                    return;
                }
            }
            if (e.outerJoin)
                throw TranslationError("unsupported construct: (+) on a table that is not in "
                                       "the FROM clause");
            return;
        }
        for (const ExprPtr& a : e.args) {
            if (a)
                walk(*a, insideOr || e.kind == ExprKind::Or);
        }
    }

    std::unordered_map<std::string, std::size_t> entries_;
    const std::set<std::string>& schemas_;
    std::vector<ColumnRef> refs_;
};

// Outer-joined tables after the plain ones, each after the tables its conditions use, in FROM
// order where that leaves a choice.
std::vector<std::size_t> joinOrder(const std::vector<std::vector<ExprPtr>>& on,
                                   const std::vector<std::vector<std::size_t>>& dependsOn) {
    const std::size_t n = on.size();
    std::vector<bool> placed(n, false);
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; ++i) {
        if (on[i].empty()) {
            placed[i] = true;
            order.push_back(i);
        }
    }
    if (order.empty())
        throw TranslationError("unsupported construct: (+) on every table of the FROM clause");
    // Each pass places at least one table or throws, so the loop ends. With FROM c, b, a where b
    // depends on a and c on b, a is placed first, then b, then c in the second pass.
    while (order.size() < n) {
        bool progress = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            for (std::size_t j : dependsOn[i])
                ready = ready && placed[j];
            if (ready) {
                placed[i] = true;
                order.push_back(i);
                progress = true;
            }
        }
        if (!progress)
            throw TranslationError("unsupported construct: outer joins that depend on each "
                                   "other");
    }
    return order;
}

} // namespace

void rewriteOuterJoins(SelectBlock& block, const std::set<std::string>& schemas) {
    if (!block.where || !hasMarker(*block.where))
        return;
    const std::size_t n = block.from.size();
    std::vector<std::string> names(n);
    for (std::size_t i = 0; i < n; ++i) {
        const TableRef& t = block.from[i];
        if (!t.join.empty())
            throw TranslationError("unsupported construct: (+) together with JOIN syntax");
        if (t.alias)
            names[i] = t.alias->text;
        else if (!t.table.empty())
            names[i] = t.table.back().text;
    }

    std::vector<ExprPtr> conjuncts;
    flatten(std::move(block.where), conjuncts);
    std::vector<std::vector<ExprPtr>> on(n);
    std::vector<std::vector<std::size_t>> dependsOn(n);
    std::vector<ExprPtr> rest;
    ConditionScanner scanner(names, schemas);
    for (ExprPtr& condition : conjuncts) {
        const std::vector<ColumnRef> refs = scanner.scan(*condition);
        // n is past the last FROM position and stands for no marked table yet.
        std::size_t outer = n;
        for (const ColumnRef& r : refs) {
            if (!r.outer)
                continue;
            if (outer != n && outer != r.entry)
                throw TranslationError("unsupported construct: (+) on two tables in one "
                                       "condition");
            outer = r.entry;
        }
        if (outer == n) {
            rest.push_back(std::move(condition));
            continue;
        }
        for (const ColumnRef& r : refs) {
            // A table compared with itself, as in b.x(+) = b.y, must not wait for itself, or
            // joinOrder() could not place it.
            if (!r.outer && r.entry != outer)
                dependsOn[outer].push_back(r.entry);
        }
        clearMarkers(*condition);
        // A test such as b.state(+) = 1 goes to ON as well: left in WHERE it would drop the rows
        // that have no match in b.
        on[outer].push_back(std::move(condition));
    }

    std::vector<TableRef> from;
    from.reserve(n);
    for (std::size_t i : joinOrder(on, dependsOn)) {
        TableRef t = std::move(block.from[i]);
        if (!on[i].empty()) {
            t.join = "LEFT JOIN";
            t.on = conjoin(std::move(on[i]));
        }
        from.push_back(std::move(t));
    }
    block.from = std::move(from);
    block.where = rest.empty() ? nullptr : conjoin(std::move(rest));
}

} // namespace r10::db::oracle
