/*
 * A report grows here page by page while its text styles are shared: internStyle() turns a font
 * and colour into a number that a run can store, and texts() walks the pages to read the runs back
 * with their text.
 */
#include "reportengine/PageModel.h"

#include "reportengine/ReportError.h"

#include <limits>

namespace r10::reportengine {

PageModel::PageModel(QSizeF paperSizeMm, QString title)
    : paperSize_(paperSizeMm), title_(std::move(title)) {}

// The reference holds until the next addPage(), which may move the pages in memory.
Page& PageModel::addPage() {
    pages_.emplace_back();
    return pages_.back();
}

std::uint16_t PageModel::internStyle(const QFont& font, QRgb colour, double ascentMm,
                                     double lineHeightMm) {
    const QString key = font.key() + QLatin1Char('|') + QString::number(colour, 16);
    // A style found here keeps the ascent and line height of the call that added it.
    auto it = styleIndex_.constFind(key);
    if (it != styleIndex_.constEnd())
        return *it;
    // Checked before adding, so the largest index given out is 65534.
    if (styles_.size() >= std::numeric_limits<std::uint16_t>::max())
        throw ReportError(QStringLiteral("Too many distinct text styles in one report"));
    const auto index = static_cast<std::uint16_t>(styles_.size());
    styles_.push_back({font, colour, ascentMm, lineHeightMm});
    styleIndex_.insert(key, index);
    return index;
}

std::vector<PageModel::FoundText> PageModel::texts() const {
    std::vector<FoundText> out;
    for (int p = 0; p < pageCount(); ++p) {
        const Page& pg = page(p);
        for (const Primitive& item : pg.items) {
            if (const auto* run = std::get_if<TextRun>(&item))
                out.push_back({p, pg.textOf(*run).toString(), run->rect, run});
        }
    }
    return out;
}

} // namespace r10::reportengine
