#pragma once

// The one-column search of the lookup dialogs: the operator list, the comparison each operator
// makes, and the search condition line added to the wrapped statement. The search value never
// enters the statement's text: it travels as the text parameter kSearchParameter.

#include <QString>
#include <QStringList>

namespace r10::lookup {

// How the search column and the value are compared: both upper-cased, both lower-cased, or
// exactly as they are.
enum class CaseMode { Maiusculas, Minusculas, Identico };

// Name of the bound parameter that carries the search value (written ":VALOR_PESQUISA").
inline constexpr char kSearchParameter[] = "VALOR_PESQUISA";

// The operator list, in the order the dialogs offer it: "Iniciado", "Finalizado", "Contendo",
// "=", "<", "<=", ">", ">=", "<>".
const QStringList& searchOperators();

// The comparison part of a search condition and the text bound to the parameter.
struct Comparison {
    QString sql;   // "LIKE :VALOR_PESQUISA", "<= :VALOR_PESQUISA", ...
    QString value; // the search value trimmed of blanks, with the operator's % added
};

// The comparison for `operador` (an entry of searchOperators()) against `valor`. The value is
// trimmed of leading and trailing blanks; % and _ typed by the user keep their meaning under
// LIKE. Throws std::invalid_argument for an operator that is not in the list (no operator
// chosen).
Comparison comparisonFor(const QString& operador, const QString& valor);

// `name` as a quoted identifier: in double quotes, a double quote inside doubled.
QString quotedName(const QString& name);

// A search condition line and the value to bind to kSearchParameter.
struct SearchCondition {
    QString line;  // WHERE Upper("Destino") LIKE :VALOR_PESQUISA
    QString value; // the value to bind
};

// The condition on `column` (a field name as the server returns it) for the search text `text`
// and `operador`: the column wrapped in Upper or Lower and the text upper- or lower-cased
// according to `mode`, both left as they are for CaseMode::Identico.
SearchCondition searchCondition(const QString& column, CaseMode mode, const QString& operador,
                                const QString& text);

} // namespace r10::lookup
