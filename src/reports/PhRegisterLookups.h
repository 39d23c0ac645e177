#pragma once

// The statements of the request window's three lookups, as the multi-selection lookup dialog
// runs them. The dialog takes a statement, not parameters, so the line's company code and the
// slaughter date are written into the text: the company as the number's text, the dates as
// "dd/mm/yyyy" literals (the form the session reads as a date), any quote inside doubled.

#include <QDate>
#include <QString>

namespace r10::reports {

// Destinations of type 'P' not yet in key 3 (the destination memo), by priority.
QString destinationLookupSql();

// Lots of `empresa`'s purchase orders dated `dataTexto` (the date box's text) not yet in key 4
// (the lot memo), by sequence, each with its cattle owner and farm.
QString lotLookupSql(const QString& empresa, const QString& dataTexto);

// Chambers of type 'C' not yet in key 1 (the chamber memo) with a storage address in a warehouse
// of `empresa` and an opening on `slaughterDate` (written in the module's short date format; a null
// date is day 0, 30/12/1899, on which nothing opens).
QString chamberLookupSql(const QString& empresa, QDate slaughterDate);

} // namespace r10::reports
