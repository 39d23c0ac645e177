// The index of the text of made pages: folding, what counts as a match, the box of a match, and
// texts filled in after their page was indexed.

#include "framework/PageTextIndex.h"

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

using reportengine::HAlign;
using reportengine::Page;
using reportengine::PageModel;
using reportengine::TextRun;

// Appends a one-line text component to `page`.
void addText(Page& page, const QString& text, QRectF rect, float widthMm = 0,
             HAlign align = HAlign::Left) {
    TextRun run;
    run.rect = rect;
    // Taken before the text is appended below, so the offset is where this run's characters begin
    // in the text that all runs of the page share.
    run.textOffset = static_cast<std::uint32_t>(page.text.size());
    run.textLength = static_cast<std::uint32_t>(text.size());
    run.widthMm = widthMm;
    run.align = align;
    page.text += text;
    page.items.emplace_back(run);
}

// Folds the typed text first, since the index is searched with folded text, and starts at the
// first page.
std::vector<PageTextIndex::Match> find(const PageTextIndex& index, const QString& typed) {
    std::vector<PageTextIndex::Match> found;
    index.find(PageTextIndex::fold(typed), 0, found);
    return found;
}

TEST(PageTextIndexTest, FoldingDropsAccentsAndCase) {
    struct Case {
        const char* text;
        const char* folded;
    };
    // Letters lose their accent and case, while digits, spaces and hyphens stay as they are.
    for (const Case& c : {Case{"Maturação", "maturacao"}, Case{"CÂMARA FRIA 3", "camara fria 3"},
                          Case{"União Européia", "uniao europeia"}, Case{"Ñandú", "nandu"},
                          Case{"BR105-42", "br105-42"}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PageTextIndex::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded));
    }
    // Precomposed and decomposed spellings fold alike.
    EXPECT_EQ(PageTextIndex::fold(QStringLiteral("Ca\u0303o")), PageTextIndex::fold(u"Cão"));
}

TEST(PageTextIndexTest, AMatchIsOneComponentInPageOrderNeverAcrossTwo) {
    PageModel model(QSizeF(200, 100), QStringLiteral("t"));
    Page& first = model.addPage();
    addText(first, QStringLiteral("Lote 12 Lote 13"), QRectF(10, 10, 50, 5));
    addText(first, QStringLiteral("Câmara"), QRectF(10, 20, 50, 5));
    Page& second = model.addPage();
    addText(second, QStringLiteral("lote"), QRectF(10, 10, 50, 5));
    second.items.emplace_back(reportengine::LineShape{}); // not text: skipped
    addText(second, QStringLiteral("LOTE\n7"), QRectF(10, 30, 50, 5));

    PageTextIndex index;
    index.addPages(model, 1);
    EXPECT_EQ(find(index, QStringLiteral("lote")).size(), 1u) << "twice in a component: once";
    // The first page is indexed already. Entering it a second time would make the search below
    // find four matches instead of three.
    index.addPages(model, 5); // only the pages there are
    ASSERT_EQ(index.indexedPages(), 2);

    const auto found = find(index, QStringLiteral("LOTE"));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].page, 0);
    EXPECT_EQ(found[1].page, 1);
    EXPECT_EQ(found[1].item, 0u);
    // A match's item counts everything on the page, not just the texts: the line shape is item 1,
    // so the text after it is item 2.
    EXPECT_EQ(found[2].item, 2u);
    // The first page's texts end in 13 and begin with Câmara. Both searches would succeed if
    // neighbouring components were joined, directly or by a line break.
    EXPECT_TRUE(find(index, QStringLiteral("13camara")).empty());
    EXPECT_TRUE(find(index, QStringLiteral("13\ncamara")).empty());
    EXPECT_EQ(find(index, QStringLiteral("lote 7")).size(), 1u) << "a line break reads as a space";
    EXPECT_TRUE(find(index, QString()).empty());

    std::vector<PageTextIndex::Match> fromSecond;
    // Starting at page index 1 leaves out the first page's match, so two of the three remain.
    index.find(PageTextIndex::fold(u"lote"), 1, fromSecond);
    EXPECT_EQ(fromSecond.size(), 2u);
}

// The cells are all 40 mm wide and start at 10, and the box takes the width of the text. Centred
// text of 10 mm starts at 10 + (40 - 10) / 2 = 25, and right-aligned text of 6 mm at 10 + 40 - 6 =
// 44. Text of 90 mm is wider than its cell, so its box ends with the cell. Top and height are
// those of the cell.
TEST(PageTextIndexTest, TheBoxIsWhereTheTextIsPrintedInItsCell) {
    PageModel model(QSizeF(200, 100), QStringLiteral("t"));
    Page& page = model.addPage();
    addText(page, QStringLiteral("esq"), QRectF(10, 10, 40, 5), 8, HAlign::Left);
    addText(page, QStringLiteral("centro"), QRectF(10, 20, 40, 5), 10, HAlign::Centre);
    addText(page, QStringLiteral("dir"), QRectF(10, 30, 40, 5), 6, HAlign::Right);
    addText(page, QStringLiteral("largo"), QRectF(10, 40, 40, 5), 90, HAlign::Left);
    PageTextIndex index;
    index.addPages(model, 1);
    // Takes the first match, so the text asked for must be on the page.
    const auto box = [&](const char* text) {
        return find(index, QString::fromUtf8(text))[0].boxMm;
    };
    EXPECT_EQ(box("esq"), QRectF(10, 10, 8, 5));
    EXPECT_EQ(box("centro"), QRectF(25, 20, 10, 5));
    EXPECT_EQ(box("dir"), QRectF(44, 30, 6, 5));
    EXPECT_EQ(box("largo"), QRectF(10, 40, 40, 5)) << "cut to its cell";
}

TEST(PageTextIndexTest, TextsFilledInLaterAreIndexedAgainOnCompletion) {
    PageModel model(QSizeF(200, 100), QStringLiteral("t"));
    // On each page item 0 is the row and item 1 the footer, whose page count is still an ellipsis
    // when the page is indexed.
    for (int p = 0; p < 2; ++p) {
        Page& page = model.addPage();
        addText(page, QStringLiteral("linha %1").arg(p + 1), QRectF(10, 10, 50, 5));
        addText(page, QStringLiteral("folha %1 de …").arg(p + 1), QRectF(10, 90, 50, 5));
    }
    PageTextIndex index;
    index.addPages(model, 2);
    EXPECT_FALSE(index.complete(model)) << "nothing changed";
    EXPECT_TRUE(find(index, QStringLiteral("de 2")).empty());

    // The run's end writes the page count as a new text of the footer's run on page 2 only.
    Page& second = model.page(1);
    auto& footer = std::get<TextRun>(second.items[1]);
    const QString filled = QStringLiteral("folha 2 de 2");
    // The new text goes behind the old, which stays in the page's text, and the run is pointed at
    // it: the offset moves from 7 to 19. The length is 12 both before and after, so a check of
    // lengths alone would miss the change.
    footer.textOffset = static_cast<std::uint32_t>(second.text.size());
    footer.textLength = static_cast<std::uint32_t>(filled.size());
    second.text += filled;
    EXPECT_TRUE(index.complete(model));
    const auto found = find(index, QStringLiteral("de 2"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].page, 1);
    // Still one match per page: indexing page 2 again replaces its entries and does not add a
    // second set.
    EXPECT_EQ(find(index, QStringLiteral("linha")).size(), 2u);
}

} // namespace
} // namespace r10::framework
