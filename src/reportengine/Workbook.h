#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace r10::reportengine {

class Workbook;

// One sheet of a Workbook. Cells are written row by row, each row's cells left to right, rows
// top to bottom (the workbook streams them to disk), every value with its own type: text, a
// number with a number format, a date and time with a date format.
class Worksheet {
public:
    void text(int row, int column, const QString& value, bool bold = false);
    // `format` is a spreadsheet number format ("0.00", "#,##0"); empty: the general one.
    void number(int row, int column, double value, const QString& format = {});
    // An invalid value leaves the cell empty. `format` is a spreadsheet date format
    // ("dd/mm/yyyy hh:mm:ss"). The wall-clock value is written; no time zone is involved.
    void dateTime(int row, int column, const QDateTime& value, const QString& format);
    // A date and time given as days since 30/12/1899 00:00 with the time of day as the fraction
    // (0.5 is noon), the count a spreadsheet keeps itself: nothing is converted on the way, which
    // keeps long sheets of dates cheap. Days before 1/1/1900 cannot be shown as dates by
    // spreadsheets (the cell holds the number as given).
    void dateTime(int row, int column, double days, const QString& format);
    // Width of `column` in characters.
    void setColumnWidth(int column, double width);
    // Keeps the first `rows` rows in view while the rest scrolls.
    void freezeRows(int rows);

private:
    friend class Workbook;
    Worksheet(Workbook& book, void* sheet) : book_(book), sheet_(sheet) {}
    void check(int status) const;

    Workbook& book_;
    void* sheet_; // lxw_worksheet
};

// A spreadsheet file (.xlsx) written by libxlsxwriter: sheets of typed cells, nothing of any
// report. The file at `path` is written by close() (a caller wanting a file that is complete or
// absent writes to a temporary and renames it, platform/SafeFileWriter.h). Throws ReportError
// for a sheet or a cell the library refuses and when the file cannot be written.
class Workbook {
public:
    explicit Workbook(const QString& path);
    // Without close(), nothing more is written; what is at `path` is incomplete.
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new sheet after the others; `name` at most 31 characters, none of []:*?/\ .
    Worksheet& addSheet(const QString& name);
    void close();

private:
    friend class Worksheet;
    struct State;
    // The library's format for a number format (empty: none) and weight, made once.
    void* format(const QString& numberFormat, bool bold);
    // `text` as UTF-8 and zero-terminated, in a buffer reused from cell to cell (valid until the
    // next call).
    const char* utf8(const QString& text);

    QString path_;
    std::unique_ptr<State> state_;
};

} // namespace r10::reportengine
