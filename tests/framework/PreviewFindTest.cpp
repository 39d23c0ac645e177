// The preview's find bar driven with keys: the order of the matches across pages, the count,
// wrapping, accents and case, a search started while the pages are being made, the highlights
// on the page and Esc.

#include "framework/PreviewWindow.h"

#include "FrameworkTestSupport.h"
#include "SyntheticReport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace r10::framework {
namespace {

using test::PressKey;
using test::SyntheticReport;

// Pixels of the viewer tinted by the highlights: the current match's stronger orange, and any
// highlight (the page itself is black on white on a grey background).
struct HighlightPixels {
    int current = 0;
    int any = 0;
};

HighlightPixels highlightPixels(PageViewer& viewer) {
    const QImage image = viewer.viewport()->grab().toImage();
    HighlightPixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 235 || c.green() < 150 || c.red() - c.blue() < 40)
                continue;
            ++pixels.any;
            pixels.current += c.blue() < 155 ? 1 : 0;
        }
    return pixels;
}

class PreviewFindTest : public ::testing::Test {
protected:
    // Shows the window as showReport does, without its modal loop; `slowRows` makes each row take
    // a millisecond, so that the window handles events while the pages are made.
    void open(std::unique_ptr<SyntheticReport> report, bool slowRows = false) {
        source = std::move(report);
        if (slowRows)
            source->report.band(reportengine::BandKind::Detail)->setOnBeforePrint([](auto&) {
                QThread::msleep(1);
            });
        window = std::make_unique<PreviewWindow>();
        window->pageViewer->SetReport(&source->report);
        window->resize(900, 700);
        ASSERT_TRUE(test::ShowActive(*window));
    }

    PageViewer& viewer() { return *window->pageViewer; }
    FindBar& bar() { return *window->findBar; }

    // Replaces the text in the find box by typing `text`, key by key (a key of a letter that is not
    // ASCII, as a keyboard layout that has it sends it).
    void type(const QString& text) {
        bar().findBox->selectAll();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(bar().findBox, static_cast<char>(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, bar().findBox, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, bar().findBox, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    // The text of the current match's component.
    QString currentText() {
        if (bar().currentMatch() < 0)
            return {};
        const PageTextIndex::Match& match =
            bar().matches()[static_cast<std::size_t>(bar().currentMatch())];
        const reportengine::Page& page = viewer().Pages().page(match.page);
        return page.textOf(std::get<reportengine::TextRun>(page.items[match.item])).toString();
    }

    QString count() { return bar().countLabel->text(); }

    test::ErrorBoxRecorder errors;
    std::unique_ptr<SyntheticReport> source;
    std::unique_ptr<PreviewWindow> window;
};

TEST_F(PreviewFindTest, EnterAndF3GoThroughTheMatchesInPageOrderAndWrapAround) {
    open(std::make_unique<SyntheticReport>(5));
    PressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar().isVisible());
    ASSERT_EQ(QApplication::focusWidget(), bar().findBox);

    // Rows 1 to 10 are on page 1, 11 to 20 on page 2.
    type(QStringLiteral("linha 1"));
    EXPECT_EQ(count(), "1 de 11");
    QStringList visited{currentText()};
    for (int i = 0; i < 10; ++i) {
        PressKey(Qt::Key_Return);
        visited << currentText();
    }
    QStringList expected{QStringLiteral("linha 1")};
    for (int n = 10; n <= 19; ++n)
        expected << QStringLiteral("linha %1").arg(n);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(count(), "11 de 11");
    EXPECT_EQ(viewer().AbsolutePageNo(), 2);
    EXPECT_EQ(window->pageBox->text(), "2");

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* count;
        const char* text;
        int page;
    };
    for (const Step& step : {
             Step{Qt::Key_F3, Qt::NoModifier, "1 de 11", "linha 1", 1},      // round to the first
             Step{Qt::Key_F3, Qt::ShiftModifier, "11 de 11", "linha 19", 2}, // round to the last
             Step{Qt::Key_Return, Qt::ShiftModifier, "10 de 11", "linha 18", 2},
             Step{Qt::Key_Enter, Qt::NoModifier, "11 de 11", "linha 19", 2},
         }) {
        SCOPED_TRACE(step.count);
        PressKey(step.key, step.modifiers);
        EXPECT_EQ(count(), step.count);
        EXPECT_EQ(currentText(), step.text);
        EXPECT_EQ(viewer().AbsolutePageNo(), step.page);
    }
    QTest::mouseClick(bar().previousButton, Qt::LeftButton);
    EXPECT_EQ(count(), "10 de 11");
    QTest::mouseClick(bar().nextButton, Qt::LeftButton);
    EXPECT_EQ(count(), "11 de 11");
    EXPECT_EQ(QApplication::focusWidget(), bar().findBox) << "the buttons leave the focus";

    // A new search starts at the page on view: "linha 2" is on pages 1 and 2 before page 3's.
    window->lastPageButton->click();
    window->previousPageButton->click();
    window->previousPageButton->click();
    ASSERT_EQ(viewer().AbsolutePageNo(), 3);
    type(QStringLiteral("linha 2"));
    EXPECT_EQ(count(), "3 de 11");
    EXPECT_EQ(currentText(), "linha 21");
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewFindTest, AccentsAndCaseDoNotMatter) {
    open(std::make_unique<SyntheticReport>(QStringList{
        QStringLiteral("Maturação 2 dias"), QStringLiteral("MATURACAO"),
        QStringLiteral("sem maturacao"), QStringLiteral("Câmara 5"),
        QStringLiteral("Destino: União Europeia"), QStringLiteral("BR 105 0042 1234 567")}));
    window->findButton->click();
    ASSERT_EQ(QApplication::focusWidget(), bar().findBox);
    struct Case {
        const char* typed;
        const char* count;
    };
    for (const Case& c :
         {Case{"maturacao", "1 de 3"}, Case{"MATURAÇÃO", "1 de 3"}, Case{"ção", "1 de 3"},
          Case{"camara 5", "1 de 1"}, Case{"CÂMARA", "1 de 1"}, Case{"uniao europeia", "1 de 1"},
          Case{"0042 1234", "1 de 1"}, Case{"maturacao 3", "Nenhuma ocorrência"}}) {
        SCOPED_TRACE(c.typed);
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(count(), QString::fromUtf8(c.count));
    }
    bar().findBox->clear();
    EXPECT_EQ(count(), "") << "nothing typed, nothing counted";
    EXPECT_EQ(highlightPixels(viewer()).any, 0);
}

// Typed while the pages are made: nothing is found yet, and the match shows as soon as its page
// is made, before the run ends.
TEST_F(PreviewFindTest, ASearchStartedWhileThePagesAreMadeFindsThePagesStillToCome) {
    QString countWhenTyped;
    int pagesWhenTyped = 0;
    bool shownWhileGenerating = false;
    test::WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() >= 2; },
                    [&] {
                        PressKey(Qt::Key_F, Qt::ControlModifier);
                        type(QStringLiteral("linha 555"));
                        countWhenTyped = count();
                        pagesWhenTyped = viewer().PageCount();
                        QObject::connect(&viewer(), &PageViewer::pageChanged, [&] {
                            if (viewer().AbsolutePageNo() == 56 && viewer().Generating())
                                shownWhileGenerating = true;
                        });
                    });
    open(std::make_unique<SyntheticReport>(60), true);

    ASSERT_LT(pagesWhenTyped, 56);
    EXPECT_EQ(countWhenTyped, "Nenhuma ocorrência");
    EXPECT_TRUE(shownWhileGenerating) << "found only when the run had ended";
    EXPECT_EQ(viewer().AbsolutePageNo(), 56);
    EXPECT_EQ(count(), "1 de 1");
    EXPECT_EQ(currentText(), "linha 555");
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewFindTest, TheCountGrowsAsPagesArriveAndTheCurrentMatchStays) {
    QString countWhenTyped;
    test::WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() >= 2; },
                    [&] {
                        PressKey(Qt::Key_F, Qt::ControlModifier);
                        type(QStringLiteral("linha 5"));
                        countWhenTyped = count();
                    });
    open(std::make_unique<SyntheticReport>(60), true);

    // "linha 5", "linha 50" to "linha 59", "linha 500" to "linha 599".
    EXPECT_TRUE(countWhenTyped.startsWith(QStringLiteral("1 de "))) << qPrintable(countWhenTyped);
    EXPECT_NE(countWhenTyped, "1 de 111");
    EXPECT_EQ(count(), "1 de 111");
    EXPECT_EQ(currentText(), "linha 5");
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    PressKey(Qt::Key_F3);
    EXPECT_EQ(count(), "2 de 111");
    EXPECT_EQ(currentText(), "linha 50");
    EXPECT_EQ(viewer().AbsolutePageNo(), 5);
    EXPECT_TRUE(errors.messages.isEmpty());
}

// Texts that wait for the page count (a "page N of M" footer) are searched as the run prints them
// in the end, not as their provisional "…".
TEST_F(PreviewFindTest, PageCountsFilledInAtTheEndAreFound) {
    // With the footer, nine rows fit on a page: five pages.
    QStringList rows = SyntheticReport::numberedRows(5);
    rows.resize(45);
    auto report = std::make_unique<SyntheticReport>(rows);
    auto& footer =
        report->report.addBand(reportengine::BandKind::PageFooter, QStringLiteral("footer"), 10);
    auto& pages =
        footer.add<reportengine::SystemVariable>(QStringLiteral("pages"), QRectF(100, 2, 80, 6));
    pages.setVariable(reportengine::SystemVariableKind::PageNofM);
    pages.setPageSetText(QStringLiteral("folha %1 de %2"));
    QString countWhileGenerating;
    test::WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() >= 1; },
                    [&] {
                        PressKey(Qt::Key_F, Qt::ControlModifier);
                        type(QStringLiteral("DE 5"));
                        countWhileGenerating = count();
                    });
    open(std::move(report), true);
    ASSERT_EQ(viewer().PageCount(), 5);
    EXPECT_EQ(countWhileGenerating, "Nenhuma ocorrência");
    // The last page may have been made with its count already known: it was found first, and
    // stays the current match.
    EXPECT_TRUE(count().endsWith(QStringLiteral(" de 5"))) << qPrintable(count());
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        visited << currentText();
        PressKey(Qt::Key_F3);
    }
    visited.sort();
    EXPECT_EQ(visited, (QStringList{"folha 1 de 5", "folha 2 de 5", "folha 3 de 5", "folha 4 de 5",
                                    "folha 5 de 5"}));
}

TEST_F(PreviewFindTest, EscClosesTheBarAndItsHighlightsBeforeTheWindow) {
    open(std::make_unique<SyntheticReport>(2));
    PressKey(Qt::Key_F3); // F3 opens a closed bar
    ASSERT_TRUE(bar().isVisible());
    type(QStringLiteral("LINHA"));
    EXPECT_EQ(count(), "1 de 20");
    QApplication::processEvents();
    const HighlightPixels shown = highlightPixels(viewer());
    EXPECT_GT(shown.current, 20) << "the current match is drawn strong";
    EXPECT_GT(shown.any - shown.current, 20) << "the other match on the page is drawn too";

    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(bar().isVisible());
    EXPECT_TRUE(window->isVisible()) << "the first Esc closes only the bar";
    EXPECT_EQ(QApplication::focusWidget(), window->pageBox);
    QApplication::processEvents();
    EXPECT_EQ(highlightPixels(viewer()).any, 0);

    // Opened again, it shows the same search, its text selected for a new one.
    PressKey(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(count(), "1 de 20");
    EXPECT_EQ(bar().findBox->selectedText(), "LINHA");
    QTest::mouseClick(bar().closeButton, Qt::LeftButton);
    EXPECT_FALSE(bar().isVisible());
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(errors.messages.isEmpty());
}

} // namespace
} // namespace r10::framework
