/*
 * Turns a column, a case mode, an operator and the typed text into a WHERE line and the value to
 * bind to it. searchCondition() quotes the column and folds the case, then comparisonFor() trims
 * the text and adds the wildcards. The typed text goes only into the value, and an operator
 * reaches the SQL only if it is in the fixed list.
 */
#include "lookup/SearchCondition.h"

#include <stdexcept>

namespace r10::lookup {

namespace {

QString parameterReference() {
    return QLatin1Char(':') + QLatin1String(kSearchParameter);
}

} // namespace

// comparisonFor() compares the three words literally. A word changed only here would miss its LIKE
// branch and be written into the SQL as an operator.
const QStringList& searchOperators() {
    static const QStringList operators = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return operators;
}

Comparison comparisonFor(const QString& operador, const QString& valor) {
    const QString value = valor.trimmed();
    const QString like = QStringLiteral("LIKE ") + parameterReference();
    const QChar any = u'%';
    if (operador == QLatin1String("Iniciado"))
        return {like, value + any};
    if (operador == QLatin1String("Finalizado"))
        return {like, any + value};
    if (operador == QLatin1String("Contendo"))
        return {like, any + value + any};
    // The words are in this list too, so their branches must come first. Here ">=" with " 10 "
    // gives ">=" before the parameter and the value "10".
    if (searchOperators().indexOf(operador) >= 0)
        return {operador + u' ' + parameterReference(), value};
    // The operator list is fixed; an unknown entry means no operator is chosen, and a condition
    // without a comparison would only fail later in the database with a less helpful message.
    throw std::invalid_argument("Selecione um operador de pesquisa.");
}

// Doubling embedded quotes keeps the name a single identifier: A"B becomes "A""B".
QString quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

SearchCondition searchCondition(const QString& column, CaseMode mode, const QString& operador,
                                const QString& text) {
    QString expression = quotedName(column);
    QString value = text;
    // Column and value are folded alike, otherwise they could not match. For NAME, Maiusculas,
    // Iniciado and "jo ", the line compares Upper("NAME") using LIKE and the value is "JO%".
    switch (mode) {
    case CaseMode::Maiusculas:
        expression = QStringLiteral("Upper(%1)").arg(expression);
        value = value.toUpper();
        break;
    case CaseMode::Minusculas:
        expression = QStringLiteral("Lower(%1)").arg(expression);
        value = value.toLower();
        break;
    case CaseMode::Identico:
        break;
    }
    const Comparison comparison = comparisonFor(operador, value);
    return {QStringLiteral("WHERE ") + expression + u' ' + comparison.sql, comparison.value};
}

} // namespace r10::lookup
