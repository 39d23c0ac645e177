#include "framework/PageTextIndex.h"

#include <QStringMatcher>

#include <algorithm>
#include <variant>

namespace r10::framework {

namespace {

constexpr QChar kEndOfText = QLatin1Char('\n');

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The part of a run's line box its text covers, placed as the renderer places it.
QRectF textBox(const reportengine::TextRun& run) {
    const double width = std::clamp(static_cast<double>(run.widthMm), 0.0, run.rect.width());
    if (width <= 0)
        return run.rect;
    double left = run.rect.left();
    if (run.align == reportengine::HAlign::Right)
        left = run.rect.right() - width;
    else if (run.align == reportengine::HAlign::Centre)
        left = run.rect.left() + (run.rect.width() - width) / 2;
    return {left, run.rect.top(), width, run.rect.height()};
}

} // namespace

QString PageTextIndex::fold(QStringView text) {
    // Most of a report is plain ASCII: lower case is all that folding changes there.
    if (isAscii(text))
        return text.toString().toCaseFolded();
    QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
               category == QChar::Mark_Enclosing;
    });
    return decomposed.toCaseFolded();
}

PageTextIndex::IndexedPage PageTextIndex::indexPage(const reportengine::Page& page) {
    IndexedPage indexed;
    QString joined;
    joined.reserve(page.text.size() + 64);
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const auto* run = std::get_if<reportengine::TextRun>(&page.items[i]);
        if (!run)
            continue;
        indexed.entries.push_back(
            {static_cast<std::uint32_t>(i), 0, run->textOffset, run->textLength, textBox(*run)});
        const qsizetype start = joined.size();
        joined += page.textOf(*run);
        // A line break of its own would look like the end of the component.
        std::replace(joined.begin() + start, joined.end(), kEndOfText, QChar(u' '));
        joined += kEndOfText;
    }
    // One fold for the whole page; the line breaks survive it and mark where each text starts.
    indexed.folded = fold(joined);
    std::uint32_t offset = 0;
    for (Entry& entry : indexed.entries) {
        entry.foldedOffset = offset;
        offset = static_cast<std::uint32_t>(indexed.folded.indexOf(kEndOfText, offset)) + 1;
    }
    return indexed;
}

void PageTextIndex::addPages(const reportengine::PageModel& model, int pageCount) {
    pageCount = std::min(pageCount, model.pageCount());
    for (int p = indexedPages(); p < pageCount; ++p)
        pages_.push_back(indexPage(model.page(p)));
}

bool PageTextIndex::complete(const reportengine::PageModel& model) {
    bool changed = false;
    const int pageCount = std::min(indexedPages(), model.pageCount());
    for (int p = 0; p < pageCount; ++p) {
        const reportengine::Page& page = model.page(p);
        IndexedPage& indexed = pages_[static_cast<std::size_t>(p)];
        const bool same = std::all_of(
            indexed.entries.begin(), indexed.entries.end(), [&page](const Entry& entry) {
                const auto* run = entry.item < page.items.size()
                                      ? std::get_if<reportengine::TextRun>(&page.items[entry.item])
                                      : nullptr;
                return run && run->textOffset == entry.textOffset &&
                       run->textLength == entry.textLength;
            });
        if (!same) {
            indexed = indexPage(page);
            changed = true;
        }
    }
    return changed;
}

void PageTextIndex::find(const QString& foldedQuery, int fromPage, std::vector<Match>& out) const {
    // A query with a line break would run from one component into the next.
    if (foldedQuery.isEmpty() || foldedQuery.contains(kEndOfText))
        return;
    const QStringMatcher matcher(foldedQuery);
    for (int p = std::max(0, fromPage); p < indexedPages(); ++p) {
        const IndexedPage& page = pages_[static_cast<std::size_t>(p)];
        qsizetype at = matcher.indexIn(page.folded);
        while (at >= 0) {
            // The component holding the match: the last one starting at or before it.
            const auto next = std::upper_bound(
                page.entries.begin(), page.entries.end(), static_cast<std::uint32_t>(at),
                [](std::uint32_t position, const Entry& e) { return position < e.foldedOffset; });
            const Entry& entry = *(next - 1);
            out.push_back({p, entry.item, entry.boxMm});
            // One match per component: go on from the next one.
            if (next == page.entries.end())
                break;
            at = matcher.indexIn(page.folded, next->foldedOffset);
        }
    }
}

} // namespace r10::framework
