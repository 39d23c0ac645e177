// The register's spreadsheet read back by another program (openpyxl): the rows are the halves the
// report lists, value for value and typed; the summary's tables and the request follow; a failed
// export leaves the earlier file.

#include "LongChamberFixture.h"
#include "ReportFixture.h"
#include "WorkbookReadBack.h"

#include "reportengine/ReportError.h"
#include "reports/PhRegisterReport.h"
#include "reports/PhRegisterWorkbook.h"
#include "support/BuildMachineTool.h"

#include "db/DbError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace r10::reports::test {
namespace {

using namespace r10::test::workbook;

class Workbook : public ::testing::Test {
protected:
    FixturePlant plant;
    PhRegisterReport relatorio{plant.connection()};
    r10::test::TempDir dir;
};

// Chamber 1 (filter 101) and lot 7: the halves of carcasses 100 and 102 in openings 10 and 11, each
// row with its opening; numbers and dates as typed cells.
TEST_F(Workbook, TheFilteredRequestsHalvesWithTheirOpeningsInTypedCells) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    const QString path = dir.file("r10.xlsx");
    ASSERT_TRUE(relatorio.prepare(request(2, {"101"}, {"7"}, {})));
    writePhRegisterWorkbook(relatorio, path);
    const auto sheets = readBack(path);
    ASSERT_EQ(sheets.size(), std::size_t(kWorkbookSheets.size()));
    const Sheet& halves = sheets.at(kWorkbookSheets[0]);
    EXPECT_EQ(rowOf(halves, 1, 1, 3),
              (std::vector<Cell>{{"s", "Câmara"}, {"s", "Maturação"}, {"s", "Fechamento"}}));
    ASSERT_EQ(rowCount(halves), 5);
    const Cell chamber{"s", "01 - Resfriamento 01"};
    const Cell closed10{"d", "2026-12-14T14:35:00"}, opened10{"d", "2026-12-15T17:05:00"};
    const Cell closed11{"d", "2026-12-14T18:00:00"}, opened11{"d", "2026-12-16T12:00:00"};
    const Cell lot{"n", "7"};
    // Chamber, closing, opening; lot, sequence, side; pH.
    const std::vector<std::vector<Cell>> expected = {
        {chamber, closed10, opened10, lot, {"n", "1"}, {"s", "A"}, {"n", "5.6"}},
        {chamber, closed10, opened10, lot, {"n", "1"}, {"s", "B"}, {"n", "5.7"}},
        {chamber, closed11, opened11, lot, {"n", "3"}, {"s", "A"}, {"n", "5.5"}},
        {chamber, closed11, opened11, lot, {"n", "3"}, {"s", "B"}, {"n", "5.5"}},
    };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r + 2);
        std::vector<Cell> got = rowOf(halves, r + 2, 1, 1);
        for (const Cell& c : rowOf(halves, r + 2, 3, 7))
            got.push_back(c);
        got.push_back(rowOf(halves, r + 2, 10, 10)[0]);
        EXPECT_EQ(got, expected[std::size_t(r)]);
        EXPECT_EQ(rowOf(halves, r + 2, 9, 9)[0].kind, "s"); // SISBOV as text
    }

    const Sheet& request = sheets.at(kWorkbookSheets[4]);
    EXPECT_EQ(rowOf(request, 2, 1, 2),
              (std::vector<Cell>{{"s", "Data do Abate"}, {"d", "2026-12-14T00:00:00"}}));
    EXPECT_EQ(rowOf(request, 4, 1, 2), (std::vector<Cell>{{"s", "Lote"}, {"s", "7"}}));
    // The day's totals count the four halves listed.
    const Sheet& totals = sheets.at(kWorkbookSheets[1]);
    const int last = rowCount(totals);
    EXPECT_EQ(rowOf(totals, last, 1, 2), (std::vector<Cell>{{"s", "Total"}, {"n", "4"}}));
}

// A chamber of 200 halves over four pages: the sheet's pH values are the grid's, in its order.
TEST_F(Workbook, ListsTheHalvesThePagesList) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    plant.executeRaw(kLongChamberRows);
    ASSERT_TRUE(relatorio.prepare(request()));
    QStringList printed;
    static const QRegularExpression ph(QStringLiteral("^\\d,\\d\\d$"));
    for (const auto& found : relatorio.generatePages().texts())
        if (ph.match(found.text).hasMatch())
            printed << found.text;
    ASSERT_GT(printed.size(), kLongChamberHalves);

    const QString path = dir.file("r10.xlsx");
    ASSERT_TRUE(relatorio.prepare(request()));
    writePhRegisterWorkbook(relatorio, path);
    const Sheet halves = readBack(path).at(kWorkbookSheets[0]);
    QStringList listed;
    for (int r = 2; r <= rowCount(halves); ++r) {
        const Cell value = rowOf(halves, r, 10, 10)[0];
        ASSERT_EQ(value.kind, "n") << r;
        listed << QString::number(value.value.toDouble(), 'f', 2).replace(u'.', u',');
    }
    EXPECT_EQ(listed, printed);
}

// The earlier file stays whole when the run fails on the database or the folder cannot be
// written.
TEST_F(Workbook, AFailedExportLeavesTheEarlierFile) {
    const QString path = dir.file("r10.xlsx");
    ASSERT_TRUE(relatorio.prepare(request()));
    writePhRegisterWorkbook(relatorio, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    ASSERT_TRUE(earlier.startsWith("PK"));

    ASSERT_TRUE(relatorio.prepare(request()));
    plant.executeRaw("ALTER TABLE MOTIVO_DESCLASSIFICACAO RENAME TO MOTIVO_FORA");
    EXPECT_THROW(writePhRegisterWorkbook(relatorio, path), db::DbError);
    plant.executeRaw("ALTER TABLE MOTIVO_FORA RENAME TO MOTIVO_DESCLASSIFICACAO");

    ASSERT_TRUE(relatorio.prepare(request()));
    EXPECT_THROW(writePhRegisterWorkbook(relatorio, dir.file("missing/r10.xlsx")),
                 reportengine::ReportError);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"r10.xlsx"});
}

} // namespace
} // namespace r10::reports::test
