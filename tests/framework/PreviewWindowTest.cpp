// The preview window on real generated reports: generation once per showing, the page box and
// the navigation keys, zoom, status strip, print, save as PDF, the pop-up menu's shortcuts, odd
// page numbers and a report without pages.

#include "framework/PreviewWindow.h"
#include "framework/ReportRequestFrame.h"

#include "FrameworkTestSupport.h"
#include "SyntheticReport.h"
#include "support/TempDir.h"

#include "reportengine/Renderer.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace r10::framework {
namespace {

using test::PressKey;
using test::ScopedPrintToPdf;
using test::SyntheticReport;

// Counts pages without a PDF parser, by matching the type entry of each page object in the raw
// bytes. A file that cannot be opened gives -1, which equals none of the expected counts, so a PDF
// that was never written fails the comparison.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into exactly one character, so binary stream data in the PDF cannot
    // upset the decoding or hide later matches.
    const QString content = QString::fromLatin1(file.readAll());
    // The trailing [^s] keeps the page tree's "/Type /Pages" node out of the count: a file with
    // that node and four "/Type /Page" objects gives 4. This relies on the page objects being
    // stored as plain text, not inside compressed object streams.
    return static_cast<int>(
        content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

using test::WhenReady;

// Holds one report and the window that previews it. openPages must run before viewer(), EnterPage
// or PickZoom, as these dereference the window. Tests that need another setup fill `source` and
// `window` themselves. Members are destroyed in reverse order, so the window goes before the
// report whose address it was given.
class PreviewTest : public ::testing::Test {
protected:
    // Shows the window as showReport does, but without its modal loop. `slowRows` makes every
    // row take a millisecond, so that the window gets to handle events while the pages are made.
    void openPages(int pages, bool slowRows = false) {
        // The report comes before the window and lives in the fixture, because SetReport below is
        // given only its address.
        source = std::make_unique<SyntheticReport>(pages);
        if (slowRows)
            source->report.band(reportengine::BandKind::Detail)->setOnBeforePrint([this](auto&) {
                // Counted only with slowRows; otherwise rowsMade stays 0 and says nothing about
                // how far the run got.
                ++rowsMade;
                QThread::msleep(1);
            });
        // The window is null until this point. A condition armed with WhenReady before openPages
        // therefore has to test `window` before it asks the viewer anything.
        window = std::make_unique<PreviewWindow>();
        window->pageViewer->SetReport(&source->report);
        window->resize(900, 700);
        // The pages are made during this call, and the tests read final counts as soon as
        // openPages returns. Whatever has to happen in the middle of the run must be armed
        // beforehand. A failing ASSERT here leaves only openPages, not the test that called it.
        ASSERT_TRUE(test::ShowActive(*window));
        // The key tests depend on this focus: they press keys straight after opening, without
        // first focusing the page box.
        ASSERT_EQ(QApplication::focusWidget(), window->pageBox);
    }

    PageViewer& viewer() { return *window->pageViewer; }

    // Types `text` into the page box as a paste would and presses `key`.
    void EnterPage(const QString& text, Qt::Key key = Qt::Key_Return) {
        // Focus comes first because PressKey names no target widget. The text is then replaced as
        // a whole, so nothing is appended to the page number already in the box.
        window->pageBox->setFocus();
        window->pageBox->setText(text);
        PressKey(key);
    }

    // Picks a zoom item as a user would. Qt emits activated() only for a choice made by the user,
    // not for setCurrentIndex, so the signal has to be emitted by hand.
    void PickZoom(int item) {
        // The index is set before the signal, so a slot that reads the box's current item finds
        // the new one.
        window->zoomBox->setCurrentIndex(item);
        emit window->zoomBox->activated(item);
    }

    // Declared first and so destroyed last: it is still there while the window and the report are
    // torn down.
    test::ErrorBoxRecorder errors;
    std::unique_ptr<SyntheticReport> source;
    std::unique_ptr<PreviewWindow> window;
    int rowsMade = 0;
};

// Leaves the page box and enters it again, once by shortcut and once by mouse. The generation
// count would reach 2 if a later entry started another run.
TEST_F(PreviewTest, GeneratesOnceOnTheFirstEntryIntoThePageBox) {
    openPages(5);
    EXPECT_TRUE(window->isReportShown());
    EXPECT_EQ(source->generations, 1);
    EXPECT_EQ(viewer().PageCount(), 5);
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    EXPECT_EQ(window->pageBox->text(), "1");

    // Ctrl+Z takes the focus to the zoom list, so that Ctrl+G really is a second entry into the
    // page box.
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->zoomBox);
    PressKey(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->pageBox);
    QTest::mouseClick(window->pageBox, Qt::LeftButton);
    EXPECT_EQ(source->generations, 1);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewTest, NavigationButtonsMoveThePageAndStopAtTheEnds) {
    openPages(5);
    struct Case {
        FlatButton* button;
        int from;
        int expected;
    };
    // The first four cases start in the middle, where each button has room to move. The last two
    // start at an end: previous on page 1 stays on 1, next on page 5 stays on 5.
    const Case cases[] = {
        {window->firstPageButton, 3, 1},    {window->previousPageButton, 3, 2},
        {window->nextPageButton, 3, 4},     {window->lastPageButton, 3, 5},
        {window->previousPageButton, 1, 1}, {window->nextPageButton, 5, 5},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting page, since the case before leaves the viewer somewhere
        // else.
        viewer().GotoPage(c.from);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(viewer().AbsolutePageNo(), c.expected) << c.button->objectName().toStdString();
        EXPECT_EQ(window->pageBox->Value(), c.expected);
    }
    // Depends on the order of the table: the last case ends on page 5. A case added after it may
    // change the expected text.
    EXPECT_EQ(viewer().Status(), "Página 5 de 5");
}

TEST_F(PreviewTest, EnterOrTabInThePageBoxGoesToTheTypedPage) {
    openPages(8);
    EnterPage(QStringLiteral("5"));
    EXPECT_EQ(viewer().AbsolutePageNo(), 5);
    EXPECT_EQ(window->pageBox->text(), "5");
    EXPECT_EQ(QApplication::focusWidget(), window->pageBox);

    // Tab must commit the typed number as Return does. Where the focus goes after Tab is not
    // checked here.
    EnterPage(QStringLiteral("7"), Qt::Key_Tab);
    EXPECT_EQ(viewer().AbsolutePageNo(), 7);
    EXPECT_EQ(window->pageBox->Value(), 7);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewTest, PageNumbersOutsideTheReportAreClampedOrRefused) {
    openPages(5);
    struct Case {
        const char* typed;
        int expectedPage;
        const char* error; // nullptr: no error
    };
    // Numbers that fit a 32-bit int are clamped to 1..5, including both limits, 2147483647 and
    // -2147483648. One step beyond either limit is refused with a message and the page does not
    // change. The 20-digit number is refused too, and its message shows it rounded, as 1e+20.
    const Case cases[] = {
        {"0", 1, nullptr},
        {"-3", 1, nullptr},
        {"6", 5, nullptr},
        {"2147483647", 5, nullptr},
        {"-2147483648", 1, nullptr},
        {"2147483648", 3, "'2147483648' is not a valid integer value."},
        {"-2147483649", 3, "'-2147483649' is not a valid integer value."},
        {"99999999999999999999", 3, "'1e+20' is not a valid integer value."},
    };
    for (const Case& c : cases) {
        // Messages accumulate in the recorder, so the previous case's error would otherwise be
        // counted against this one.
        errors.messages.clear();
        // Page 3 is neither end of the report, which tells a refused entry (still 3) from a
        // clamped one (1 or 5).
        viewer().GotoPage(3);
        EnterPage(QString::fromLatin1(c.typed));
        EXPECT_EQ(viewer().AbsolutePageNo(), c.expectedPage) << c.typed;
        if (c.error)
            EXPECT_EQ(errors.messages, QStringList{QString::fromUtf8(c.error)}) << c.typed;
        else
            EXPECT_TRUE(errors.messages.isEmpty()) << c.typed;
    }
}

TEST_F(PreviewTest, PageBoxKeysScrollAndTurnPages) {
    openPages(3);
    viewer().GotoPage(2);
    // Taken on page 2 but compared with page 1 further down as well, so the test needs pages of
    // equal height and an unchanged zoom.
    const int bottom = viewer().VerticalLimit();
    // The farthest step count checked below is 11 steps down. With more than 20 steps of room, the
    // bottom limit cannot cut a movement short and falsify the sums.
    ASSERT_GT(bottom, 20 * PageViewer::kScrollStep) << "the page must be taller than the view";

    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(viewer().VerticalPosition(), 2 * PageViewer::kScrollStep);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(viewer().VerticalPosition(), PageViewer::kScrollStep);
    // A page key moves ten line steps while there is room: from 1 step to 11, and Page Up brings
    // it back to 1.
    PressKey(Qt::Key_PageDown);
    EXPECT_EQ(viewer().VerticalPosition(), 11 * PageViewer::kScrollStep);
    PressKey(Qt::Key_PageUp);
    EXPECT_EQ(viewer().VerticalPosition(), PageViewer::kScrollStep);
    // The first Up goes from 1 step to 0; the second would go above the top and must be held at 0.
    PressKey(Qt::Key_Up);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(viewer().VerticalPosition(), 0) << "positions stay within the range";

    // Page Up at the top: the previous page, from its bottom; Page Down at the bottom: the next
    // page from its top.
    PressKey(Qt::Key_PageUp);
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
    EXPECT_EQ(viewer().VerticalPosition(), bottom);
    PressKey(Qt::Key_PageDown);
    EXPECT_EQ(viewer().AbsolutePageNo(), 2);
    EXPECT_EQ(viewer().VerticalPosition(), 0);

    // Without Ctrl, End moves within the page. Ctrl+Shift+Home likewise goes to the top of the
    // page on view, whereas Ctrl+Home and Ctrl+End change the page.
    PressKey(Qt::Key_End);
    EXPECT_EQ(viewer().VerticalPosition(), bottom);
    EXPECT_EQ(viewer().AbsolutePageNo(), 2);
    PressKey(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(viewer().VerticalPosition(), 0);
    EXPECT_EQ(viewer().AbsolutePageNo(), 2);

    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer().AbsolutePageNo(), 3);
    EXPECT_EQ(window->pageBox->Value(), 3);
    // Page Down at the bottom of the last page has no page to turn to: the number stays 3, but the
    // view still goes to the top, as it does after a real turn.
    PressKey(Qt::Key_End);
    PressKey(Qt::Key_PageDown);
    EXPECT_EQ(viewer().AbsolutePageNo(), 3);
    EXPECT_EQ(viewer().VerticalPosition(), 0);
    PressKey(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(viewer().AbsolutePageNo(), 1);
}

TEST_F(PreviewTest, ZoomItemsGiveTheirZoomAndReturnToThePageBox) {
    openPages(2);
    // Measured once, after the window is shown. The expected fits below hold only while the
    // viewport keeps this size, so a layout change between zooms would break them.
    const QSize view = viewer().viewport()->size();
    const double widthFit =
        (view.width() - 2.0 * PageViewer::kGap) / SyntheticReport::kPaperWidthMm;
    const double heightFit =
        (view.height() - 2.0 * PageViewer::kGap) / SyntheticReport::kPaperHeightMm;
    // An inch is 25.4 mm, so a 96 dpi screen gives about 3.78 pixels per mm at 100 % and about
    // 0.94 at 25 %.
    const double actual = viewer().logicalDpiX() / 25.4;
    EXPECT_DOUBLE_EQ(viewer().PixelsPerMm(), widthFit) << "the viewer opens at page width";

    struct Case {
        int item;
        ZoomSetting setting;
        double pixelsPerMm;
    };
    // Whole page comes before page width because the viewer opens at page width: tried first, item
    // 0 would pass even if choosing it did nothing. Items 2 and 7 both give the actual size, and
    // each follows a different zoom, so both have to change something.
    const Case cases[] = {
        {1, ZoomSetting::zsWholePage, std::min(widthFit, heightFit)},
        {0, ZoomSetting::zsPageWidth, widthFit},
        {2, ZoomSetting::zsPercentage, actual},
        {3, ZoomSetting::zsPercentage, actual * 0.10},
        {4, ZoomSetting::zsPercentage, actual * 0.25},
        {5, ZoomSetting::zsPercentage, actual * 0.50},
        {6, ZoomSetting::zsPercentage, actual * 0.75},
        {7, ZoomSetting::zsPercentage, actual},
        {8, ZoomSetting::zsPercentage, actual * 1.50},
    };
    for (const Case& c : cases) {
        // Moves the focus to the zoom list, without which the check that it returns to the page
        // box would prove nothing.
        PressKey(Qt::Key_Z, Qt::ControlModifier);
        PickZoom(c.item);
        const std::string item = PreviewWindow::zoomItems()[c.item].toStdString();
        EXPECT_EQ(viewer().GetZoomSetting(), c.setting) << item;
        EXPECT_DOUBLE_EQ(viewer().PixelsPerMm(), c.pixelsPerMm) << item;
        EXPECT_EQ(QApplication::focusWidget(), window->pageBox) << item;
        // The whole number is selected on return, so that typing a page replaces it.
        EXPECT_EQ(window->pageBox->selectedText(), window->pageBox->text()) << item;
        // The page is drawn at the zoom's own resolution, not scaled from another one.
        const QImage& page = viewer().RenderedPage();
        // The image is measured in device pixels, so its width is divided by the pixel ratio
        // before it is compared with the zoom. The tolerance of one pixel allows for rounding to
        // whole pixels.
        EXPECT_NEAR(page.width() / page.devicePixelRatio(),
                    SyntheticReport::kPaperWidthMm * c.pixelsPerMm, 1.0)
            << item;
    }
}

TEST_F(PreviewTest, ToolbarCommandsAreTheMenusActionsAndEachShowsItsImage) {
    openPages(1);
    struct Command {
        FlatButton* button;
        QAction* action;
        const char* caption;
        const char* menuEntry;
    };
    for (const Command& c :
         {Command{window->closeButton, window->closeAction, "&Sair", "Sair"},
          Command{window->printButton, window->printAction, "&Imprime", "Imprime"},
          Command{window->savePdfButton, window->savePdfAction, "P&DF", "Salvar em PDF ..."}}) {
        SCOPED_TRACE(c.caption);
        // Button and menu share one action object, so disabling the action for one disables it for
        // the other.
        EXPECT_EQ(c.button->defaultAction(), c.action);
        EXPECT_TRUE(window->popupMenu->actions().contains(c.action));
        // The button's caption, with its mnemonic, differs from the text of the action it shares;
        // each has to keep its own wording.
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.menuEntry));
        // Each toolbar command shows an image above its caption; the menu shows text only.
        const QPixmap image = c.button->icon().pixmap(c.button->iconSize());
        ASSERT_FALSE(image.isNull());
        const QImage pixels = image.toImage();
        int drawn = 0;
        // Counts the pixels that are not fully transparent. A 32 x 32 image has 1024, so at least
        // 129 of them must be drawn to exceed an eighth.
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                drawn += qAlpha(pixels.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn, pixels.width() * pixels.height() / 8) << "an image, not a blank";
        EXPECT_FALSE(c.action->isIconVisibleInMenu());
    }
}

TEST_F(PreviewTest, TheZoomListShowsEachItemWhole) {
    openPages(1);
    // The option is filled by hand because QComboBox keeps its own initStyleOption protected. The
    // style needs it to work out the sub-rectangles.
    QStyleOptionComboBox option;
    option.initFrom(window->zoomBox);
    option.editable = false;
    // The edit field is the part left for text once the style has taken out the frame and the
    // arrow, so it is narrower than the box itself.
    const QRect field = window->zoomBox->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, window->zoomBox);
    const QFontMetrics metrics(window->zoomBox->font());
    for (const QString& item : PreviewWindow::zoomItems())
        EXPECT_LE(metrics.horizontalAdvance(item), field.width()) << item.toStdString();
    // The list stays inside its group, and the group inside the toolbar's navigation panel.
    EXPECT_TRUE(window->zoomGroup->rect().contains(window->zoomBox->geometry()));
    // geometry() is in the parent's coordinates, so these two checks are valid only while the zoom
    // box is a direct child of the group, and the group of the panel.
    EXPECT_TRUE(window->navigationPanel->rect().contains(window->zoomGroup->geometry()));
}

TEST_F(PreviewTest, StatusStripFollowsTheViewer) {
    // Set up without openPages, because the recording slot has to be connected before the report
    // is set and the window shown; the "Gerando" texts would be missed otherwise.
    source = std::make_unique<SyntheticReport>(3);
    window = std::make_unique<PreviewWindow>();
    EXPECT_EQ(window->statusLabel->text(), "...");
    QStringList shown;
    // Qt runs slots in the order of their connection, so this one reads the label after any slot
    // connected while the window was being built.
    QObject::connect(window->pageViewer, &PageViewer::statusChanged, window.get(),
                     [&] { shown.append(window->statusLabel->text()); });
    window->pageViewer->SetReport(&source->report);
    ASSERT_TRUE(test::ShowActive(*window));
    // The exact list also rules out repeated or skipped notices: one per page made, then the
    // position once the run is over.
    EXPECT_EQ(shown, QStringList({"Gerando página 1", "Gerando página 2", "Gerando página 3",
                                  "Página 1 de 3"}));
    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(window->statusLabel->text(), "Página 3 de 3");
}

TEST_F(PreviewTest, PrintsTheChosenPageRangeThroughThePrintDialog) {
    openPages(4);
    test::TempDir dir;
    // An empty set of ranges stands for the whole report, hence the four pages in the file.
    ScopedPrintToPdf dialog(dir.file("printed.pdf"), QPageRanges());
    PressKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_EQ(dialog.offeredPages, 4);
    EXPECT_EQ(PdfPageCount(dir.file("printed.pdf")), 4);

    // addRange changes the object and returns nothing, so a lambda called on the spot builds the
    // argument. Both ends count: 2 to 3 is two pages.
    ScopedPrintToPdf range(dir.file("range.pdf"), [] {
        QPageRanges pages;
        pages.addRange(2, 3);
        return pages;
    }());
    QTest::mouseClick(window->printButton, Qt::LeftButton);
    EXPECT_EQ(PdfPageCount(dir.file("range.pdf")), 2);
    EXPECT_EQ(source->generations, 1) << "printing uses the pages on view";
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewTest, SavesAsPdfAndReportsAFileThatCannotBeWritten) {
    openPages(3);
    test::TempDir dir;
    QString suggested;
    QString answer = dir.file("saved.pdf");
    // The routine captures by reference, so changing `answer` steers the next save without
    // installing another routine. It must not outlive these locals, which is why the previous one
    // is put back at the end.
    const auto previous = PreviewWindow::setSaveFileNameRoutine([&](QWidget*, const QString& name) {
        suggested = name;
        return answer;
    });
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(suggested, "Relatorio de teste.pdf");
    EXPECT_EQ(PdfPageCount(answer), 3);
    EXPECT_TRUE(errors.messages.isEmpty());

    // Targets that cannot be written: each failure is the window's error box, and the file
    // saved before stays whole.
    QFile saved(dir.file("saved.pdf"));
    // The good file's bytes are kept for comparison after the failed saves. It is closed again
    // because an open QFile cannot be reopened, as is done below.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    // Three ways to fail: a folder that does not exist, a Linux device that opens but reports a
    // full disk on writing, and a path that is itself a folder.
    for (const QString& target :
         {dir.file("missing-folder/saved.pdf"), QStringLiteral("/dev/full"), dir.path()}) {
        errors.messages.clear();
        answer = target;
        QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
        EXPECT_EQ(errors.messages.size(), 1) << target.toStdString();
        // value(0) gives an empty string when no message came, so the check fails instead of
        // indexing past the end of the list.
        EXPECT_TRUE(errors.messages.value(0).contains(target))
            << errors.messages.join('|').toStdString();
        EXPECT_TRUE(window->isVisible());
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);

    // An empty name is what a cancelled dialog returns.
    answer.clear();
    errors.messages.clear();
    QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
    EXPECT_TRUE(errors.messages.isEmpty()) << "a cancelled dialog saves nothing";
    PreviewWindow::setSaveFileNameRoutine(previous);
}

// A window given the report's spreadsheet export offers it beside the PDF: a name ending in
// .xlsx (any case) goes to the export, any other is the PDF; a failing export is the window's
// error box. Without an export only the PDF is offered and every name is a PDF.
TEST_F(PreviewTest, SavesAsSpreadsheetThroughTheReportsExportWhenItHasOne) {
    openPages(2);
    test::TempDir dir;
    QString answer;
    QStringList offered;
    const auto previous =
        PreviewWindow::setSaveFileNameRoutine([&](QWidget* parent, const QString&) {
            // The parent passed to the routine is the preview window itself, which the cast relies
            // on. Filters are read at each request, so the lists before and after the export is
            // set can be compared.
            offered = static_cast<PreviewWindow*>(parent)->saveFileFilters();
            return answer;
        });
    answer = dir.file("plain.xlsx");
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(offered, QStringList{"PDF (*.pdf)"});
    EXPECT_EQ(PdfPageCount(answer), 2) << "without an export the name does not matter";

    QStringList exported;
    bool failing = false;
    window->setSpreadsheetExport([&](const QString& path) {
        if (failing)
            throw std::runtime_error("Planilha recusada.");
        exported << path;
    });
    answer = dir.file("r10.XLSX");
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(offered, (QStringList{"PDF (*.pdf)", "Planilha Excel (*.xlsx)"}));
    EXPECT_EQ(exported, QStringList{answer});
    // As the export here writes nothing, a file at this path could only have come from the PDF
    // route.
    EXPECT_FALSE(QFile::exists(answer)) << "the export writes the spreadsheet, not the viewer";

    answer = dir.file("r10.pdf");
    QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
    EXPECT_EQ(PdfPageCount(answer), 2);
    // Still the one path from before: the .pdf name did not reach the export.
    EXPECT_EQ(exported.size(), 1);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('|').toStdString();

    failing = true;
    answer = dir.file("other.xlsx");
    PressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(errors.messages, QStringList{"Planilha recusada."});
    EXPECT_TRUE(window->isVisible());
    PreviewWindow::setSaveFileNameRoutine(previous);
}

// The user sees the first pages and turns them while the rest are made; print and save wait for
// the whole report, and the footers' page count appears when it is known.
TEST_F(PreviewTest, PagesCanBeTurnedWhileTheRestAreMade) {
    // The flags start at the opposite of what is expected, so the test fails if the action below
    // never runs.
    struct Seen {
        bool generating = false;
        int pages = 0;
        int pageOnView = 0;
        bool printEnabled = true;
        bool saveEnabled = true;
        QString status;
    } seen;
    // Once the window is active and a second page can be turned to.
    WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() >= 2; },
              [&] {
                  // Values follow the member order of Seen. They are taken before the click, so
                  // pageOnView is still 1 although the click then turns to page 2.
                  seen = {viewer().Generating(),
                          viewer().PageCount(),
                          viewer().AbsolutePageNo(),
                          window->printAction->isEnabled(),
                          window->savePdfAction->isEnabled(),
                          window->statusLabel->text()};
                  QTest::mouseClick(window->nextPageButton, Qt::LeftButton);
              });
    openPages(60, true);

    EXPECT_TRUE(seen.generating) << "two pages were shown only after the run";
    EXPECT_GE(seen.pages, 2);
    EXPECT_LT(seen.pages, 60);
    EXPECT_EQ(seen.pageOnView, 1);
    EXPECT_FALSE(seen.printEnabled);
    EXPECT_FALSE(seen.saveEnabled);
    EXPECT_TRUE(seen.status.startsWith(QStringLiteral("Gerando página")))
        << qPrintable(seen.status);

    // The page turned to during the run stays on view, now counted.
    EXPECT_FALSE(viewer().Generating());
    EXPECT_EQ(viewer().PageCount(), 60);
    EXPECT_EQ(viewer().AbsolutePageNo(), 2);
    EXPECT_EQ(window->pageBox->text(), "2");
    EXPECT_EQ(window->statusLabel->text(), "Página 2 de 60");
    EXPECT_TRUE(window->printAction->isEnabled());
    EXPECT_TRUE(window->savePdfAction->isEnabled());
    EXPECT_EQ(source->generations, 1);
    EXPECT_TRUE(errors.messages.isEmpty());
}

// Pixels of a command button's caption (under its image) drawn in the navy of enabled captions.
int NavyCaptionPixels(QWidget* button) {
    // The widget is rendered into an image directly, so nothing lying over it on the screen can
    // affect the count.
    const QImage picture = button->grab().toImage();
    int navy = 0;
    // Starts at half the height, since colours in the image above must not count as caption.
    for (int y = picture.height() / 2; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The comparison adds 0 or 1. A navy such as (0, 0, 128) counts; a grey of (128, 128,
            // 128) has enough blue but fails on red and green. Smoothed edges blended with a light
            // background drop out too, so the count is lower than the caption's full area.
            navy += pixel.blue() >= 0x60 && pixel.red() <= 0x30 && pixel.green() <= 0x30;
        }
    return navy;
}

// Print and save cannot run while the pages are made, and look it: their captions are drawn
// greyed as the style draws disabled text, not in the navy of the commands that can run.
TEST_F(PreviewTest, CommandsThatWaitForTheWholeReportLookDisabledUntilThen) {
    // All counts start at 0, which is also what print and save expect during the run. Only the
    // close count above 20 shows that the pictures were really taken.
    struct Captions {
        int close = 0;
        int print = 0;
        int save = 0;
    } during, after;
    auto captions = [this] {
        return Captions{NavyCaptionPixels(window->closeButton),
                        NavyCaptionPixels(window->printButton),
                        NavyCaptionPixels(window->savePdfButton)};
    };
    WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() >= 1; },
              [&] {
                  // A failing ASSERT leaves just this lambda; `during` then stays at 0 and the
                  // check on the close caption fails as well.
                  ASSERT_TRUE(viewer().Generating());
                  during = captions();
              });
    openPages(60, true);
    after = captions();
    EXPECT_GT(during.close, 20) << "the close command's caption is navy all along";
    EXPECT_EQ(during.print, 0);
    EXPECT_EQ(during.save, 0);
    EXPECT_GT(after.print, 20);
    EXPECT_GT(after.save, 20);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewTest, ClosingWhileThePagesAreMadeStopsTheRun) {
    bool closedWhileGenerating = false;
    WhenReady([&] { return window && window->isActiveWindow() && viewer().PageCount() > 0; },
              [&] {
                  // Read before the key is pressed, because Esc ends the run and the flag with it.
                  closedWhileGenerating = viewer().Generating();
                  PressKey(Qt::Key_Escape);
              });
    openPages(200, true);
    EXPECT_TRUE(closedWhileGenerating);
    // At 10 rows a page, 200 pages make 2000 rows, so any smaller count means the run was cut
    // short.
    EXPECT_LT(rowsMade, 2000) << "the run went on to the end";
    EXPECT_FALSE(viewer().Generating());
    // A stopped run leaves no pages behind, not even those already made.
    EXPECT_EQ(viewer().PageCount(), 0);
    // Closing may be finished only after further events, so the check is repeated while events are
    // processed.
    QTRY_VERIFY(!window->isVisible());
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(PreviewTest, EscClosesFromThePageBoxAndFromTheZoomList) {
    openPages(2);
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // The same window is shown again after closing, so this also covers reopening it.
    ASSERT_TRUE(test::ShowActive(*window));
    PressKey(Qt::Key_Z, Qt::ControlModifier);
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PreviewTest, AReportWithoutPagesOpensAnEmptyPreviewThatClosesNormally) {
    window = std::make_unique<PreviewWindow>();
    // Hands over a finished page model with no pages, so nothing is generated and `source` stays
    // null in this test.
    window->pageViewer->SetPages(
        reportengine::PageModel(QSizeF(200, 100), QStringLiteral("vazio")));
    ASSERT_TRUE(test::ShowActive(*window));
    EXPECT_EQ(viewer().PageCount(), 0);
    // Page numbers start at 1; 0 means that no page is on view, and none of the commands below may
    // move away from it.
    EXPECT_EQ(viewer().AbsolutePageNo(), 0);
    EXPECT_EQ(window->statusLabel->text(), "Relatório sem páginas");
    for (FlatButton* button : {window->firstPageButton, window->previousPageButton,
                               window->nextPageButton, window->lastPageButton})
        QTest::mouseClick(button, Qt::LeftButton);
    EnterPage(QStringLiteral("4"));
    PressKey(Qt::Key_PageDown);
    PressKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(viewer().AbsolutePageNo(), 0);
    EXPECT_TRUE(viewer().RenderedPage().isNull());
    ScopedPrintToPdf dialog{QString(), QPageRanges()};
    PressKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialog.asked, 0) << "nothing to print";
    // Grabbing forces a paint, which has to work without a page to draw.
    EXPECT_TRUE(window->grab().width() > 0);
    EXPECT_TRUE(errors.messages.isEmpty());
    PressKey(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// The request frame's showPreview opens the preview window modally, maximised, and
// returns when the user closes it; the window is released afterwards.
TEST(PreviewRoutineTest, FramePreviewRunsThePreviewWindowUntilItCloses) {
    test::ErrorBoxRecorder errors;
    SyntheticReport source(2);
    auto frame = createWindow<ReportRequestFrame>();
    bool maximised = false;
    int pageShown = 0;
    // Queued before showPreview, which does not return until the window closes, so it runs inside
    // the modal event loop. Without it nothing would close the window and the test would hang.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(currentPreviewWindow);
        // The key goes to the application's focus widget, which belongs to the preview only once
        // its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(currentPreviewWindow));
        maximised = currentPreviewWindow->isMaximized();
        pageShown = currentPreviewWindow->pageViewer->AbsolutePageNo();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    frame->showPreview(source.report);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(pageShown, 1);
    EXPECT_EQ(source.generations, 1);
    // The window's deferred deletion is carried out here, so that the guarded pointer can be
    // checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(currentPreviewWindow.isNull());
    EXPECT_TRUE(errors.messages.isEmpty());
}

// Closed from the keyboard while its pages are made, the modal window stops the run and closes,
// and the request frame's showPreview returns.
TEST(PreviewRoutineTest, ClosingTheModalWindowWhileThePagesAreMadeReturns) {
    test::ErrorBoxRecorder errors;
    SyntheticReport source(200);
    int rowsMade = 0;
    // There is no fixture in this test, so the rows are slowed and counted here; the callback's
    // references stay valid because showPreview returns before the locals go.
    source.report.band(reportengine::BandKind::Detail)->setOnBeforePrint([&](auto&) {
        ++rowsMade;
        QThread::msleep(1);
    });
    auto frame = createWindow<ReportRequestFrame>();
    bool closedWhileGenerating = false;
    WhenReady(
        [&] {
            // The pointer is tested first, as no preview window exists until showPreview has made
            // one.
            return currentPreviewWindow && currentPreviewWindow->isActiveWindow() &&
                   currentPreviewWindow->pageViewer->PageCount() > 0;
        },
        [&] {
            closedWhileGenerating = currentPreviewWindow->pageViewer->Generating();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    frame->showPreview(source.report);
    EXPECT_TRUE(closedWhileGenerating);
    // A full run would make 2000 rows, 10 for each of the 200 pages.
    EXPECT_LT(rowsMade, 2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(currentPreviewWindow.isNull());
    EXPECT_TRUE(errors.messages.isEmpty());
}

} // namespace
} // namespace r10::framework
