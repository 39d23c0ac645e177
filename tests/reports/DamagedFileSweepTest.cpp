// One changed byte anywhere in a demo plant file: the report is refused with the block-corruption
// error or is exactly the report of the intact file, never a different one. The sweep flips bytes
// at a few places of every page (the page's header, its middle, the last byte of its content and
// its checksum) and in the file header's fields, one run each.

#include "reportengine/PageModel.h"
#include "reports/PhRegisterReport.h"
#include "support/DemoSession.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace r10::reports::test {
namespace {

using r10::test::kDemoCredentials;

// What a run printed (every text of every page, with the page number) or the error it stopped
// with.
struct RunResult {
    QStringList texts;
    QString error;
};

// The report of line 1 of company 1 on the demo day, as `r10 report` makes it from the file at
// `path`: logon and session set-up, the company's print-date setting, the data and the pages.
RunResult runReport(const QString& path) {
    RunResult result;
    session::DataModule library(db::createDriver(), db::createDriver());
    session::setDataModule(&library);
    try {
        session::connectWith(library, {path, QString::fromStdString(kDemoCredentials.user),
                                       QString::fromStdString(kDemoCredentials.password),
                                       QStringLiteral("1")});
        PhRegisterReport report(library.mainConnection());
        report.loadPrintDateSetting(1);
        // The setting counts as printed; the date itself is the clock's, not the file's.
        result.texts << QStringLiteral("print date shown: %1").arg(report.printDateShown);
        report.printDateShown = false;
        PhRegisterRequest request;
        request.productionLine = 1;
        request.lineCompany = 1;
        request.slaughterDate = QDate(2026, 12, 14);
        if (report.prepare(request)) {
            const reportengine::PageModel model = report.generatePages();
            for (const auto& found : model.texts())
                result.texts << QStringLiteral("%1: %2").arg(found.page).arg(found.text);
        } else {
            result.texts << QStringLiteral("nothing found");
        }
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    session::setDataModule(nullptr);
    return result;
}

struct Flip {
    int page;   // from 1
    int offset; // in the page
};

// Where the sweep flips a byte (one at a time, the lowest and highest bits alternately): in page
// 1 the header's fields (magic, page size, versions, reserved bytes, change counter, page count,
// free list, schema cookie, encoding, application id); in every page the b-tree page header,
// the middle, the last byte before the checksum and the checksum's last byte.
std::vector<Flip> flips(int pages, int pageSize) {
    std::vector<Flip> result;
    for (int offset : {0, 16, 17, 18, 19, 20, 21, 24, 28, 31, 32, 36, 40, 44, 56, 60, 68, 71, 92})
        result.push_back({1, offset});
    for (int page = 1; page <= pages; ++page) {
        const int header = page == 1 ? 100 : 0;
        for (int offset :
             {header, header + 3, header + 5, pageSize / 2, pageSize - 9, pageSize - 1})
            result.push_back({page, offset});
    }
    return result;
}

TEST(DamagedFileSweep, EveryRunIsRefusedOrPrintsTheSameReport) {
    const r10::test::DemoDatabase database(60);
    const r10::test::RolePasswordEnv role(QByteArray::fromStdString(kDemoCredentials.rolePassword));
    QByteArray intact;
    {
        QFile file(database.path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        intact = file.readAll();
    }
    const int pageSize = (static_cast<unsigned char>(intact.at(16)) << 8) |
                         static_cast<unsigned char>(intact.at(17));
    ASSERT_GE(pageSize, 512);
    ASSERT_EQ(intact.size() % pageSize, 0);
    const int pages = static_cast<int>(intact.size() / pageSize);

    const RunResult expected = runReport(database.path());
    ASSERT_TRUE(expected.error.isEmpty()) << expected.error.toStdString();
    ASSERT_GT(expected.texts.size(), 100) << "the demo day's report has pages";

    const QString damaged = database.path() + QStringLiteral(".damaged");
    int refused = 0;
    int same = 0;
    QStringList different;
    const std::vector<Flip> sweep = flips(pages, pageSize);
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        const Flip& flip = sweep[i];
        QByteArray bytes = intact;
        const qsizetype at = qsizetype(flip.page - 1) * pageSize + flip.offset;
        bytes[at] = static_cast<char>(bytes[at] ^ (i % 2 ? 0x80 : 0x01));
        {
            QFile file(damaged);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        const RunResult run = runReport(damaged);
        const QString where = QStringLiteral("page %1 byte %2: ").arg(flip.page).arg(flip.offset);
        if (!run.error.isEmpty()) {
            if (run.error.startsWith(QLatin1String("ORA-01578: ORACLE data block corrupted")))
                ++refused;
            else
                different << where + run.error;
        } else if (run.texts == expected.texts) {
            ++same;
        } else {
            different << where + QStringLiteral("printed a different report");
        }
        QFile::remove(damaged);
    }
    EXPECT_TRUE(different.isEmpty()) << different.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(refused + same + different.size(), static_cast<int>(sweep.size()));
    // Nearly every page is read by the logon's structure check or the report: a sweep where most
    // runs print the report would not have reached the pages.
    EXPECT_GT(refused, static_cast<int>(sweep.size()) * 9 / 10);
    std::printf("%d pages, %d runs: %d refused, %d printed the same report\n", pages,
                static_cast<int>(sweep.size()), refused, same);
}

} // namespace
} // namespace r10::reports::test
