#pragma once

// A generated report of a chosen number of pages for the preview tests: tall pages (200 x 400 mm,
// no margins) of ten 40 mm rows, each row printing "linha N", so the page view scrolls at page
// width and every page's text is known (or prints the given rows' texts instead). Counts how many
// times it has been generated.

#include "reportengine/Band.h"
#include "reportengine/MemoryPipeline.h"
#include "reportengine/Report.h"
#include "reportengine/TextComponents.h"

#include <memory>
#include <vector>

namespace r10::test {

class SyntheticReport {
public:
    static constexpr int kRowsPerPage = 10;
    static constexpr double kPaperWidthMm = 200;
    static constexpr double kPaperHeightMm = 400;

    explicit SyntheticReport(int pages) : SyntheticReport(numberedRows(pages)) {}

    explicit SyntheticReport(const QStringList& texts) : report("preview") {
        std::vector<reportengine::MemoryPipeline::Row> data;
        for (const QString& text : texts)
            data.push_back({text});
        rows = std::make_unique<reportengine::MemoryPipeline>(
            QStringLiteral("rows"), QStringList{QStringLiteral("N")}, std::move(data));
        // The status texts the module's reports set.
        report.setProgressTexts(
            {QStringLiteral("Calculando página %1"), QStringLiteral("Gerando página %1")});
        reportengine::PageSetup& setup = report.pageSetup();
        setup.paperWidthMm = kPaperWidthMm;
        setup.paperHeightMm = kPaperHeightMm;
        setup.leftMarginMm = setup.topMarginMm = setup.rightMarginMm = setup.bottomMarginMm = 0;
        report.setDocumentTitle(QStringLiteral("Relatorio de teste"));
        report.setPipeline(rows.get());
        reportengine::Band& detail =
            report.addBand(reportengine::BandKind::Detail, QStringLiteral("detail"),
                           kPaperHeightMm / kRowsPerPage);
        auto& text = detail.add<reportengine::DataText>(QStringLiteral("n"), QRectF(5, 5, 80, 6));
        text.setField(QStringLiteral("N"));
        report.setOnBeforePrint([this](reportengine::Report&) { ++generations; });
    }

    static QStringList numberedRows(int pages) {
        QStringList texts;
        for (int i = 1; i <= pages * kRowsPerPage; ++i)
            texts << QStringLiteral("linha %1").arg(i);
        return texts;
    }

    std::unique_ptr<reportengine::MemoryPipeline> rows;
    reportengine::Report report;
    int generations = 0;
};

} // namespace r10::test
