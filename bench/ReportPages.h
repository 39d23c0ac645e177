#pragma once

// The pH register of a demo day made in the benchmark's own process, and the floor it is
// measured against: the same page model drawn with plain QPdfWriter calls, every primitive with
// its own font, pen and brush, no engine, no database and no output file (the PDF stays in
// memory). What the report costs above that floor is what its own code adds.

#include "db/sqlite/EmbeddedDriver.h"
#include "plantdb/demo/DemoGenerator.h"
#include "reportengine/PageModel.h"
#include "reportengine/Renderer.h"
#include "reportengine/Units.h"
#include "reports/PhRegisterReport.h"
#include "session/ConnectionSetup.h"
#include "session/DataModule.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace r10::bench {

using BenchClock = std::chrono::steady_clock;

inline double msSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A session on a demo database, as the library sets one up for the host. The role password
// must be in R10_ROLE_PASSWORD.
class BenchSession {
public:
    BenchSession(const std::string& databasePath, const plantdb::Credentials& credentials)
        : library_(db::sqlite::createEmbeddedDriver(), db::sqlite::createEmbeddedDriver()) {
        session::setDataModule(&library_);
        session::connectWith(library_, {QString::fromStdString(databasePath),
                                        QString::fromStdString(credentials.user),
                                        QString::fromStdString(credentials.password), "1"});
    }
    ~BenchSession() { session::setDataModule(nullptr); }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    db::Connection& connection() { return library_.mainConnection(); }

private:
    session::DataModule library_;
};

// The request `r10 report --date 14/12/2026` makes: the first line of the line list.
inline reports::PhRegisterRequest busiestDayRequest(reports::PhRegisterReport& report) {
    report.openProductionLines();
    report.productionLines.first();
    reports::PhRegisterRequest request;
    request.slaughterDate = QDate(2026, 12, 14);
    request.productionLine =
        report.productionLines.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asDouble();
    request.lineCompany =
        report.productionLines.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asDouble();
    return request;
}

// The page model drawn with plain QPdfWriter calls into memory; returns the PDF's size.
inline qint64 drawPlainPdf(const reportengine::PageModel& model) {
    using namespace reportengine;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(model.title());
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        // As the report's renderer does: drawn in pixels of the reference resolution, the unit
        // the fonts are sized in, through one transform to the writer's resolution.
        const double scale = pixelsPerMm(kReferenceDpi);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(writer.resolution() / kReferenceDpi, writer.resolution() / kReferenceDpi);
        auto rect = [scale](const QRectF& r) {
            return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
        };
        auto pen = [scale](const Pen& p) {
            return p.widthMm <= 0 ? QPen(Qt::NoPen)
                                  : QPen(QColor::fromRgba(p.colour), p.widthMm * scale);
        };
        for (int i = 0; i < model.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            const Page& page = model.page(i);
            for (const Primitive& item : page.items) {
                if (const auto* text = std::get_if<TextRun>(&item)) {
                    const TextStyle& style = model.style(text->style);
                    painter.setFont(style.font);
                    painter.setPen(QColor::fromRgba(style.colour));
                    const QStringView chars = page.textOf(*text);
                    double x = text->rect.left();
                    if (text->align == HAlign::Right)
                        x = text->rect.right() - text->widthMm;
                    else if (text->align == HAlign::Centre)
                        x = text->rect.left() + (text->rect.width() - text->widthMm) / 2;
                    painter.drawText(
                        QPointF(x * scale, (text->rect.top() + style.ascentMm) * scale),
                        QString::fromRawData(chars.data(), chars.size()));
                } else if (const auto* box = std::get_if<RectShape>(&item)) {
                    painter.setPen(pen(box->pen));
                    painter.setBrush(qAlpha(box->fill) == 0 ? QBrush(Qt::NoBrush)
                                                            : QBrush(QColor::fromRgba(box->fill)));
                    painter.drawRect(rect(box->rect));
                } else if (const auto* line = std::get_if<LineShape>(&item)) {
                    painter.setPen(pen(line->pen));
                    painter.drawLine(QLineF(line->line.p1() * scale, line->line.p2() * scale));
                } else if (const auto* image = std::get_if<ImageShape>(&item)) {
                    painter.drawImage(rect(image->rect), image->picture->image,
                                      image->picture->source);
                }
            }
        }
    }
    return pdf.size();
}

} // namespace r10::bench
