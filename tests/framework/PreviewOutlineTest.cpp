// The preview's outline panel: closed at first and toggled from the toolbar, filled while the
// pages are made, and a click on an entry turns to its page with its band at the top.

#include "framework/PreviewWindow.h"

#include "FrameworkTestSupport.h"
#include "SyntheticReport.h"

#include <QAction>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace r10::framework {
namespace {

using test::SyntheticReport;

constexpr int kPages = 30;
constexpr int kRowsPerOpening = 25; // an opening every 25 rows: 12 of them on 300 rows
constexpr int kOpenings = kPages * SyntheticReport::kRowsPerPage / kRowsPerOpening;

// The page (from 1) and height of row `row` (from 0) of the synthetic report.
int pageOfRow(int row) {
    return row / SyntheticReport::kRowsPerPage + 1;
}
double topOfRow(int row) {
    return (row % SyntheticReport::kRowsPerPage) *
           (SyntheticReport::kPaperHeightMm / SyntheticReport::kRowsPerPage);
}

class PreviewOutlineTest : public ::testing::Test {
protected:
    // A report marking "Câmara k" at every 25th row and "Total Geral" at its summary (on a page of
    // its own), its rows taking a millisecond each so the window works while the pages are made.
    void open() {
        source = std::make_unique<SyntheticReport>(kPages);
        reportengine::Report& report = source->report;
        source->report.band(reportengine::BandKind::Detail)->setOnBeforePrint([this](auto&) {
            if (row % kRowsPerOpening == 0)
                source->report.addOutlineEntry(
                    QStringLiteral("Câmara %1").arg(row / kRowsPerOpening + 1));
            ++row;
            QThread::msleep(1);
        });
        auto& summary =
            report.addBand(reportengine::BandKind::Summary, QStringLiteral("summary"), 20);
        summary.setNewPage(true);
        summary.setOnBeforePrint(
            [this](auto&) { source->report.addOutlineEntry(QStringLiteral("Total Geral")); });
        window = std::make_unique<PreviewWindow>();
        window->pageViewer->SetReport(&report);
        window->resize(900, 700);
        ASSERT_TRUE(test::ShowActive(*window));
    }

    PageViewer& viewer() { return *window->pageViewer; }
    QTreeWidget& entries() { return *window->outlinePanel->entries; }

    test::ErrorBoxRecorder errors;
    std::unique_ptr<SyntheticReport> source;
    std::unique_ptr<PreviewWindow> window;
    int row = 0;
};

TEST_F(PreviewOutlineTest, EntriesAppearAsPagesAreMadeAndAClickTurnsToTheirPlace) {
    struct During {
        bool generating = false;
        bool panelShownAtFirst = true;
        int entries = 0;
        int lastListedPage = 0;
        int pages = 0;
    } during;
    test::WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() >= 6; },
                    [&] {
                        during.panelShownAtFirst = window->outlinePanel->isVisible();
                        QTest::mouseClick(window->outlineButton, Qt::LeftButton);
                        during.generating = viewer().Generating();
                        during.entries = entries().topLevelItemCount();
                        during.pages = viewer().PageCount();
                        if (during.entries > 0)
                            during.lastListedPage =
                                entries().topLevelItem(during.entries - 1)->text(1).toInt();
                    });
    open();

    EXPECT_FALSE(during.panelShownAtFirst) << "closed by default";
    ASSERT_TRUE(during.generating);
    EXPECT_GE(during.entries, 1);
    EXPECT_LT(during.entries, kOpenings);
    EXPECT_LE(during.lastListedPage, during.pages) << "only entries on pages on hand";
    EXPECT_TRUE(window->outlinePanel->isVisible());

    ASSERT_EQ(entries().topLevelItemCount(), kOpenings + 1);
    for (int k = 0; k < kOpenings; ++k) {
        const QTreeWidgetItem* item = entries().topLevelItem(k);
        SCOPED_TRACE(qPrintable(item->text(0)));
        EXPECT_EQ(item->text(0), QStringLiteral("Câmara %1").arg(k + 1));
        EXPECT_EQ(item->text(1).toInt(), pageOfRow(k * kRowsPerOpening));
    }
    const QTreeWidgetItem* summary = entries().topLevelItem(kOpenings);
    EXPECT_EQ(summary->text(0), "Total Geral");
    EXPECT_EQ(summary->text(1).toInt(), kPages + 1);
    EXPECT_EQ(viewer().PageCount(), kPages + 1);

    // "Câmara 2" starts at row 25: page 3, halfway down.
    QTreeWidgetItem* second = entries().topLevelItem(1);
    QTest::mouseClick(entries().viewport(), Qt::LeftButton, Qt::NoModifier,
                      entries().visualItemRect(second).center());
    EXPECT_EQ(viewer().AbsolutePageNo(), 3);
    EXPECT_EQ(window->pageBox->text(), "3");
    const double expected =
        PageViewer::kGap + topOfRow(kRowsPerOpening) * viewer().PixelsPerMm() - 4;
    EXPECT_NEAR(viewer().VerticalPosition(), std::min<double>(expected, viewer().VerticalLimit()),
                1.0);

    QTest::mouseClick(entries().viewport(), Qt::LeftButton, Qt::NoModifier,
                      entries().visualItemRect(entries().topLevelItem(kOpenings)).center());
    EXPECT_EQ(viewer().AbsolutePageNo(), kPages + 1);

    QTest::mouseClick(window->outlineButton, Qt::LeftButton);
    EXPECT_FALSE(window->outlinePanel->isVisible());
    EXPECT_TRUE(errors.messages.isEmpty());
}

} // namespace
} // namespace r10::framework
