/*
 * Fills a combo box from two fields of a dataset and moves the dataset to the record chosen in it.
 * SetListSource only notes the source; Load copies the keys and captions, so later changes in the
 * dataset show after another Load. Row i, keys_[i] and record number i + 1 must stand for the same
 * record.
 */
#include "framework/TDBLookupComboBox.h"

#include "db/Dataset.h"
#include "framework/ErrorDisplay.h"

#include <QAbstractItemView>

namespace r10::framework {

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            MoveDatasetToCurrentItem();
    });
}

void TDBLookupComboBox::SetListSource(db::Dataset* dataset, const QString& keyField,
                                      const QString& listField) {
    dataset_ = dataset;
    keyField_ = keyField;
    listField_ = listField;
}

void TDBLookupComboBox::Load() {
    // Keeps the index slot quiet: the first addItem selects row 0, which would otherwise send the
    // dataset to record 1 before its position is read below.
    loading_ = true;
    clear();
    keys_.clear();
    int current = -1;
    if (dataset_ && dataset_->isActive()) {
        const int key = dataset_->fieldByName(keyField_).index();
        const int shown = dataset_->fieldByName(listField_).index();
        for (int row = 0; row < dataset_->recordCount(); ++row) {
            keys_.push_back(dataset_->valueAt(row, key));
            addItem(dataset_->valueAt(row, shown).toString());
        }
        // Record numbers count from 1: record 3 selects row 2. An empty dataset leaves -1, no
        // selection.
        if (!dataset_->isEmpty())
            current = dataset_->recNo() - 1;
    }
    setCurrentIndex(current);
    loading_ = false;
}

db::Value TDBLookupComboBox::KeyValue() const {
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(keys_.size()))
        return {};
    return keys_[static_cast<std::size_t>(index)];
}

// Null stored keys never match, and the first of several equal keys wins. Without a match the
// selection stays as it was.
bool TDBLookupComboBox::SetKeyValue(const db::Value& key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (!keys_[i].isNull() && compareValues(keys_[i], key) == 0) {
            setCurrentIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void TDBLookupComboBox::MoveDatasetToCurrentItem() {
    if (dataset_ && dataset_->isActive() && currentIndex() >= 0)
        dataset_->setRecNo(currentIndex() + 1);
}

void TDBLookupComboBox::hidePopup() {
    // Qt also calls this when the box is hidden with its drop-down closed: no close-up then.
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen && FOnCloseUp) {
        const NotifyEvent handler = FOnCloseUp;
        RunEventHandler(this, [&] { handler(this); });
    }
}

} // namespace r10::framework
