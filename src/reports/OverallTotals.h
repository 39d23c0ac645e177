#pragma once

// The day's totals of a report run, summed from the chamber totals of its openings.
//
// Both count the same halves: the chamber totals give, for every opening of the run and every
// conformity text (STATUS), the halves counted (QUANTIDADE), "Número de Carcaças Aprovadas:" in
// SITUACAO when every one of them passed and "Número de Carcaças Reprovadas:" otherwise, and the
// opening's total (QTDE_TOTAL). The day's totals are, per text, the sum of its counts, "Aprovadas"
// only when every opening's count for that text was, and the sum of all counts as the total:
// what the statement over all the halves of the run gives, without reading them again.

#include "reports/RowsByOpening.h"

namespace r10::reports {

// One row per STATUS, NULL first, the others in the byte order of their UTF-8 text (the order in
// which the database groups them); the chamber totals' fields (STATUS, SITUACAO, QUANTIDADE,
// QTDE_TOTAL, without the opening id). Counts keep the kind of value the chamber totals hold.
// Throws DbError when a row is not of that form.
db::ResultSet overallTotalsOf(const RowsByOpening& chamberTotals);

} // namespace r10::reports
