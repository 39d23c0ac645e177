#pragma once

// The pH register as a spreadsheet: the half carcasses the report lists, one row each with its
// opening, the summary's tables and the request, in typed cells (numbers as numbers, dates as
// dates). The rows are taken from the report's own run, as its grid lays them out, so the sheet
// lists exactly what the pages list.

#include <QString>
#include <QStringList>

namespace r10::reports {

class PhRegisterReport;

// The sheets' names, in the order of the workbook.
inline const QStringList kWorkbookSheets = {
    QStringLiteral("Meias Carcaças"), QStringLiteral("Total Geral"), QStringLiteral("Legenda"),
    QStringLiteral("Motivo Desclassificações"), QStringLiteral("Solicitação")};

// Runs the prepared `report` (its pages are laid out and dropped) and writes its workbook to
// `path`, which it replaces only once the file is complete: a failed run or write leaves the
// earlier file as it was. Throws ReportError for a file that cannot be written and whatever the
// run throws (DbError...).
void writePhRegisterWorkbook(PhRegisterReport& report, const QString& path);

// Whether `path` names a spreadsheet (".xlsx", in any case) rather than a PDF.
bool isWorkbookFileName(const QString& path);

} // namespace r10::reports
