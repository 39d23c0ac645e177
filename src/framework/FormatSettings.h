#pragma once

// The module's own regional settings: how numbers and dates are written and read inside the
// module, kept apart from the host's. The library fills them at load from the user's locale;
// until then they hold the Brazilian defaults the plants run with.

#include <QChar>
#include <QString>

class QDate;
class QLocale;

namespace r10::framework {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    // Separator that stands for every '/' of shortDateFormat.
    QChar dateSeparator = u'/';
    // Tokens: d, dd (day), m, mm (month), yy, yyyy (year); '/' is the date separator; anything
    // else is copied as it stands.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    // Separators from `locale`; the short date format stays the module's own "dd/mm/yyyy".
    static FormatSettings FromLocale(const QLocale& locale);

    // `date` written in shortDateFormat (empty for an invalid date).
    QString FormatShortDate(const QDate& date) const;
};

// The settings every conversion inside the module reads. User-interface thread only.
FormatSettings& ModuleFormatSettings();

} // namespace r10::framework
