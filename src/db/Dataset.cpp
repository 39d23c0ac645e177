/*
 * Holds a result set in memory and offers a cursor, sorting, search, editing and master-detail
 * filtering over it. A row's id is its index in rows_; order_ lists the ids in sorted order, and
 * the view is one contiguous stretch of order_, the whole of it when there is no master. The
 * cursor counts from the start of that view. Edits gather in buffer_ and reach rows_ through post,
 * which puts the row in its new place and finds the view again. Events sent through notify let a
 * detail dataset follow its master.
 */
#include "db/Dataset.h"

#include "db/DbError.h"
#include "db/Query.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace r10::db {

namespace {

// One shared NULL, so that currentValue can return a reference even when there is no current row.
const Value& nullValue() {
    static const Value value = Value::null();
    return value;
}

// Blank entries are dropped: "A; ;B;" gives A and B.
QStringList splitNames(const QString& names) {
    QStringList parts = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& part : parts)
        part = part.trimmed();
    parts.removeAll(QString());
    return parts;
}

bool isTextType(FieldType type) {
    return type == FieldType::AnsiText || type == FieldType::WideText;
}

bool sameKey(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (compareValues(a[i], b[i]) != 0)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------- Field

Value Field::value() const {
    // A Field stores no value of its own. It asks the dataset each time, so the same Field follows
    // the cursor and shows the buffer during an edit.
    return dataset_->currentValue(index_);
}

void Field::setValue(const Value& value) {
    dataset_->setBufferValue(index_, value);
}

QString Field::asString() const {
    return value().toString();
}

double Field::asDouble() const {
    const Value v = value();
    return v.isMissing() ? 0.0 : v.toDouble();
}

qint64 Field::asInt64() const {
    const Value v = value();
    if (v.isMissing())
        return 0;
    // Integers and texts convert directly, since a double cannot hold every whole number above
    // 2^53. Other kinds are rounded below: 2.5 gives 2 and 3.5 gives 4.
    if (v.isInteger() || v.isText())
        return v.toInt64();
    // Fractional numbers round to the nearest whole number, ties to even, as the platform's
    // integer reading of a float field does.
    return Value::float64(std::nearbyint(v.toDouble())).toInt64();
}

qint32 Field::asInt() const {
    const qint64 v = asInt64();
    return Value::int64(v).toInt32();
}

double Field::asDateTime() const {
    const Value v = value();
    return v.isMissing() ? 0.0 : v.toDateTime();
}

bool Field::asBool() const {
    const Value v = value();
    return v.isMissing() ? false : v.toBool();
}

// -------------------------------------------------------------------------------- Dataset

Dataset::Dataset(QString name) : name_(std::move(name)) {}

Dataset::~Dataset() {
    // Sent while the members still exist, so that linked detail datasets can let go of this
    // master.
    notify(DatasetEvent::Destroyed);
}

void Dataset::fail(const QString& message) const {
    throw DbError(name_.isEmpty() ? message : name_ + QStringLiteral(": ") + message);
}

void Dataset::requireActive() const {
    if (!isActive())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::setFieldDefs(std::vector<FieldDef> defs) {
    if (isActive())
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
    fieldDefs_ = std::move(defs);
}

void Dataset::createDataset() {
    if (fieldDefs_.empty())
        fail(QStringLiteral("No fields defined; cannot create dataset"));
    // close() keeps fieldDefs_, so the dataset can be created again from the same definitions,
    // including those left by an earlier result.
    close();
    activate(fieldDefs_, {});
}

void Dataset::setProvider(Query& query) {
    // Only the address is kept, so the query must still exist whenever open() calls the provider.
    Query* source = &query;
    provider_ = [source] { return source->open(); };
}

void Dataset::open() {
    if (isActive())
        return;
    if (!provider_)
        fail(QStringLiteral("Missing data provider"));
    open(provider_());
}

void Dataset::open(ResultSet rows) {
    // Checked before close(), so a statement without a result set leaves the present contents in
    // place.
    if (rows.fields.empty())
        fail(QStringLiteral("The statement returned no result set"));
    close();
    activate(std::move(rows.fields), std::move(rows.rows));
}

// Builds the fields, takes over the rows and sorts them. It expects the empty containers that
// close() leaves behind. If a sort or link field cannot be resolved, the dataset is closed again
// and the error passed on.
void Dataset::activate(std::vector<FieldDef> defs, std::vector<Row> rows) {
    // Repeated names get a suffix so that every field can be found by name.
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // Names are compared without regard to case. Three columns called ID become ID, ID_1 and
        // ID_2.
        QString name = defs[i].name;
        for (int suffix = 1; fieldIndex_.contains(name.toUpper()); ++suffix)
            name = defs[i].name + QLatin1Char('_') + QString::number(suffix);
        defs[i].name = name;
        fieldIndex_.insert(name.toUpper(), static_cast<int>(i));
        fields_.push_back(std::unique_ptr<Field>(new Field(this, defs[i], static_cast<int>(i))));
    }
    fieldDefs_ = std::move(defs);
    rows_ = std::move(rows);
    // Short rows are filled with NULL and long ones cut, so that a field's index is valid in each
    // row.
    for (Row& row : rows_)
        row.resize(fields_.size(), Value::null());
    // Set before the order is built, because close() does nothing on an inactive dataset and the
    // handler below would then leave the rows behind.
    state_ = DatasetState::Browse;
    try {
        rebuildOrder();
        refreshView(-1);
    } catch (...) {
        close();
        throw;
    }
    notify(DatasetEvent::Opened);
}

// Drops an unfinished edit without posting it. The field definitions, provider, index field names
// and master link stay, and the next opening uses them.
void Dataset::close() {
    if (!isActive())
        return;
    state_ = DatasetState::Inactive;
    // This destroys the Field objects, so pointers and references to them must be fetched again
    // after reopening.
    fields_.clear();
    fieldIndex_.clear();
    rows_.clear();
    order_.clear();
    sortFields_.clear();
    linkFieldCount_ = 0;
    viewBegin_ = viewEnd_ = 0;
    cursor_ = -1;
    bof_ = eof_ = true;
    buffer_.clear();
    editRow_ = -1;
    modified_ = false;
    linkKeyValid_ = false;
    notify(DatasetEvent::Closed);
}

Field& Dataset::field(int index) const {
    if (index < 0 || index >= fieldCount())
        fail(QStringLiteral("Field index %1 out of range").arg(index));
    return *fields_[static_cast<std::size_t>(index)];
}

Field* Dataset::findField(const QString& name) const {
    const int index = fieldIndex_.value(name.trimmed().toUpper(), -1);
    return index < 0 ? nullptr : fields_[static_cast<std::size_t>(index)].get();
}

Field& Dataset::fieldByName(const QString& name) const {
    Field* found = findField(name);
    if (!found)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return *found;
}

std::vector<int> Dataset::resolveFields(const QString& names) const {
    std::vector<int> indexes;
    for (const QString& name : splitNames(names))
        indexes.push_back(fieldByName(name).index());
    return indexes;
}

// ------------------------------------------------------------------------ order and view

bool Dataset::rowLess(int a, int b) const {
    // The ids break ties, so two different rows never compare equal. That gives std::sort one
    // fixed result and insertIntoOrder one exact place.
    const Row& ra = rows_[static_cast<std::size_t>(a)];
    const Row& rb = rows_[static_cast<std::size_t>(b)];
    for (const int f : sortFields_) {
        const std::weak_ordering c = compareValues(ra[f], rb[f]);
        if (c != 0)
            return c < 0;
    }
    return a < b; // equal keys keep insertion order
}

// Compares just the link fields, which are the first linkFieldCount_ entries of sortFields_, in
// the same order as the values in key.
int Dataset::comparePrefix(int rowId, const std::vector<Value>& key) const {
    const Row& row = rows_[static_cast<std::size_t>(rowId)];
    for (std::size_t i = 0; i < linkFieldCount_; ++i) {
        const std::weak_ordering c = compareValues(row[sortFields_[i]], key[i]);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

// Sorts all rows by the link fields first and the index fields after them. This keeps the rows of
// one master key next to each other, which refreshView depends on. With the link field CUST and
// the index "DATE;CUST" the order is CUST, DATE.
void Dataset::rebuildOrder() {
    std::vector<int> fields;
    std::size_t linkCount = 0;
    if (master_) {
        const QString names = detailFieldNames_.isEmpty() ? masterFieldNames_ : detailFieldNames_;
        fields = resolveFields(names);
        linkCount = fields.size();
        // Master and detail fields are paired by position, so both lists need the same length.
        if (linkCount != static_cast<std::size_t>(splitNames(masterFieldNames_).size()))
            fail(QStringLiteral("Master and detail field lists differ in length"));
    }
    // An index field that is also a link field adds nothing to the order.
    for (const int f : resolveFields(indexFieldNames_))
        if (std::find(fields.begin(), fields.end(), f) == fields.end())
            fields.push_back(f);
    // The members change only after every name has been resolved; an unknown name throws with the
    // old order still whole.
    sortFields_ = std::move(fields);
    linkFieldCount_ = linkCount;
    order_.resize(rows_.size());
    std::iota(order_.begin(), order_.end(), 0);
    if (!sortFields_.empty())
        std::sort(order_.begin(), order_.end(), [this](int a, int b) { return rowLess(a, b); });
}

// The row must already hold its new values in rows_, and its id must not be in order_ yet.
void Dataset::insertIntoOrder(int rowId) {
    const auto at = std::upper_bound(order_.begin(), order_.end(), rowId,
                                     [this](int a, int b) { return rowLess(a, b); });
    order_.insert(at, rowId);
}

// Returns false when the master is closed or has no row, which leaves the detail view empty. A
// master that is inserting its first row counts as having one, as its buffer supplies the values.
bool Dataset::masterKey(std::vector<Value>& key) const {
    if (!master_->isActive())
        return false;
    const bool editing =
        master_->state_ == DatasetState::Edit || master_->state_ == DatasetState::Insert;
    if (master_->isEmpty() && !editing)
        return false;
    // Resolved once per opening of the master: following it must stay a binary search.
    if (!masterFieldsResolved_) {
        masterFields_.clear();
        for (const QString& name : splitNames(masterFieldNames_))
            masterFields_.push_back(master_->fieldByName(name).index());
        masterFieldsResolved_ = true;
    }
    key.clear();
    for (const int f : masterFields_)
        key.push_back(master_->currentValue(f));
    return true;
}

// Finds the view's bounds by binary search and places the cursor. If the sorted link values are 1,
// 1, 2, 2, 2, 3 and the master's key is 2, the view runs from 2 up to but not including 5 and has
// three rows. order_ must be sorted by the current link fields before this is called.
void Dataset::refreshView(int keepRowId) {
    if (!master_) {
        viewBegin_ = 0;
        viewEnd_ = static_cast<int>(order_.size());
        linkKeyValid_ = false;
    } else if (std::vector<Value> key; masterKey(key)) {
        const auto begin = std::partition_point(order_.begin(), order_.end(),
                                                [&](int id) { return comparePrefix(id, key) < 0; });
        const auto end = std::partition_point(begin, order_.end(),
                                              [&](int id) { return comparePrefix(id, key) == 0; });
        viewBegin_ = static_cast<int>(begin - order_.begin());
        viewEnd_ = static_cast<int>(end - order_.begin());
        linkKey_ = std::move(key);
        linkKeyValid_ = true;
    } else {
        viewBegin_ = viewEnd_ = 0;
        linkKeyValid_ = false;
    }
    cursor_ = isEmpty() ? -1 : 0;
    // The cursor returns to the given row if it is still in the view, and otherwise stays on the
    // first one.
    if (keepRowId >= 0) {
        const auto begin = order_.begin() + viewBegin_;
        const auto end = order_.begin() + viewEnd_;
        if (const auto found = std::find(begin, end, keepRowId); found != end)
            cursor_ = static_cast<int>(found - begin);
    }
    bof_ = cursor_ <= 0;
    eof_ = isEmpty();
}

int Dataset::currentRowId() const {
    // The cursor is relative to the view, so its start is added to reach the place in order_.
    return cursor_ < 0 ? -1 : order_[static_cast<std::size_t>(viewBegin_ + cursor_)];
}

void Dataset::resort() {
    // The row is remembered by id, because its position may change with the sorting.
    const int keep = currentRowId();
    rebuildOrder();
    refreshView(keep);
    notify(DatasetEvent::RowsChanged);
}

void Dataset::setIndexFieldNames(const QString& names) {
    // On a closed dataset the names are only stored; an unknown one is reported at the next
    // opening.
    if (!isActive()) {
        indexFieldNames_ = names;
        return;
    }
    checkBrowseMode();
    // Read after the pending edit is finished, since posting can move the cursor to another row.
    const int keep = currentRowId();
    const QString previous = indexFieldNames_;
    indexFieldNames_ = names;
    try {
        rebuildOrder();
    } catch (...) {
        // The view's bounds have not been touched yet, so restoring the names and the order brings
        // back the former state.
        indexFieldNames_ = previous;
        rebuildOrder();
        throw;
    }
    refreshView(keep);
    notify(DatasetEvent::RowsChanged);
}

void Dataset::setMasterLink(Dataset* master, const QString& masterFields,
                            const QString& detailFields) {
    if (!master)
        fail(QStringLiteral("No master dataset given"));
    // Follows the chain of masters upwards. A loop would let each dataset's events trigger the
    // next one without end.
    for (const Dataset* m = master; m; m = m->master_)
        if (m == this)
            fail(QStringLiteral("Circular master link"));
    if (isActive())
        checkBrowseMode();
    Dataset* previousMaster = master_;
    const QString previousMasterFields = masterFieldNames_;
    const QString previousDetailFields = detailFieldNames_;
    master_ = master;
    masterFieldNames_ = masterFields;
    detailFieldNames_ = detailFields;
    masterFieldsResolved_ = false;
    if (isActive()) {
        try {
            rebuildOrder();
            refreshView(-1);
        } catch (...) {
            master_ = previousMaster;
            masterFieldNames_ = previousMasterFields;
            detailFieldNames_ = previousDetailFields;
            masterFieldsResolved_ = false;
            rebuildOrder();
            refreshView(-1);
            throw;
        }
    }
    // The subscription is replaced last, so a link that fails above leaves the previous master's
    // events connected.
    masterSubscription_ = master->subscribe([this](DatasetEvent event) { onMasterEvent(event); });
    if (isActive())
        notify(DatasetEvent::RowsChanged);
}

void Dataset::clearMasterLink() {
    if (!master_)
        return;
    // The field names may stay behind, since rebuildOrder reads them only while master_ is set.
    // The view widens to all rows and the current row is kept.
    master_ = nullptr;
    masterSubscription_.reset();
    if (isActive())
        resort();
}

void Dataset::onMasterEvent(DatasetEvent event) {
    if (event == DatasetEvent::Destroyed) {
        // Must be cleared before resort(), which would otherwise read from the dataset being
        // destroyed.
        master_ = nullptr;
        masterSubscription_.reset();
        if (isActive())
            resort();
        return;
    }
    // A reopened master may have its columns in other places, so the stored indexes are looked up
    // again.
    if (event == DatasetEvent::Opened || event == DatasetEvent::Closed)
        masterFieldsResolved_ = false;
    // Typing in the master's link field does not move the detail yet; the events that follow a
    // post do.
    if (event == DatasetEvent::ValueChanged || !isActive())
        return;
    std::vector<Value> key;
    const bool valid = masterKey(key);
    // With an unchanged key the detail keeps its cursor and any edit in progress.
    if (valid == linkKeyValid_ && (!valid || sameKey(key, linkKey_)))
        return;
    // The detail's own edit is finished before its view moves to another master key.
    checkBrowseMode();
    refreshView(-1);
    notify(DatasetEvent::RowsChanged);
}

// ------------------------------------------------------------------------------ navigation

void Dataset::checkBrowseMode() {
    // Moving away saves a changed row and drops an untouched one. If post() throws, for instance
    // over an empty required field, the caller's move does not take place and the edit stays open.
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    if (modified_)
        post();
    else
        cancel();
}

void Dataset::moveTo(int cursor) {
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    notify(DatasetEvent::Scrolled);
}

void Dataset::first() {
    requireActive();
    checkBrowseMode();
    moveTo(isEmpty() ? -1 : 0);
    bof_ = true;
    eof_ = isEmpty();
}

void Dataset::last() {
    requireActive();
    checkBrowseMode();
    // On an empty view this passes -1, the cursor value for no row.
    moveTo(recordCount() - 1);
    eof_ = true;
    bof_ = isEmpty();
}

void Dataset::next() {
    requireActive();
    checkBrowseMode();
    if (cursor_ + 1 < recordCount()) {
        // The flags are set before moveTo sends its event, so that subscribers read the new ones.
        bof_ = eof_ = false;
        moveTo(cursor_ + 1);
    } else {
        // The cursor stays on the last row and only the flag changes. With three rows, two calls
        // go from the first to the third, and the next call sets eof_.
        eof_ = true;
        bof_ = isEmpty();
    }
}

void Dataset::prior() {
    requireActive();
    checkBrowseMode();
    if (cursor_ > 0) {
        bof_ = eof_ = false;
        moveTo(cursor_ - 1);
    } else {
        bof_ = true;
        eof_ = isEmpty();
    }
}

void Dataset::setRecNo(int recNo) {
    requireActive();
    // Record numbers start at 1. One outside the view is ignored, and an edit in progress is left
    // alone.
    if (recNo < 1 || recNo > recordCount())
        return;
    checkBrowseMode();
    bof_ = eof_ = false;
    moveTo(recNo - 1);
}

const Value& Dataset::valueAt(int row, int field) const {
    // Rows count from the start of the view. The value comes from the stored row, so an unposted
    // edit does not show.
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        fail(QStringLiteral("Row %1, field %2 out of range").arg(row).arg(field));
    return rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(viewBegin_ + row)])]
                [static_cast<std::size_t>(field)];
}

const Value& Dataset::currentValue(int field) const {
    // During an edit or insert the buffer stands in for the row; an inserted row has no id yet.
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return buffer_[static_cast<std::size_t>(field)];
    const int id = currentRowId();
    return id < 0 ? nullValue()
                  : rows_[static_cast<std::size_t>(id)][static_cast<std::size_t>(field)];
}

bool Dataset::locate(const QString& fieldNames, const std::vector<Value>& values,
                     LocateOptions options) {
    // Scans the view from its top, wherever the cursor is, and stops at the first match. When
    // nothing matches, the cursor stays where it is, but a pending edit has been posted or dropped
    // by then.
    requireActive();
    const std::vector<int> fields = resolveFields(fieldNames);
    if (fields.size() != values.size() || fields.empty())
        fail(QStringLiteral("Locate needs one value per field"));
    checkBrowseMode();

    std::vector<Value> wanted;
    std::vector<bool> prefix;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& f = *fields_[static_cast<std::size_t>(fields[i])];
        // Prefix matching applies to text fields alone; a number or date in the same search must
        // match in full.
        const bool partial = options.partialKey && isTextType(f.type());
        prefix.push_back(partial);
        // Each value is converted once to its field's kind, so the scan compares like with like.
        const Value& v = values[i];
        if (v.isMissing())
            wanted.push_back(Value::null());
        else if (partial)
            wanted.push_back(Value::text(v.toString()));
        else
            wanted.push_back(v.convertedTo(valueKindOf(f.type())));
    }

    const Qt::CaseSensitivity cs =
        options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto matches = [&](const Row& row) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Value& have = row[static_cast<std::size_t>(fields[i])];
            const Value& want = wanted[i];
            // A missing value matches only another missing one.
            if (want.isMissing() || have.isMissing()) {
                if (want.isMissing() != have.isMissing())
                    return false;
            } else if (prefix[i]) {
                if (!have.toString().startsWith(want.toString(), cs))
                    return false;
            } else if ((options.caseInsensitive ? compareValuesNoCase(have, want)
                                                : compareValues(have, want)) != 0) {
                return false;
            }
        }
        return true;
    };
    for (int pos = 0; pos < recordCount(); ++pos) {
        if (matches(rows_[static_cast<std::size_t>(
                order_[static_cast<std::size_t>(viewBegin_ + pos)])])) {
            bof_ = eof_ = false;
            moveTo(pos);
            return true;
        }
    }
    return false;
}

// --------------------------------------------------------------------------------- editing

void Dataset::append() {
    requireActive();
    checkBrowseMode();
    buffer_.assign(fields_.size(), Value::null());
    if (master_) {
        // A new detail row belongs to the master's current row.
        if (std::vector<Value> key; masterKey(key)) {
            // The first sort fields are the link fields, in the order of the key. With a master
            // key of 7 the new row starts with 7 in its link field and so falls inside the view
            // once posted.
            for (std::size_t i = 0; i < linkFieldCount_; ++i) {
                const std::size_t f = static_cast<std::size_t>(sortFields_[i]);
                buffer_[f] = key[i].isMissing()
                                 ? Value::null()
                                 : key[i].convertedTo(valueKindOf(fields_[f]->type()));
            }
        }
    }
    editRow_ = -1;
    // The link values filled in above do not count as a change, so moving away from an untouched
    // new row discards it.
    modified_ = false;
    state_ = DatasetState::Insert;
    notify(DatasetEvent::StateChanged);
}

void Dataset::edit() {
    requireActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert)
        return;
    // With no row to change, editing an empty view starts a new row instead.
    if (isEmpty()) {
        append();
        return;
    }
    editRow_ = currentRowId();
    // The edit works on a copy, so cancel() has nothing to restore in rows_.
    buffer_ = rows_[static_cast<std::size_t>(editRow_)];
    modified_ = false;
    state_ = DatasetState::Edit;
    notify(DatasetEvent::StateChanged);
}

void Dataset::setBufferValue(int field, const Value& value) {
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    const Field& f = *fields_[static_cast<std::size_t>(field)];
    Value stored;
    // The conversion error is raised again with the field's name in front of its message.
    try {
        stored = value.isMissing() ? Value::null() : value.convertedTo(valueKindOf(f.type()));
    } catch (const DbError& e) {
        fail(QStringLiteral("Field '%1': %2").arg(f.name(), e.message()));
    }
    // Text longer than the field is cut without an error: "ABCD" in a field of size 3 is stored as
    // "ABC". A size of zero or less sets no limit.
    if (isTextType(f.type()) && f.size() > 0 && !stored.isMissing()) {
        const QString text = stored.toString();
        if (text.size() > f.size())
            stored = f.type() == FieldType::AnsiText ? Value::ansiText(text.left(f.size()))
                                                     : Value::text(text.left(f.size()));
    }
    buffer_[static_cast<std::size_t>(field)] = std::move(stored);
    modified_ = true;
    notify(DatasetEvent::ValueChanged);
}

void Dataset::post() {
    requireActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    // Checked before anything is changed, so a missing value leaves the edit open with its buffer
    // intact.
    for (const auto& f : fields_)
        if (f->isRequired() && buffer_[static_cast<std::size_t>(f->index())].isMissing())
            fail(QStringLiteral("Field '%1' must have a value").arg(f->name()));
    int rowId = editRow_;
    if (state_ == DatasetState::Insert) {
        // The old row count is the index the new row is about to get, which keeps ids and
        // positions in rows_ equal.
        rowId = static_cast<int>(rows_.size());
        rows_.push_back(std::move(buffer_));
    } else {
        rows_[static_cast<std::size_t>(rowId)] = std::move(buffer_);
        // The id leaves its old place first, because the sort fields may have changed; otherwise
        // the row would be listed twice and the search for its new place would run over an
        // unsorted list.
        std::erase(order_, rowId);
    }
    insertIntoOrder(rowId);
    buffer_.clear();
    editRow_ = -1;
    modified_ = false;
    state_ = DatasetState::Browse;
    // If an edited link field takes the row out of the view, the cursor goes to the first row that
    // remains.
    refreshView(rowId);
    notify(DatasetEvent::StateChanged);
    notify(DatasetEvent::RowsChanged);
}

void Dataset::cancel() {
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        return;
    // The view and the cursor were not touched by the edit, so dropping the buffer is enough to
    // return to the former row.
    buffer_.clear();
    editRow_ = -1;
    modified_ = false;
    state_ = DatasetState::Browse;
    notify(DatasetEvent::StateChanged);
}

// Removes all rows, including those outside the current view, and discards an unfinished edit. The
// fields stay and the dataset remains open.
void Dataset::emptyDataset() {
    requireActive();
    cancel();
    rows_.clear();
    order_.clear();
    refreshView(-1);
    notify(DatasetEvent::RowsChanged);
}

} // namespace r10::db
