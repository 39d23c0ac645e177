// The adapter that lets the field routines work on a client dataset of the dataset layer,
// checked against a dataset of the same shape: fields by index and by name, flags with the
// layer's own enumeration.

#include "framework/DatasetFlagFields.h"
#include "framework/BaseWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace r10::framework {
namespace {

// A separate enumeration with its own values, so the checks depend on the adapter translating each
// flag in both directions.
enum class LayerFlag { InUpdate = 0x10, InWhere = 0x20, InKey = 0x40, Hidden = 0x80 };
Q_DECLARE_FLAGS(LayerFlags, LayerFlag)

class LayerField {
public:
    // The index is stored as given and not derived from the position, so it must equal the field's
    // place in the dataset for lookups by name and by number to agree.
    LayerField(QString name, int index, LayerFlags flags)
        : name_(std::move(name)), index_(index), flags_(flags) {}
    const QString& name() const { return name_; }
    int index() const { return index_; }
    LayerFlags providerFlags() const { return flags_; }
    void setProviderFlags(LayerFlags flags) { flags_ = flags; }
    bool isRequired() const { return required_; }
    void setRequired(bool required) { required_ = required; }

private:
    QString name_;
    int index_;
    LayerFlags flags_;
    // Starts as true so that clearing it can be observed.
    bool required_ = true;
};

class LayerDataset {
public:
    // A deque keeps references to its elements valid when more are appended at the end.
    std::deque<LayerField> fields;
    int fieldCount() const { return static_cast<int>(fields.size()); }
    LayerField& field(int index) { return fields.at(static_cast<size_t>(index)); }
    LayerField& fieldByName(const QString& name) {
        for (LayerField& f : fields) {
            if (f.name().compare(name, Qt::CaseInsensitive) == 0)
                return f;
        }
        // A different exception type from the fake fields of the base window test, so that the
        // last check shows the dataset's own error coming through the adapter.
        throw std::invalid_argument("field not found: " + name.toStdString());
    }
};

TEST(DatasetFlagFieldsTest, RoutinesActOnTheLayersFlags) {
    // The enumeration has no operators of its own; the expression must start from a LayerFlags for
    // the combination to compile.
    const LayerFlags start = LayerFlags(LayerFlag::InUpdate) | LayerFlag::InWhere;
    LayerDataset dataset;
    dataset.fields.emplace_back("ID", 0, start | LayerFlag::Hidden);
    dataset.fields.emplace_back("NOME", 1, start);
    dataset.fields.emplace_back("OBS", 2, start | LayerFlag::Hidden);
    DatasetFlagFields fields(dataset);

    BaseWindow::setKeyFields(fields, {"ID"});
    // Results are read from the dataset itself, which proves that the adapter writes through to
    // it.
    EXPECT_EQ(dataset.field(0).providerFlags(),
              LayerFlags(LayerFlag::InUpdate) | LayerFlag::InWhere | LayerFlag::InKey);
    EXPECT_EQ(dataset.field(1).providerFlags(), LayerFlags(LayerFlag::InUpdate));
    EXPECT_EQ(dataset.field(2).providerFlags(),
              LayerFlags(LayerFlag::InUpdate) | LayerFlag::Hidden);

    // Found despite the case, and the flags are replaced: InUpdate is gone afterwards.
    BaseWindow::setFieldFlags(fields, {"obs"}, pfHidden | pfInWhere);
    EXPECT_EQ(dataset.field(2).providerFlags(), LayerFlags(LayerFlag::Hidden) | LayerFlag::InWhere);
    EXPECT_FALSE(dataset.field(2).isRequired());
    EXPECT_TRUE(dataset.field(1).isRequired());

    EXPECT_THROW(BaseWindow::setFieldFlags(fields, {"FALTA"}, {}), std::invalid_argument);
}

} // namespace
} // namespace r10::framework
