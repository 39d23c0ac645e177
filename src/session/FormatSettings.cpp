#include "session/FormatSettings.h"

#include <cmath>

namespace r10::session {

FormatSettings FormatSettings::fromLocale(const QLocale& locale) {
    FormatSettings settings;
    // A process without regional settings (C, POSIX or none at all, as on a fresh machine) says
    // nothing about its user: the plant's Brazilian Portuguese conventions stand, the ones the
    // database writes its numbers in, so a page never mixes two decimal signs.
    if (locale.language() == QLocale::C)
        return settings;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (decimal.size() == 1)
        settings.decimalSeparator = decimal[0];
    if (group.size() == 1 && group[0] != settings.decimalSeparator)
        settings.thousandSeparator = group[0];
    else if (settings.decimalSeparator == u'.')
        settings.thousandSeparator = u',';
    return settings;
}

std::optional<double> FormatSettings::parseDecimal(const QString& text) const {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString plain;
    plain.reserve(trimmed.size());
    bool digits = false;
    bool separator = false;
    bool exponent = false;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            plain.append(c);
        } else if ((c == u'+' || c == u'-') && (i == 0 || (exponent && (plain.endsWith(u'e'))))) {
            plain.append(c);
        } else if (c == decimalSeparator && !separator && !exponent) {
            separator = true;
            plain.append(u'.');
        } else if ((c == u'e' || c == u'E') && digits && !exponent) {
            exponent = true;
            plain.append(u'e');
        } else {
            return std::nullopt;
        }
    }
    if (!digits || plain.endsWith(u'e') || plain.endsWith(u'+') || plain.endsWith(u'-'))
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString FormatSettings::formatDate(QDate date) const {
    if (!date.isValid())
        return {};
    // Built piece by piece: chained arg() would read a separator placeholder followed by the
    // month's digits ("%4" + "12") as placeholder 41.
    const auto digits = [](int value, int width) {
        return QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
    };
    return digits(date.day(), 2) + dateSeparator + digits(date.month(), 2) + dateSeparator +
           digits(date.year(), 4);
}

FormatSettings& formatSettings() {
    static FormatSettings settings;
    return settings;
}

} // namespace r10::session
