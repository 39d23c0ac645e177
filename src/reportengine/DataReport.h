#pragma once

#include "reportengine/Band.h"

#include <QString>

#include <memory>
#include <vector>

namespace r10::reportengine {

class Pipeline;
class Report;

// How the detail bands of a multi-column (sub-)report fill their columns.
enum class ColumnFill {
    TopToBottom, // down the first column, then the next column, then the next page
    LeftToRight, // across the columns, then the next line
};

// The bands driven by one pipeline: the main report and every sub-report. Bands that are not
// added do not print. The detail band prints once per row; with no pipeline it prints once.
class DataReport {
public:
    virtual ~DataReport();
    DataReport(const DataReport&) = delete;
    DataReport& operator=(const DataReport&) = delete;

    // The rows this report walks; not owned, and it must outlive every run.
    Pipeline* pipeline() const { return pipeline_; }
    void setPipeline(Pipeline* pipeline) { pipeline_ = pipeline; }

    // Adds the band of `kind` (one of each; groups have their own). Throws ReportError for a
    // second band of a kind, a duplicate name, or a page header/footer outside the main report.
    Band& addBand(BandKind kind, const QString& name, double heightMm);
    Band* band(BandKind kind) const;

    // Groups nest in the order they are added (the first is the outermost).
    Group& addGroup(const QString& name, const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // Detail columns: the left edge of each column in mm from the (sub-)report's left. The column
    // header prints at the top of every column. One column at 0 by default.
    void setColumns(std::vector<double> leftsMm, ColumnFill fill = ColumnFill::TopToBottom);
    const std::vector<double>& columnLefts() const { return columnLefts_; }
    ColumnFill columnFill() const { return columnFill_; }

    Report& root() const { return root_; }

protected:
    explicit DataReport(Report& root);
    virtual bool isMainReport() const { return false; }

private:
    Report& root_;
    Pipeline* pipeline_ = nullptr;
    std::unique_ptr<Band> bands_[8];
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<double> columnLefts_{0.0};
    ColumnFill columnFill_ = ColumnFill::TopToBottom;
};

} // namespace r10::reportengine
