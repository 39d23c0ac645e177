#pragma once

#include "reportengine/Component.h"
#include "reportengine/Units.h"

#include <functional>
#include <memory>

namespace r10::reportengine {

class DataReport;

enum class BandKind {
    Title,        // once, at the start of its (sub-)report
    PageHeader,   // top of every page (main report only)
    ColumnHeader, // top of every column, repeated after each column or page break
    GroupHeader,  // when a group's break value changes, before its first row
    Detail,       // once per row of the pipeline
    GroupFooter,  // after the last row of a group, with that row current
    Summary,      // once, after the last row
    PageFooter,   // bottom of every page (main report only)
};

// A horizontal strip of components, printed as a whole: a band is never split across pages. When
// it does not fit in what is left of a page it moves to the next one; a band taller than a whole
// page is printed from the top of an empty page and cut at its bottom. Only the sub-reports in a
// band continue across pages.
class Band : public ReportObject, public ComponentContainer {
public:
    Band(QString name, BandKind kind, double heightMm, DataReport& owner, Report& root);

    BandKind kind() const { return kind_; }
    DataReport& owner() const { return owner_; }

    double heightMm() const { return heightMm_; }
    void setHeight(double heightMm) { heightMm_ = heightMm; }
    double heightInches() const { return inchesFromMm(heightMm_); }
    void setHeightInches(double inches) { heightMm_ = mmFromInches(inches); }

    // A dynamic band grows to hold components that grew (wrapped text, regions, sub-reports); it
    // is never shorter than its height. A static band keeps its height and cuts what lies below.
    bool dynamicHeight() const { return dynamicHeight_; }
    void setDynamicHeight(bool dynamic) { dynamicHeight_ = dynamic; }

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // Detail bands: at most this many detail bands on one page, then a new page (0: no limit).
    int maxRowsPerPage() const { return maxRowsPerPage_; }
    void setMaxRowsPerPage(int rows) { maxRowsPerPage_ = rows; }

    // Summary bands: start on a new page unless the page is still empty.
    bool newPage() const { return newPage_; }
    void setNewPage(bool newPage) { newPage_ = newPage; }

    // Runs before every print of the band; the handler may change the band (height, visibility)
    // and its components, which then print with the new settings.
    using BeforePrint = std::function<void(Band&)>;
    void setOnBeforePrint(BeforePrint handler) { beforePrint_ = std::move(handler); }
    const BeforePrint& onBeforePrint() const { return beforePrint_; }

protected:
    bool acceptsSubReports() const override { return true; }

private:
    BandKind kind_;
    double heightMm_;
    bool dynamicHeight_ = false;
    bool visible_ = true;
    int maxRowsPerPage_ = 0;
    bool newPage_ = false;
    BeforePrint beforePrint_;
    DataReport& owner_;
};

// Rows that share a break value, with a header before them and a footer after them.
class Group : public ReportObject {
public:
    Group(QString name, QString breakField, DataReport& owner, Report& root);
    ~Group() override;

    const QString& breakField() const { return breakField_; }
    void setBreakField(const QString& field) { breakField_ = field; }

    // Start every group but the first on a new page (the first too when the page has content).
    bool newPage() const { return newPage_; }
    void setNewPage(bool newPage) { newPage_ = newPage; }

    Band& setHeader(const QString& name, double heightMm);
    Band& setFooter(const QString& name, double heightMm);
    Band* header() const { return header_.get(); }
    Band* footer() const { return footer_.get(); }

    // A band printed at the top of every further page that the group runs onto (its rows or its
    // footer), below the page header and above the column headers, so that a page continued
    // from an earlier one still says which group it belongs to. It is laid out once, with the
    // group's first row, right after the group header, and holds no sub-reports.
    Band& setContinuationHeader(const QString& name, double heightMm);
    Band* continuationHeader() const { return continuationHeader_.get(); }

private:
    Band& addBand(std::unique_ptr<Band>& slot, BandKind kind, const QString& name, double heightMm);

    QString breakField_;
    bool newPage_ = false;
    DataReport& owner_;
    Report& root_;
    std::unique_ptr<Band> header_;
    std::unique_ptr<Band> footer_;
    std::unique_ptr<Band> continuationHeader_;
};

} // namespace r10::reportengine
