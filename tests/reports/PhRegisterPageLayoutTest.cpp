// How the register's pages read: every page with a chamber's rows names the chamber and its
// opening, and the tables are drawn cleanly (each border once, inside the page header's frame,
// texts clear of the borders). Checked on the page model.

#include "LongChamberFixture.h"
#include "PageQueries.h"
#include "ReportFixture.h"

#include "reportengine/PageModel.h"
#include "reportengine/Renderer.h"
#include "reportengine/Units.h"
#include "reports/PhRegisterReport.h"

#include <QDate>
#include <QDir>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace r10::reports::test {
namespace {

using reportengine::HAlign;
using reportengine::LineShape;
using reportengine::PageModel;
using reportengine::RectShape;

constexpr double kMargin = 6.35;
constexpr double kFrameRight = kMargin + 284.3; // the page header's frame
constexpr double kBodyTop = kMargin + 47.625;   // below the page header
constexpr double kBodyBottom = 210 - kMargin - 22.49;
constexpr double kPen = reportengine::kDefaultPenWidthMm;
constexpr double kTolerance = 1e-6;

PhRegisterRequest request(bool collectionDates = true) {
    PhRegisterRequest p;
    p.productionLine = 1;
    p.lineCompany = 1;
    p.slaughterDate = QDate(2026, 12, 14);
    p.printCollectionDates = collectionDates;
    return p;
}

// A drawn border: a line, or one side of an outlined box, along x (`vertical`) or y.
struct Stroke {
    bool vertical;
    double at;   // its x (vertical) or y
    double from; // where it starts and ends along its direction
    double to;
};

std::vector<Stroke> strokesOn(const PageModel& model, int page) {
    std::vector<Stroke> strokes;
    auto add = [&](QPointF a, QPointF b) {
        if (std::abs(a.x() - b.x()) < kTolerance)
            strokes.push_back({true, a.x(), std::min(a.y(), b.y()), std::max(a.y(), b.y())});
        else if (std::abs(a.y() - b.y()) < kTolerance)
            strokes.push_back({false, a.y(), std::min(a.x(), b.x()), std::max(a.x(), b.x())});
    };
    for (const auto& item : model.page(page).items) {
        if (const auto* line = std::get_if<LineShape>(&item)) {
            if (line->pen.widthMm > 0)
                add(line->line.p1(), line->line.p2());
        } else if (const auto* rect = std::get_if<RectShape>(&item)) {
            // A box filled in its outline's colour shows no border of its own.
            if (rect->pen.widthMm <= 0 || rect->fill == rect->pen.colour)
                continue;
            const QRectF& r = rect->rect;
            add(r.topLeft(), r.topRight());
            add(r.bottomLeft(), r.bottomRight());
            add(r.topLeft(), r.bottomLeft());
            add(r.topRight(), r.bottomRight());
        }
    }
    return strokes;
}

// Pairs of borders of one direction closer than a pen's width over some length: one border
// drawn twice, or two drawn as one heavy line.
QStringList doubleBorders(const std::vector<Stroke>& strokes) {
    QStringList found;
    for (std::size_t i = 0; i < strokes.size(); ++i)
        for (std::size_t j = i + 1; j < strokes.size(); ++j) {
            const Stroke& a = strokes[i];
            const Stroke& b = strokes[j];
            if (a.vertical != b.vertical || std::abs(a.at - b.at) >= kPen - kTolerance)
                continue;
            if (std::min(a.to, b.to) - std::max(a.from, b.from) > 0.01)
                found << QStringLiteral("%1 at %2/%3 from %4 to %5")
                             .arg(a.vertical ? "vertical" : "horizontal")
                             .arg(a.at)
                             .arg(b.at)
                             .arg(std::max(a.from, b.from))
                             .arg(std::min(a.to, b.to));
        }
    return found;
}

// Texts in the page's body closer to a border beside them than `gap`.
QStringList crowdedTexts(const PageModel& model, int page, double gap) {
    const std::vector<Stroke> strokes = strokesOn(model, page);
    QStringList found;
    for (const auto& text : model.texts()) {
        if (text.page != page || text.text.trimmed().isEmpty() || text.rect.top() < kBodyTop ||
            text.rect.bottom() > kBodyBottom)
            continue;
        const double width = text.run->widthMm;
        const QRectF& r = text.rect;
        const double left = text.run->align == HAlign::Left    ? r.left()
                            : text.run->align == HAlign::Right ? r.right() - width
                                                               : r.center().x() - width / 2;
        const double right = left + width;
        for (const Stroke& s : strokes) {
            if (!s.vertical || s.to <= r.top() + 0.1 || s.from >= r.bottom() - 0.1)
                continue;
            const double distance = s.at < left    ? left - s.at - kPen / 2
                                    : s.at > right ? s.at - right - kPen / 2
                                                   : -1;
            if (distance < gap - kTolerance)
                found << QStringLiteral("\"%1\" %2 mm from the border at %3")
                             .arg(text.text)
                             .arg(distance)
                             .arg(s.at);
        }
    }
    return found;
}

// With R10_PAGES_DIR set, leaves the pages there as `name`.pdf, to look at them.
void keepPages(const PageModel& model, const QString& name) {
    const QString dir = qEnvironmentVariable("R10_PAGES_DIR");
    if (!dir.isEmpty())
        reportengine::writePdf(model, QDir(dir).filePath(name + QStringLiteral(".pdf")),
                               model.title());
}

// Checks the tables of every page: single borders, inside the frame, texts clear of them.
void expectCleanTables(const PageModel& model) {
    for (int page = 0; page < model.pageCount(); ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page + 1);
        const std::vector<Stroke> strokes = strokesOn(model, page);
        EXPECT_EQ(doubleBorders(strokes).join('\n').toStdString(), "");
        for (const Stroke& s : strokes) {
            const double left = s.vertical ? s.at : s.from;
            const double right = s.vertical ? s.at : s.to;
            EXPECT_GE(left, kMargin - kTolerance);
            EXPECT_LE(right, kFrameRight + kTolerance);
        }
        EXPECT_EQ(crowdedTexts(model, page, 0.5).join('\n').toStdString(), "");
    }
}

// The top of the first run of `text` on `page`, or -1.
double topOf(const PageModel& model, int page, const QString& text) {
    for (const auto& found : model.texts())
        if (found.page == page && found.text == text)
            return found.rect.top();
    return -1;
}

TEST(RegisterPages, EveryPageWithAChambersRowsNamesTheChamberAndItsOpening) {
    for (const bool dates : {true, false}) {
        SCOPED_TRACE(testing::Message() << "collection dates " << dates);
        FixturePlant plant;
        plant.executeRaw(kLongChamberRows);
        PhRegisterReport report(plant.connection());
        ASSERT_TRUE(report.prepare(request(dates)));
        const PageModel model = report.generatePages();
        keepPages(model, dates ? QStringLiteral("long-chamber")
                               : QStringLiteral("long-chamber-short-header"));

        // The grid's column header ("Conforme Para") heads every column of rows.
        const QList<int> gridPages = pagesWith(model, "Conforme Para");
        const QList<int> chamber2 = pagesWith(model, "02 - Resfriamento 02");
        ASSERT_GE(chamber2.size(), 4) << "200 half carcasses run over four pages";
        for (int page : gridPages) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1);
            const bool first = pagesWith(model, "01 - Resfriamento 01").contains(page);
            EXPECT_NE(first, chamber2.contains(page)) << "one chamber named";
            // The chamber is named above the rows.
            const double title =
                topOf(model, page, first ? "01 - Resfriamento 01" : "02 - Resfriamento 02");
            EXPECT_LT(title, topOf(model, page, "Conforme Para"));
        }
        // Chamber 2's pages: its header on the first, its bar with the opening's times on the
        // others, down to the page of its totals.
        EXPECT_EQ(pagesWith(model, "Número de Carcaças na Câmara:").count(chamber2.first()), 1);
        for (int page : chamber2.mid(1)) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1);
            EXPECT_TRUE(gridPages.contains(page) ||
                        pagesWith(model, "Total de Meias Carcaças").contains(page));
            EXPECT_FALSE(pagesWith(model, "Número de Carcaças na Câmara:").contains(page));
            EXPECT_TRUE(pagesWith(model, "15/12/2026 19:12:00").contains(page)) << "opening";
            EXPECT_TRUE(pagesWith(model, "14/12/2026 16:48:00").contains(page)) << "closing";
            EXPECT_TRUE(pagesWith(model, "SEM MATURAÇÃO").contains(page));
        }
        // Every half carcass printed once: sequences 101 to 199 on both sides, and carcass 103.
        int halves = 0;
        for (const auto& found : model.texts())
            halves += chamber2.contains(found.page) && (found.text == "A" || found.text == "B");
        EXPECT_EQ(halves, kLongChamberHalves);
        EXPECT_FALSE(pagesWith(model, "Total Geral").contains(chamber2.last()));

        expectCleanTables(model);
    }
}

TEST(RegisterPages, TablesDrawEachBorderOnceInsideTheFrameAndClearOfTheirTexts) {
    struct Case {
        const char* name;
        bool dates;
        const char* sql;
    };
    // A long conformity text makes a row taller; every cell of it reaches its bottom.
    const Case cases[] = {
        {"the fixture day", true, ""},
        {"without collection dates", false, ""},
        {"a two-line conformity text", true,
         "UPDATE TIPIFICACAO_GADO SET MOTIVO_DESCLASSIFICACAO = 'Graxaria - contusão generalizada "
         "com hematomas extensos no traseiro e no dianteiro, condenada' "
         "WHERE ID_TIPIFICACAO_GADO = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixturePlant plant;
        if (*c.sql)
            plant.executeRaw(c.sql);
        PhRegisterReport report(plant.connection());
        ASSERT_TRUE(report.prepare(request(c.dates)));
        const PageModel model = report.generatePages();
        keepPages(model, QString::fromUtf8(c.name).replace(' ', '-'));
        expectCleanTables(model);
    }
}

TEST(RegisterPages, TheLotCaptionEndsAboveTheBorderOfTheShortChamberHeader) {
    FixturePlant plant;
    PhRegisterReport report(plant.connection());
    ASSERT_TRUE(report.prepare(request(false)));
    const PageModel model = report.generatePages();
    // The bottom of the header's frame (its top is the page header's frame).
    double frameBottom = -1;
    for (const auto& item : model.page(0).items)
        if (const auto* line = std::get_if<LineShape>(&item))
            if (std::abs(line->line.x1() - kMargin) < 0.01 &&
                std::abs(line->line.x2() - kMargin) < 0.01 &&
                std::abs(line->line.y1() - kBodyTop) < 0.01)
                frameBottom = line->line.y2();
    EXPECT_NEAR(frameBottom - kBodyTop, 13.228, 0.01) << "the short header";
    // The run's box is its whole line, from the ascent to the descent of the cedilla.
    int captions = 0;
    for (const auto& text : model.texts())
        if (text.page == 0 && text.text == "Identificação dos Lotes:") {
            ++captions;
            EXPECT_LE(text.rect.bottom(), frameBottom - kPen / 2);
        }
    EXPECT_EQ(captions, 1);
}

} // namespace
} // namespace r10::reports::test
