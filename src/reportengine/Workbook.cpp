/*
 * Writes spreadsheets through libxlsxwriter and turns its error codes into ReportError. A Workbook
 * owns the library's book, and its Worksheets are thin handles that borrow the book's formats and
 * text buffer for each cell. Sheets are added and filled first, then close() assembles the file
 * and frees the book, after which no sheet may be used.
 */
#include "reportengine/Workbook.h"

#include "reportengine/ReportError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <deque>
#include <string>

namespace r10::reportengine {

// Keeps the library's types out of the header.
struct Workbook::State {
    lxw_workbook* book = nullptr;
    QByteArray path;
    QByteArray temporaryFolder;
    // A deque, because addSheet() returns references that must survive the adding of further
    // sheets.
    std::deque<Worksheet> sheets;
    // By number format, for plain and bold cells.
    QHash<QString, lxw_format*> formats[2];
    QStringEncoder encoder{QStringEncoder::Utf8};
    std::string text;
};

Workbook::Workbook(const QString& path) : path_(path), state_(std::make_unique<State>()) {
    // The library opens its files with the C library's narrow calls, which take names in the
    // system's encoding: UTF-8 here, the ANSI code page on Windows (where UTF-8 bytes would
    // name another file, and an accented folder would not be found).
    state_->path = QFile::encodeName(QDir::toNativeSeparators(path));
    // Rows go to temporary files as they are written, so a large sheet needs little memory.
    state_->temporaryFolder = QFile::encodeName(QDir::toNativeSeparators(QDir::tempPath()));
    // Zeroed first, so that options not set here keep the library's defaults. With constant_memory
    // a finished row leaves memory, which is why cells have to arrive in row order.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = state_->temporaryFolder.data();
    state_->book = workbook_new_opt(state_->path.constData(), &options);
    if (!state_->book)
        throw ReportError(QStringLiteral("Cannot start the spreadsheet \"%1\"").arg(path));
}

// The book is null once close() has run, so it is freed only when the workbook is abandoned.
Workbook::~Workbook() {
    if (state_->book)
        lxw_workbook_free(state_->book);
}

Worksheet& Workbook::addSheet(const QString& name) {
    lxw_worksheet* sheet = workbook_add_worksheet(state_->book, name.toUtf8().constData());
    if (!sheet)
        throw ReportError(QStringLiteral("Cannot add the sheet \"%1\" to \"%2\"").arg(name, path_));
    // Built here and then moved in, since the private constructor is open to Workbook but not to
    // the deque.
    state_->sheets.push_back(Worksheet(*this, sheet));
    return state_->sheets.back();
}

// Returns an lxw_format as void* for the header's sake. The book owns the formats, and reusing
// them keeps a long column from adding one per cell.
void* Workbook::format(const QString& numberFormat, bool bold) {
    QHash<QString, lxw_format*>& formats = state_->formats[bold ? 1 : 0];
    if (lxw_format* known = formats.value(numberFormat))
        return known;
    lxw_format* made = workbook_add_format(state_->book);
    if (!numberFormat.isEmpty())
        format_set_num_format(made, numberFormat.toUtf8().constData());
    if (bold)
        format_set_bold(made);
    formats.insert(numberFormat, made);
    return made;
}

const char* Workbook::utf8(const QString& text) {
    std::string& buffer = state_->text;
    // requiredSpace() is an upper bound, not the exact length; the extra byte is for the
    // terminator, which goes where the encoder stopped.
    buffer.resize(std::size_t(state_->encoder.requiredSpace(text.size())) + 1);
    char* end = state_->encoder.appendToBuffer(buffer.data(), text);
    *end = '\0';
    return buffer.data();
}

void Workbook::close() {
    // The pointer is cleared before the call, so the destructor does not free the book again when
    // the error below is thrown.
    lxw_workbook* book = std::exchange(state_->book, nullptr);
    const lxw_error error = workbook_close(book); // frees the workbook, whatever the outcome
    if (error != LXW_NO_ERROR)
        throw ReportError(QStringLiteral("Cannot write the spreadsheet \"%1\": %2")
                              .arg(path_, QString::fromUtf8(lxw_strerror(error))));
}

// Takes an int because the header does not know lxw_error; the cast back is needed to look up the
// message.
void Worksheet::check(int status) const {
    if (status != LXW_NO_ERROR)
        throw ReportError(
            QStringLiteral("Cannot write a cell of the spreadsheet \"%1\": %2")
                .arg(book_.path_, QString::fromUtf8(lxw_strerror(lxw_error(status)))));
}

void Worksheet::text(int row, int column, const QString& value, bool bold) {
    auto* format = bold ? static_cast<lxw_format*>(book_.format({}, true)) : nullptr;
    // An empty bold cell is written as a blank that carries the format; an empty plain one is not
    // written at all.
    if (value.isEmpty()) {
        if (format)
            check(worksheet_write_blank(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                        lxw_col_t(column), format));
        return;
    }
    check(worksheet_write_string(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                 lxw_col_t(column), book_.utf8(value), format));
}

void Worksheet::number(int row, int column, double value, const QString& format) {
    auto* f = format.isEmpty() ? nullptr : static_cast<lxw_format*>(book_.format(format, false));
    check(worksheet_write_number(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                 lxw_col_t(column), value, f));
}

// Turns the value into days and a fraction for the overload below: noon on 1/1/2000 becomes
// 36526.5.
void Worksheet::dateTime(int row, int column, const QDateTime& value, const QString& format) {
    if (!value.isValid())
        return;
    static const qint64 dayZero = QDate(1899, 12, 30).toJulianDay();
    const double days = double(value.date().toJulianDay() - dayZero) +
                        value.time().msecsSinceStartOfDay() / 86400000.0;
    dateTime(row, column, days, format);
}

void Worksheet::dateTime(int row, int column, double days, const QString& format) {
    // Spreadsheets count 1900 as a leap year: from 1/3/1900 on their day numbers are the days
    // since 30/12/1899; before it they are one less.
    const double serial = days >= 1 && days < 61 ? days - 1 : days;
    check(worksheet_write_number(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(row),
                                 lxw_col_t(column), serial,
                                 static_cast<lxw_format*>(book_.format(format, false))));
}

// The range starts and ends at the same column, so only that one changes; the null leaves it
// without a default format.
void Worksheet::setColumnWidth(int column, double width) {
    check(worksheet_set_column(static_cast<lxw_worksheet*>(sheet_), lxw_col_t(column),
                               lxw_col_t(column), width, nullptr));
}

// The 0 freezes no columns. The library call returns no status, so there is nothing to check.
void Worksheet::freezeRows(int rows) {
    worksheet_freeze_panes(static_cast<lxw_worksheet*>(sheet_), lxw_row_t(rows), 0);
}

} // namespace r10::reportengine
