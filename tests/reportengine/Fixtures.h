#pragma once

#include "reportengine/MemoryPipeline.h"
#include "reportengine/Report.h"
#include "reportengine/TextComponents.h"

#include <QString>

#include <memory>

namespace r10::reportengine::test {

// A pipeline "rows" with the fields KEY (group value) and N ("r1", "r2", ...): `count` rows,
// `perGroup` consecutive rows sharing a KEY ("g1", "g2", ...).
std::unique_ptr<MemoryPipeline> numberedRows(int count, int perGroup = 1000000,
                                             const QString& name = QStringLiteral("rows"));

// Paper of `heightMm` (width 200) without margins, so page positions are simple sums.
void usePlainPage(Report& report, double heightMm);

// A data text printing `field` across the band (left 0, 40 mm wide, 4 mm high).
DataText& addField(Band& band, const QString& name, const QString& field);
Label& addLabel(Band& band, const QString& name, const QString& caption, double top = 0);

} // namespace r10::reportengine::test
