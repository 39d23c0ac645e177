/*
 * Builds the small pipelines, pages and components that the tests share, with fixed sizes so that
 * expected positions are easy to add up.
 */
#include "Fixtures.h"

#include "reportengine/Band.h"

namespace r10::reportengine::test {

// Integer division forms the groups: with two rows per group, r3 has i = 2 and gets g2. The group
// size must not be zero, while a count of zero gives an empty pipeline.
std::unique_ptr<MemoryPipeline> numberedRows(int count, int perGroup, const QString& name) {
    std::vector<MemoryPipeline::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {QStringLiteral("g%1").arg(i / perGroup + 1), QStringLiteral("r%1").arg(i + 1)});
    return std::make_unique<MemoryPipeline>(name, QStringList{"KEY", "N"}, std::move(rows));
}

void usePlainPage(Report& report, double heightMm) {
    PageSetup& setup = report.pageSetup();
    setup.paperWidthMm = 200;
    setup.paperHeightMm = heightMm;
    setup.leftMarginMm = setup.topMarginMm = setup.rightMarginMm = setup.bottomMarginMm = 0;
}

DataText& addField(Band& band, const QString& name, const QString& field) {
    auto& text = band.add<DataText>(name, QRectF(0, 0, 40, 4));
    text.setField(field);
    return text;
}

Label& addLabel(Band& band, const QString& name, const QString& caption, double top) {
    auto& label = band.add<Label>(name, QRectF(0, top, 60, 4));
    label.setCaption(caption);
    return label;
}

} // namespace r10::reportengine::test
