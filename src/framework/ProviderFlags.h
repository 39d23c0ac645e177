#pragma once

// The per-field update flags of a client dataset, which decide how changes made in memory are
// written back to the database, and what the window routines need of a dataset to set them.

#include <QFlags>
#include <QString>

namespace r10::framework {

enum ProviderFlag {
    pfInUpdate = 0x1, // the field goes into generated INSERT and UPDATE statements
    pfInWhere = 0x2,  // compared in the WHERE clause when rows are located by all their fields
    pfInKey = 0x4,    // part of the key by which rows are located
    pfHidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlagSet, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlagSet)

// A field starts with these flags.
inline constexpr ProviderFlagSet kDefaultProviderFlags{pfInUpdate | pfInWhere};

// The fields of a dataset as far as their update flags go. An adapter over the dataset
// layer's client dataset implements it.
class ProviderFlagFields {
public:
    virtual ~ProviderFlagFields() = default;

    virtual int FieldCount() const = 0;
    // Name of the field at `index` (0 <= index < FieldCount()), in field order.
    virtual QString FieldName(int index) const = 0;
    // Index of the field named `name`, looked up as the dataset looks fields up by name;
    // raises the dataset's field-not-found error when there is none.
    virtual int FieldIndex(const QString& name) const = 0;

    virtual ProviderFlagSet ProviderFlags(int index) const = 0;
    virtual void SetProviderFlags(int index, ProviderFlagSet flags) = 0;
    // The mark that a value must be present before the row is posted.
    virtual void SetRequired(int index, bool required) = 0;
};

} // namespace r10::framework
