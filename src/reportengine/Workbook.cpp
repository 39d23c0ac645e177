#include "reportengine/Workbook.h"

#include "reportengine/ReportError.h"

#include <QByteArray>
#include <QDir>
#include <QHash>

#include <xlsxwriter.h>

#include <deque>

namespace r10::reportengine {

struct Workbook::State {
    lxw_workbook* book = nullptr;
    QByteArray path;
    QByteArray temporaryFolder;
    std::deque<Worksheet> sheets;
    QHash<QString, lxw_format*> formats;
};

Workbook::Workbook(const QString& path) : path_(path), state_(std::make_unique<State>()) {
    state_->path = QDir::toNativeSeparators(path).toUtf8();
    // Rows go to temporary files as they are written, so a large sheet needs little memory.
    state_->temporaryFolder = QDir::toNativeSeparators(QDir::tempPath()).toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = state_->temporaryFolder.data();
    state_->book = workbook_new_opt(state_->path.constData(), &options);
    if (!state_->book)
        throw ReportError(QStringLiteral("Cannot start the spreadsheet \"%1\"").arg(path));
}

Workbook::~Workbook() {
    if (state_->book)
        lxw_workbook_free(state_->book);
}

Worksheet& Workbook::addSheet(const QString& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(state_->book, name.toUtf8().constData());
    if (!sheet)
        throw ReportError(QStringLiteral("Cannot add the sheet \"%1\" to \"%2\"").arg(name, path_));
    state_->sheets.push_back(Worksheet(*this, sheet));
    return state_->sheets.back();
}

void* Workbook::format(const QString& numberFormat, bool bold) {
    const QString key = numberFormat + (bold ? QStringLiteral("|b") : QStringLiteral("|"));
    if (lxw_format* known = state_->formats.value(key))
        return known;
    lxw_format* made = workbook_add_format(state_->book);
    if (!numberFormat.isEmpty())
        format_set_num_format(made, numberFormat.toUtf8().constData());
    if (bold)
        format_set_bold(made);
    state_->formats.insert(key, made);
    return made;
}

void Workbook::close() {
    lxw_workbook* book = std::exchange(state_->book, nullptr);
    const lxw_error error = workbook_close(book); // frees the workbook, whatever the outcome
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Cannot write the spreadsheet \"%1\": %2")
                              .arg(path_, QString::fromUtf8(lxw_strerror(error))));
}

void Worksheet::check(int status) const {
    if (status != LXW_NO_ERROR)
        throw ReportError(
            QStringLiteral("Cannot write a cell of the spreadsheet \"%1\": %2")
                .arg(book_.path_, QString::fromUtf8(lxw_strerror(lxw_error(status)))));
}

void Worksheet::text(int row, int column, const QString& value, bool bold) {
    auto* format = bold ? static_cast<lxw_format*>(book_.format({}, true)) : nullptr;
    if (value.isEmpty()) {
        if (format)
            check(worksheet_write_blank(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                        lxw_col_t(column), format));
        return;
    }
    check(worksheet_write_string(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                 lxw_col_t(column), value.toUtf8().constData(), format));
}

void Worksheet::number(int row, int column, double value, const QString& format) {
    auto* f = format.isEmpty() ? nullptr : static_cast<lxw_format*>(book_.format(format, false));
    check(worksheet_write_number(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                 lxw_col_t(column), value, f));
}

void Worksheet::dateTime(int row, int column, const QDateTime& value, const QString& format) {
    if (!value.isValid())
        return;
    const QDate d = value.date();
    const QTime t = value.time();
    lxw_datetime when{d.year(), d.month(),  d.day(),
                      t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    check(worksheet_write_datetime(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                   lxw_col_t(column), &when,
                                   static_cast<lxw_format*>(book_.format(format, false))));
}

void Worksheet::setColumnWidth(int column, double width) {
    check(worksheet_set_column(static_cast<lxw_worksheet*>(sheet_), lxw_col_t(column),
                               lxw_col_t(column), width, nullptr));
}

void Worksheet::freezeRows(int rows) {
    worksheet_freeze_panes(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(rows), 0);
}

} // namespace r10::reportengine
