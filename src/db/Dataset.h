#pragma once

// The client dataset: an in-memory table of typed rows with a cursor.
//
//  - It is filled from a provider (usually a Query: open() runs it and keeps every row) or
//    created empty from field definitions (createDataset()). close() drops the rows and the
//    fields; Field references are valid until then.
//  - Field names match without regard to case. A result with two columns of one name gets
//    the second as NAME_1, the third as NAME_2, ...
//  - Index field names "A;B;C" order the rows (stable, Null first, texts ordinal and
//    case-sensitive); without them rows stay in provider/insertion order.
//  - Master link: the dataset shows only the rows whose detail fields equal the master's
//    current values of the master fields, in index order, and follows the master's cursor.
//    Rows are kept sorted by detail fields then index fields, and each master row selects a
//    range by binary search: moving the master copies and sorts nothing.
//  - Navigation as the platform does it: first() sets bof, last() sets eof, next() on the last
//    row sets eof without moving, and an empty view has both. recNo() is 1-based, 0 when
//    empty.
//  - append()/edit() start an edit buffer; post() stores it (checking required fields),
//    cancel() drops it. Navigating or locating while editing posts a modified buffer and drops
//    an unmodified one.
//  - Listeners learn of every change, so views (grids, report pipelines) can follow.
//
// All failures throw DbError, naming the dataset and the field where there is one.

#include "db/Field.h"
#include "db/FieldType.h"
#include "db/ResultSet.h"
#include "db/Subscription.h"
#include "db/Value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace r10::db {

class Query;

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class DatasetEvent {
    Opened,       // fields and rows are new
    Closed,       // fields and rows are gone
    RowsChanged,  // the rows in view changed (posted, emptied, re-ordered, new master range);
                  // the cursor may have moved
    Scrolled,     // only the cursor moved
    StateChanged, // edit, insert or browse began
    ValueChanged, // a field of the edit buffer was set
    Destroyed,    // the dataset is being destroyed
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text field matches when it starts with the value
};

class Dataset {
public:
    using Provider = std::function<ResultSet()>;
    using Listener = std::function<void(DatasetEvent)>;

    explicit Dataset(QString name = {});
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& name() const { return name_; }

    // --- Structure and lifecycle
    // Field definitions for createDataset(); an open from a provider replaces them with the
    // result's. Throws when the dataset is active.
    void setFieldDefs(std::vector<FieldDef> defs);
    const std::vector<FieldDef>& fieldDefs() const { return fieldDefs_; }
    // Opens an empty in-memory table with the field definitions (closing it first if open).
    void createDataset();

    void setProvider(Provider provider) { provider_ = std::move(provider); }
    // The query must outlive the dataset's use of it.
    void setProvider(Query& query);
    // Runs the provider and keeps its rows; nothing happens when already active.
    void open();
    // Opens with these rows instead of asking the provider. A result without fields (a
    // statement that yields no rows) is refused.
    void open(ResultSet rows);
    void close();
    bool isActive() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }

    // --- Fields
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const;
    Field& fieldByName(const QString& name) const; // throws DbError naming the field
    Field* findField(const QString& name) const;   // nullptr when missing

    // --- Rows in view and the cursor
    int recordCount() const { return viewEnd_ - viewBegin_; }
    bool isEmpty() const { return recordCount() == 0; }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recNo() const { return cursor_ + 1; }
    void setRecNo(int recNo); // 1-based; outside 1..recordCount() nothing happens
    // A value of the row at `row` (0-based, view order) without moving the cursor.
    const Value& valueAt(int row, int field) const;

    // --- Order and master link
    void setIndexFieldNames(const QString& names); // "" for provider/insertion order
    const QString& indexFieldNames() const { return indexFieldNames_; }
    // Links this dataset to `master`; `detailFields` defaults to the master field names.
    // The master must outlive the link or be destroyed first (which drops the link).
    void setMasterLink(Dataset* master, const QString& masterFields,
                       const QString& detailFields = {});
    void clearMasterLink();
    Dataset* master() const { return master_; }

    // Moves to the first row in view order whose fields equal the values; false (and the
    // cursor stays) when none does. Values are converted to the fields' types first.
    bool locate(const QString& fieldNames, const std::vector<Value>& values,
                LocateOptions options = {});

    // --- Editing
    void append();
    void edit();
    void post();
    void cancel();
    bool isModified() const { return modified_; }
    // Removes every row (of the whole table, not only the view).
    void emptyDataset();

    Subscription subscribe(Listener listener) { return listeners_.add(std::move(listener)); }

private:
    friend class Field;

    [[noreturn]] void fail(const QString& message) const;
    void requireActive() const;
    void checkBrowseMode();
    void notify(DatasetEvent event) { listeners_.notify(event); }

    void activate(std::vector<FieldDef> defs, std::vector<Row> rows);
    std::vector<int> resolveFields(const QString& names) const;
    void rebuildOrder();
    bool rowLess(int a, int b) const;
    int comparePrefix(int rowId, const std::vector<Value>& key) const;
    void insertIntoOrder(int rowId);
    void refreshView(int keepRowId);
    int currentRowId() const;
    void moveTo(int cursor);
    void onMasterEvent(DatasetEvent event);
    bool masterKey(std::vector<Value>& key) const;
    void resort();

    const Value& currentValue(int field) const;
    void setBufferValue(int field, const Value& value);

    QString name_;
    std::vector<FieldDef> fieldDefs_;
    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, int> fieldIndex_; // upper-case name -> position
    Provider provider_;

    std::vector<Row> rows_;  // insertion order; a row keeps its id until emptied or closed
    std::vector<int> order_; // row ids sorted by sortFields_, then by id
    std::vector<int> sortFields_;
    std::size_t linkFieldCount_ = 0; // the first sortFields_ are the detail link fields
    int viewBegin_ = 0;              // view = order_[viewBegin_, viewEnd_)
    int viewEnd_ = 0;
    int cursor_ = -1; // position within the view, -1 when it is empty
    bool bof_ = true;
    bool eof_ = true;

    DatasetState state_ = DatasetState::Inactive;
    Row buffer_;
    int editRow_ = -1;
    bool modified_ = false;

    QString indexFieldNames_;
    Dataset* master_ = nullptr;
    QString masterFieldNames_;
    QString detailFieldNames_;
    mutable std::vector<int> masterFields_; // positions of the master fields in the master
    mutable bool masterFieldsResolved_ = false;
    std::vector<Value> linkKey_; // the master values the view was last built for
    bool linkKeyValid_ = false;
    Subscription masterSubscription_;

    CallbackList<DatasetEvent> listeners_;
};

} // namespace r10::db
