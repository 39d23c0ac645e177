/*
 * Turns one database value into text by kind; only non-integer numbers have their point replaced,
 * so 5.75 becomes "5,75" under a comma separator.
 */
#include "lookup/ValueText.h"

#include "session/FormatSettings.h"

namespace r10::lookup {

QString valueText(const db::Value& value) {
    if (value.isMissing())
        return {};
    if (value.kind() == db::ValueKind::DateTime)
        return db::formatDays(value.toDateTime());
    QString text = value.toString();
    if (value.isNumber() && !value.isInteger())
        text.replace(u'.', session::formatSettings().decimalSeparator);
    return text;
}

} // namespace r10::lookup
