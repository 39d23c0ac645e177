#pragma once

// How the lookup dialogs write a database value as text, in the grid and in the keys they
// return: text as stored; whole numbers plain ("1234"); other numbers plain with the module's
// decimal separator and no digit grouping ("5,75"); date-times as "dd/mm/yyyy", with
// " hh:mm:ss" when there is a time of day; Booleans "True"/"False"; null as empty text.
// Throws DbError for binary content.

#include "db/Value.h"

#include <QString>

namespace r10::lookup {

QString valueText(const db::Value& value);

} // namespace r10::lookup
