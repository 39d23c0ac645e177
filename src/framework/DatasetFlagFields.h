#pragma once

// ProviderFlagFields over a client dataset of the dataset layer, without making this layer
// depend on it: any dataset type with fieldCount(), field(index) and fieldByName(name), whose
// fields have name(), providerFlags(), setProviderFlags() and setRequired(), and whose flag
// enumeration names its members InUpdate, InWhere, InKey and Hidden.

#include "framework/ProviderFlags.h"

#include <type_traits>
#include <utility>

namespace r10::framework {

template <class Dataset> class DatasetFlagFields : public ProviderFlagFields {
public:
    explicit DatasetFlagFields(Dataset& dataset) : dataset_(dataset) {}

    int FieldCount() const override { return dataset_.fieldCount(); }
    QString FieldName(int index) const override { return dataset_.field(index).name(); }
    // The dataset's own lookup, with its field-not-found error.
    int FieldIndex(const QString& name) const override {
        return dataset_.fieldByName(name).index();
    }

    ProviderFlagSet ProviderFlags(int index) const override {
        const FieldFlags flags = dataset_.field(index).providerFlags();
        ProviderFlagSet out;
        out.setFlag(pfInUpdate, flags.testFlag(FieldFlag::InUpdate));
        out.setFlag(pfInWhere, flags.testFlag(FieldFlag::InWhere));
        out.setFlag(pfInKey, flags.testFlag(FieldFlag::InKey));
        out.setFlag(pfHidden, flags.testFlag(FieldFlag::Hidden));
        return out;
    }

    void SetProviderFlags(int index, ProviderFlagSet flags) override {
        FieldFlags out;
        out.setFlag(FieldFlag::InUpdate, flags.testFlag(pfInUpdate));
        out.setFlag(FieldFlag::InWhere, flags.testFlag(pfInWhere));
        out.setFlag(FieldFlag::InKey, flags.testFlag(pfInKey));
        out.setFlag(FieldFlag::Hidden, flags.testFlag(pfHidden));
        dataset_.field(index).setProviderFlags(out);
    }

    void SetRequired(int index, bool required) override {
        dataset_.field(index).setRequired(required);
    }

private:
    using FieldFlags = std::decay_t<decltype(std::declval<Dataset&>().field(0).providerFlags())>;
    using FieldFlag = typename FieldFlags::enum_type;

    Dataset& dataset_;
};

} // namespace r10::framework
