/*
 * Checks the SQL text that the lookup builders return, without running it on a database. Fragments
 * are compared with their exact runs of spaces, so even a change of spacing in a statement fails
 * here.
 */
#include "reports/PhRegisterLookups.h"

#include <gtest/gtest.h>

namespace r10::reports {
namespace {

// The pieces the window writes into the lookups' text: the company, the dates and their quotes.
TEST(RegistroPHLookups, CompanyAndDatesAreWrittenIntoTheStatementsAsTheSessionReadsThem) {
    const QString lote = lotLookupSql(QStringLiteral("12"), QStringLiteral("14/12/2026"));
    EXPECT_TRUE(
        lote.contains("o.codigo_empresa = 12   and l.data =  '14/12/2026'   and not exists"))
        << lote.toStdString();
    EXPECT_TRUE(lote.endsWith("c.numero = l.sequencia)  order by l.sequencia "));

    // Each quote in the date text is doubled, which keeps the whole input inside one SQL literal.
    const QString citado = lotLookupSql(QStringLiteral("1"), QStringLiteral("1'2' or 1=1 --"));
    EXPECT_TRUE(citado.contains("l.data =  '1''2'' or 1=1 --'   and")) << citado.toStdString();

    // Dates are written day first and zero-padded. A null QDate still yields a complete quoted
    // date, 30/12/1899, rather than an empty literal.
    const struct {
        QDate date;
        const char* text;
    } chambers[] = {{QDate(2026, 1, 5), "'05/01/2026'"}, {QDate(), "'30/12/1899'"}};
    for (const auto& c : chambers) {
        const QString camara = chamberLookupSql(QStringLiteral("3"), c.date);
        EXPECT_TRUE(camara.contains(QStringLiteral("AND A.CODIGO_EMPRESA = 3                  AND "
                                                   "E.ID_CAMARA = C.ID_CAMARA)")));
        EXPECT_TRUE(camara.contains(QStringLiteral("AND H.DATA_ABATE  =  ") + c.text +
                                    QStringLiteral(") ORDER BY C.CODIGO_CAMARA ASC   ")))
            << camara.toStdString();
    }
    EXPECT_TRUE(destinationLookupSql().startsWith("select 0 SEL"));
}

} // namespace
} // namespace r10::reports
