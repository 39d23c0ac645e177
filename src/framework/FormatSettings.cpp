/*
 * Takes the separators from a locale and writes dates by walking a format string run by run.
 * ModuleFormatSettings() hands out one shared object by reference, so a change made through it is
 * seen by later callers.
 */
#include "framework/FormatSettings.h"

#include <QDate>
#include <QLocale>

namespace r10::framework {

namespace {

// A locale's date separator is the first character of its short date format that is neither
// a letter nor a blank (the '/' of "dd/MM/yyyy", the '.' of "dd.MM.yyyy").
QChar dateSeparatorOf(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        // The apostrophe quotes literal text in a Qt date format, so it is no separator.
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    }
    return u'/';
}

QString padded(int number, int width) {
    return QString::number(number).rightJustified(width, u'0');
}

} // namespace

FormatSettings FormatSettings::FromLocale(const QLocale& locale) {
    FormatSettings settings;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A separator that is empty or longer than one QChar does not fit the field, which then keeps
    // its default.
    if (decimal.size() == 1)
        settings.decimalSeparator = decimal.front();
    if (group.size() == 1)
        settings.thousandSeparator = group.front();
    settings.dateSeparator = dateSeparatorOf(locale);
    return settings;
}

QString FormatSettings::FormatShortDate(const QDate& date) const {
    if (!date.isValid())
        return {};
    QString out;
    qsizetype i = 0;
    while (i < shortDateFormat.size()) {
        const QChar c = shortDateFormat.at(i).toLower();
        // Equal letters form one token, whatever their case: "dd/mm/yyyy" splits into dd, /, mm, /
        // and yyyy, and 5 March 2024 comes out as 05/03/2024 with '/' as separator.
        qsizetype run = 1;
        while (i + run < shortDateFormat.size() && shortDateFormat.at(i + run).toLower() == c)
            ++run;
        if (c == u'd') {
            out += run >= 2 ? padded(date.day(), 2) : QString::number(date.day());
        } else if (c == u'm') {
            out += run >= 2 ? padded(date.month(), 2) : QString::number(date.month());
        } else if (c == u'y') {
            // For 2024, "yy" gives 24 and three or more letters give 2024.
            out += run >= 3 ? padded(date.year(), 4) : padded(date.year() % 100, 2);
        } else if (c == u'/') {
            out += QString(run, dateSeparator);
        } else {
            out += shortDateFormat.mid(i, run);
        }
        i += run;
    }
    return out;
}

FormatSettings& ModuleFormatSettings() {
    static FormatSettings settings;
    return settings;
}

} // namespace r10::framework
