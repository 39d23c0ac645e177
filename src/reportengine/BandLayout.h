#pragma once

#include "reportengine/Block.h"
#include "reportengine/DisplayFormat.h"

#include <QDateTime>

#include <cstdint>
#include <memory>

namespace r10::reportengine {

class Band;
class FontMetricsMm;
class SubReport;
struct Font;

// What laying out a band needs from the generator that runs it.
class LayoutContext {
public:
    virtual ~LayoutContext();
    virtual const FontMetricsMm& metrics(const Font& font) = 0;
    // Index of the page model's text style for this font and colour.
    virtual std::uint16_t style(const FontMetricsMm& metrics, const Font& font) = 0;
    virtual const NumberSeparators& separators() const = 0;
    virtual QDateTime printDateTime() const = 0;
    // Walks a sub-report's pipeline and lays out its bands (running their handlers).
    virtual std::unique_ptr<FlowOutput> collectSubReport(SubReport& subReport) = 0;
};

// Lays out the visible components of `band` into `out`: reads the fields of the current rows,
// formats and wraps texts, grows stretching texts and regions, moves components shifted below
// others, collects sub-reports as attachments, and settles the band's height (dynamic bands
// grow, static bands cut what lies below). Data texts raise their print handlers here. The band's
// before-print handler has already run.
void layoutBand(Band& band, LayoutContext& context, BandOutput& out);

} // namespace r10::reportengine
