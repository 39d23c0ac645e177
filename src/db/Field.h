#pragma once

// One field of a Dataset: its definition, its provider flags and access to its value in the
// dataset's current record. Fields belong to their dataset and live until it closes.

#include "db/FieldType.h"
#include "db/Value.h"

#include <QFlags>
#include <QString>

namespace r10::db {

class Dataset;

// How a field takes part when changes are written back to the server: InUpdate puts it in
// generated INSERT/UPDATE statements, InWhere compares it when rows are located by all their
// fields, InKey makes it part of the key that locates rows. A new field has InUpdate|InWhere.
enum class ProviderFlag { InUpdate = 0x1, InWhere = 0x2, InKey = 0x4, Hidden = 0x8 };
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)

class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& name() const { return def_.name; }
    FieldType type() const { return def_.type; }
    int size() const { return def_.size; }
    const FieldDef& def() const { return def_; }
    int index() const { return index_; } // 0-based position among the dataset's fields

    ProviderFlags providerFlags() const { return flags_; }
    void setProviderFlags(ProviderFlags flags) { flags_ = flags; }
    // A required field must hold a value when its record is posted.
    bool isRequired() const { return required_; }
    void setRequired(bool required) { required_ = required; }

    // The value in the current record (the edit buffer while editing or appending); Null when
    // there is no current record.
    Value value() const;
    // Only while the dataset edits or appends (else DbError). The value is converted to the
    // field's type (DbError when it does not fit); a text longer than a sized text field is
    // cut to the size.
    void setValue(const Value& value);
    void clear() { setValue(Value::null()); }

    bool isNull() const { return value().isMissing(); }
    // Typed reads; a Null value reads as "", 0 or false.
    QString asString() const;
    double asDouble() const;
    qint32 asInt() const;
    qint64 asInt64() const;
    double asDateTime() const; // days since 30/12/1899
    bool asBool() const;

private:
    friend class Dataset;
    Field(Dataset* dataset, FieldDef def, int index)
        : dataset_(dataset), def_(std::move(def)), index_(index) {}

    Dataset* dataset_;
    FieldDef def_;
    int index_;
    ProviderFlags flags_ = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    bool required_ = false;
};

} // namespace r10::db

Q_DECLARE_OPERATORS_FOR_FLAGS(r10::db::ProviderFlags)
