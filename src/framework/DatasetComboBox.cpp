#include "framework/DatasetComboBox.h"

#include "db/Dataset.h"
#include "framework/ErrorDisplay.h"

#include <QAbstractItemView>
#include <QTimer>

namespace r10::framework {

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            MoveDatasetToCurrentItem();
    });
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::ItemActivated);
}

void TDBLookupComboBox::SetListSource(db::Dataset* dataset, const QString& keyField,
                                      const QString& listField) {
    dataset_ = dataset;
    keyField_ = keyField;
    listField_ = listField;
}

void TDBLookupComboBox::Load() {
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
    const int highlighted = view()->currentIndex().row();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // Qt closes the drop-down first and applies the choice made in it afterwards.
    if (highlighted == currentIndex() || highlighted < 0) {
        RunCloseUp();
        closedUp_ = true;
    } else {
        closeUpPending_ = true;
    }
    // Once the event that closed the drop-down is over: a close without a choice runs its
    // close-up now.
    QTimer::singleShot(0, this, [this] {
        closedUp_ = false;
        if (closeUpPending_)
            RunCloseUp();
    });
}

void TDBLookupComboBox::ItemActivated() {
    if (closeUpPending_ || !closedUp_)
        RunCloseUp();
}

void TDBLookupComboBox::RunCloseUp() {
    closeUpPending_ = false;
    if (FOnCloseUp) {
        const NotifyEvent handler = FOnCloseUp;
        RunEventHandler(this, [&] { handler(this); });
    }
}

} // namespace r10::framework
