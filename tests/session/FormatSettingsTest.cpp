/*
 * Checks how FormatSettings writes dates and which separators it takes from a locale. Dates keep
 * the order day, month, year whatever the locale; only the separators for numbers follow it.
 */
#include "session/FormatSettings.h"

#include <gtest/gtest.h>

namespace r10::session {
namespace {

// Days and months are padded to two digits and the year to four, so year 987 gives 0987.
TEST(FormatSettings, FormatDateWritesDayMonthAndFourDigitYearWithTheSeparator) {
    const struct {
        QDate date;
        QChar separator;
        const char* text;
    } cases[] = {
        {QDate(2026, 12, 14), u'/', "14/12/2026"}, // two-digit months after the separator
        {QDate(2026, 1, 5), u'/', "05/01/2026"},   {QDate(1899, 12, 30), u'/', "30/12/1899"},
        {QDate(987, 11, 21), u'-', "21-11-0987"},  {QDate(2026, 10, 31), u'.', "31.10.2026"},
    };
    for (const auto& c : cases) {
        FormatSettings settings;
        settings.dateSeparator = c.separator;
        EXPECT_EQ(settings.formatDate(c.date).toStdString(), c.text);
    }
    // An invalid date gives empty text, not zeros or an error.
    EXPECT_TRUE(FormatSettings().formatDate(QDate()).isEmpty());
}

// The C locale itself has a decimal point, so the comma expected for it shows that fromLocale
// replaces its separators, while en_US keeps its own.
TEST(FormatSettings, AProcessWithoutRegionalSettingsTakesThePlantsConventions) {
    const struct {
        QLocale locale;
        QChar decimal;
        QChar thousands;
    } cases[] = {
        {QLocale::c(), u',', u'.'}, // C, POSIX and C.UTF-8 are all this locale
        {QLocale(QStringLiteral("pt_BR")), u',', u'.'},
        {QLocale(QStringLiteral("en_US")), u'.', u','}, // a chosen locale wins
        {QLocale(QStringLiteral("de_DE")), u',', u'.'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const FormatSettings settings = FormatSettings::fromLocale(c.locale);
        EXPECT_EQ(settings.decimalSeparator, c.decimal);
        EXPECT_EQ(settings.thousandSeparator, c.thousands);
        // The slash is expected for de_DE too, although that locale writes dates with dots.
        EXPECT_EQ(settings.formatDate(QDate(2026, 12, 14)), QStringLiteral("14/12/2026"));
    }
}

} // namespace
} // namespace r10::session
