/*
 * Checks the number separators and the short date format, both the built-in defaults and those
 * taken from a locale. The locale supplies the separators, while the order of day, month and year
 * stays fixed.
 */
#include "framework/FormatSettings.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

TEST(FormatSettingsTest, DefaultsAreTheBrazilianConventions) {
    const FormatSettings settings;
    EXPECT_EQ(settings.decimalSeparator, u',');
    EXPECT_EQ(settings.thousandSeparator, u'.');
    EXPECT_EQ(settings.FormatShortDate(QDate(2024, 3, 5)), "05/03/2024");
}

// The slash in the format stands for the date separator, so the German row writes 05.03.2024 from
// "dd/mm/yyyy". The United States row keeps the day first in spite of that country's custom.
TEST(FormatSettingsTest, SeparatorsComeFromTheLocaleAndTheDateFormatStaysTheModules) {
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        QChar decimal, thousands, date;
        const char* written;
    };
    const Case cases[] = {
        {QLocale::Portuguese, QLocale::Brazil, u',', u'.', u'/', "05/03/2024"},
        {QLocale::English, QLocale::UnitedStates, u'.', u',', u'/', "05/03/2024"},
        {QLocale::German, QLocale::Germany, u',', u'.', u'.', "05.03.2024"},
    };
    for (const Case& c : cases) {
        const FormatSettings settings =
            FormatSettings::FromLocale(QLocale(c.language, c.territory));
        SCOPED_TRACE(QLocale(c.language, c.territory).name().toStdString());
        EXPECT_EQ(settings.decimalSeparator, c.decimal);
        EXPECT_EQ(settings.thousandSeparator, c.thousands);
        EXPECT_EQ(settings.dateSeparator, c.date);
        EXPECT_EQ(settings.shortDateFormat, "dd/mm/yyyy");
        EXPECT_EQ(settings.FormatShortDate(QDate(2024, 3, 5)), c.written);
    }
}

// Single letters drop the leading zero and "yy" keeps two digits: 7 January 2009 becomes "7/1/09".
// Lower-case "m" is the month here, unlike in Qt's own formats, and a null date gives empty text.
TEST(FormatSettingsTest, ShortDateTokens) {
    FormatSettings settings;
    settings.shortDateFormat = "d/m/yy";
    EXPECT_EQ(settings.FormatShortDate(QDate(2009, 1, 7)), "7/1/09");
    settings.shortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(settings.FormatShortDate(QDate(2024, 12, 31)), "2024-12-31");
    EXPECT_EQ(settings.FormatShortDate(QDate()), "");
}

} // namespace
} // namespace r10::framework
