#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace r10::reportengine {

// The rows a report (or a sub-report) walks: a cursor over a dataset, read field by field.
// The engine never stores rows: it reads the current row while it lays out a band, so band
// handlers that read the same dataset directly see the row being printed.
//
// Cursor contract (that of a client dataset):
// - first() moves to the first row; eof() is then true exactly when there is no row.
// - next() moves to the following row; after the last row eof() turns true and the cursor stays
//   on the last row, which is still readable (group footers print with it).
// - prior() moves back one row and clears eof(); the engine calls it only when a row exists
//   before the current one (to print a group footer with the last row of the group it closes).
// - hasRow() tells whether there is a current row to read (false for an empty pipeline).
//
// Following a master: a pipeline that shows only the rows of its master's current row (a
// sub-report's items under the master's opening) applies the link in first(). The engine calls
// first() every time the sub-report that reads it begins, after the master has moved, so nothing
// else is needed from the engine. MemoryPipeline::setMaster shows one way to do it.
//
// Field names are matched without regard to case.
class Pipeline {
public:
    virtual ~Pipeline();

    // Name used in error messages ("ppBDEPipeline2").
    virtual QString name() const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    virtual bool eof() const = 0;
    virtual bool hasRow() const = 0;

    virtual QStringList fieldNames() const = 0;
    // Index of the field called `field`, or -1. The default scans fieldNames().
    virtual int fieldIndex(const QString& field) const;
    // Value of a field of the current row; `field` is an index from fieldIndex().
    virtual QVariant value(int field) const = 0;

    // fieldIndex(), or ReportError naming the field, this pipeline and `user` (the component or
    // link that needs the field).
    int requireField(const QString& field, const QString& user) const;
};

} // namespace r10::reportengine
