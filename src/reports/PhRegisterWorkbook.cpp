#include "reports/PhRegisterWorkbook.h"

#include "db/Dataset.h"
#include "db/Subscription.h"
#include "platform/FileWriteError.h"
#include "platform/SafeFileWriter.h"
#include "reportengine/PageSink.h"
#include "reportengine/Report.h"
#include "reportengine/ReportError.h"
#include "reportengine/Workbook.h"
#include "reports/PhRegisterReport.h"

namespace r10::reports {

using reportengine::Worksheet;

namespace {

const QString kDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
const QString kDateFormat = QStringLiteral("dd/mm/yyyy");

// A dataset's field as a column: its caption on the sheet and how a value is shown.
struct Column {
    const char* field;
    const char* caption;
    QString numberFormat; // numbers; dates take the date-time format
    double width;
};

// Writes `value` as its kind asks: text, a number, a date and time; NULL leaves the cell empty.
// Kinds as the report's pipelines read them (toVariant): integers and the other numbers as
// numbers, date-times as dates, Booleans as the text "true" or "false".
void writeValue(Worksheet& sheet, int row, int column, const db::Value& value,
                const QString& numberFormat) {
    if (value.isMissing())
        return;
    if (value.kind() == db::ValueKind::DateTime)
        sheet.dateTime(row, column, value.toDateTime(), kDateTimeFormat);
    else if (value.isInteger())
        sheet.number(row, column, double(value.toInt64()), numberFormat);
    else if (value.isNumber())
        sheet.number(row, column, value.toDouble(), numberFormat);
    else if (value.isText())
        sheet.text(row, column, value.toString());
    else if (value.kind() == db::ValueKind::Boolean)
        sheet.text(row, column, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
}

void writeHeader(Worksheet& sheet, const std::vector<Column>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        sheet.text(0, int(c), QString::fromUtf8(columns[c].caption), true);
        sheet.setColumnWidth(int(c), columns[c].width);
    }
    sheet.freezeRows(1);
}

// The current row of `dataset` under `columns`.
void writeRow(Worksheet& sheet, int row, int firstColumn, db::Dataset& dataset,
              const std::vector<Column>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c)
        writeValue(sheet, row, firstColumn + int(c),
                   dataset.fieldByName(QString::fromLatin1(columns[c].field)).value(),
                   columns[c].numberFormat);
}

// `columns` of a dataset that the run reopens (a chamber's items, the openings), with their
// fields looked up once per opening of the dataset instead of by name for every cell.
class BoundColumns {
public:
    BoundColumns(db::Dataset& dataset, const std::vector<Column>& columns)
        : dataset_(dataset), columns_(columns),
          subscription_(dataset.subscribe([this](db::DatasetEvent event) {
              if (event == db::DatasetEvent::Opened || event == db::DatasetEvent::Closed)
                  fields_.clear();
          })) {}

    // The current row of the dataset, from `firstColumn` on.
    void write(Worksheet& sheet, int row, int firstColumn) {
        if (fields_.empty())
            for (const Column& column : columns_)
                fields_.push_back(dataset_.fieldByName(QString::fromLatin1(column.field)).index());
        const int current = dataset_.recNo() - 1;
        for (std::size_t c = 0; c < columns_.size(); ++c)
            writeValue(sheet, row, firstColumn + int(c), dataset_.valueAt(current, fields_[c]),
                       columns_[c].numberFormat);
    }

private:
    db::Dataset& dataset_;
    const std::vector<Column>& columns_;
    std::vector<int> fields_;
    db::Subscription subscription_;
};

// Every row of `dataset` under a header; a last "Total" row with the sum of `summed` when it is
// one of the columns.
void writeTable(Worksheet& sheet, db::Dataset& dataset, const std::vector<Column>& columns,
                const char* summed = nullptr) {
    writeHeader(sheet, columns);
    int row = 1;
    double total = 0;
    if (dataset.isActive()) {
        for (dataset.first(); !dataset.eof(); dataset.next(), ++row) {
            writeRow(sheet, row, 0, dataset, columns);
            if (summed)
                total += dataset.fieldByName(QString::fromLatin1(summed)).value().toDouble();
        }
    }
    if (!summed)
        return;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (qstrcmp(columns[c].field, summed) == 0)
            sheet.number(row, int(c), total);
        else if (c == 0)
            sheet.text(row, 0, QStringLiteral("Total"), true);
    }
}

// Takes the pages of the run and keeps none: the spreadsheet needs the run, not its pages.
class DroppedPages final : public reportengine::PageSink {
public:
    void takePage(reportengine::PageModel& model, int index, std::vector<std::size_t>) override {
        model.page(index) = reportengine::Page();
    }
    void takePendingTexts(std::vector<reportengine::Page>) override {}
};

const std::vector<Column> kOpeningColumns = {
    {"DESCRICAO_CAMARA", "Câmara", {}, 28},
    {"DESC_MATURACA", "Maturação", {}, 18},
    {"DATA_FECHAMENTO_CAMARA", "Fechamento", {}, 19},
    {"DATA_ABERTURA_CAMARA", "Abertura", {}, 19},
};
const std::vector<Column> kHalfColumns = {
    {"LOTE", "Lote", {}, 7},
    {"SEQUENCIAL", "Seq.", {}, 7},
    {"BANDA", "Banda", {}, 7},
    {"PROCEDENCIA", "Habilitação", {}, 12},
    {"NUMERO_DIA", "SISBOV", {}, 18},
    {"VALOR_PH", "pH", QStringLiteral("0.00"), 7},
    {"STATUS", "Conforme Para", {}, 40},
    {"ANOMALIAS", "Motivo Desclassificação", {}, 22},
};

void writeRequest(Worksheet& sheet, PhRegisterReport& report) {
    db::Dataset& openings = report.openings;
    openings.first();
    const auto field = [&](const char* name) {
        return openings.fieldByName(QString::fromLatin1(name)).value();
    };
    sheet.setColumnWidth(0, 18);
    sheet.setColumnWidth(1, 40);
    int row = 0;
    const auto line = [&](const char* caption) {
        sheet.text(row, 0, QString::fromUtf8(caption), true);
        return row++;
    };
    writeValue(sheet, line("Linha Produção"), 1, field("DESCRICAO_LINHA"), {});
    sheet.dateTime(line("Data do Abate"), 1, report.phRequest().slaughterDate.startOfDay(),
                   kDateFormat);
    sheet.text(line("Habilitação"), 1, report.destinationFilterText);
    sheet.text(line("Lote"), 1, report.lotFilterText);
    sheet.text(line("Câmara"), 1, report.chamberFilterText);
    writeValue(sheet, line("Situação"), 1, field("SITUACAO_FILTRO"), {});
    writeValue(sheet, line("Usuário"), 1, field("USUARIO"), {});
    sheet.dateTime(line("Emissão"), 1, report.definition().printDateTime(), kDateTimeFormat);
}

void writeWorkbook(PhRegisterReport& report, const QString& file) {
    reportengine::Workbook book(file);
    Worksheet& halves = book.addSheet(kWorkbookSheets[0]);
    std::vector<Column> columns = kOpeningColumns;
    columns.insert(columns.end(), kHalfColumns.begin(), kHalfColumns.end());
    writeHeader(halves, columns);
    int row = 1;
    BoundColumns opening(report.openings, kOpeningColumns);
    BoundColumns half(report.carcasses, kHalfColumns);
    report.setListedHalfObserver([&] {
        opening.write(halves, row, 0);
        half.write(halves, row, int(kOpeningColumns.size()));
        ++row;
    });
    struct Detach {
        PhRegisterReport& report;
        ~Detach() { report.setListedHalfObserver({}); }
    } detach{report};
    DroppedPages dropped;
    reportengine::GenerateOptions options;
    options.pageSink = &dropped;
    report.generatePages(options);

    writeTable(book.addSheet(kWorkbookSheets[1]), report.overallTotals,
               {{"STATUS", "Status", {}, 50}, {"QUANTIDADE", "Quantidade", {}, 12}}, "QUANTIDADE");
    report.overallLegend.setIndexFieldNames(QStringLiteral("descricao"));
    writeTable(book.addSheet(kWorkbookSheets[2]), report.overallLegend,
               {{"descricao", "Descrição", {}, 50}, {"ph", "pH Aceito", {}, 20}});
    writeTable(book.addSheet(kWorkbookSheets[3]), report.reasonLegend,
               {{"CODIGO", "Código", {}, 8},
                {"DESCRICAO", "Descrição", {}, 50},
                {"QTDE", "Quantidade", {}, 12}},
               "QTDE");
    writeRequest(book.addSheet(kWorkbookSheets[4]), report);
    book.close();
}

} // namespace

void writePhRegisterWorkbook(PhRegisterReport& report, const QString& path) {
    try {
        platform::writeFileByName(path, [&](const QString& file) { writeWorkbook(report, file); });
    } catch (const platform::FileWriteError& e) {
        throw reportengine::ReportError(QString::fromStdString(e.what()));
    }
}

bool isWorkbookFileName(const QString& path) {
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

} // namespace r10::reports
