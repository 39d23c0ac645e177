#pragma once

// The module's own regional format settings, kept apart from the host's: the short date format
// and the user's decimal and thousands separators. The library fills them at load; every
// conversion between numbers or dates and text inside the module that names no format of its
// own uses them.

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace r10::session {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    // Day, month and year with the date separator between them.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    // The separators of `locale` with the short date format "dd/mm/yyyy".
    static FormatSettings fromLocale(const QLocale& locale);

    // Reads a decimal number as the user types it: optional blanks around, an optional sign,
    // digits with at most one decimal separator, an optional exponent. No thousands separators.
    // Returns nothing for anything else.
    std::optional<double> parseDecimal(const QString& text) const;

    // A date in the short date format ("15/12/2026").
    QString formatDate(QDate date) const;
};

// The module-wide settings. Not thread-safe: set at load, read on the UI thread.
FormatSettings& formatSettings();

} // namespace r10::session
