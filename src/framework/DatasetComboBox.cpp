/*
 * Keeps a combo box and a dataset in step. Load() copies keys and texts row by row, so item i
 * stands for record i + 1, and an index change outside Load() moves the dataset to that record.
 * The close-up is pieced together from hidePopup() and the activated signal: two flags tell
 * whichever comes later whether it still has to be reported, and a zero timer settles them once
 * the closing event is over.
 */
#include "framework/DatasetComboBox.h"

#include "db/Dataset.h"

#include <QAbstractItemView>
#include <QTimer>

namespace r10::framework {

DatasetComboBox::DatasetComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            moveDatasetToCurrentItem();
    });
    connect(this, &QComboBox::activated, this, &DatasetComboBox::itemActivated);
}

void DatasetComboBox::setListSource(db::Dataset* dataset, const QString& keyField,
                                    const QString& listField) {
    dataset_ = dataset;
    keyField_ = keyField;
    listField_ = listField;
}

void DatasetComboBox::Load() {
    // Filling the list changes the index: the first item added becomes current. Without this flag
    // that would move the dataset to record 1 before recNo() is read below.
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

db::Value DatasetComboBox::keyValue() const {
    const int index = currentIndex();
    if (index < 0 || index >= static_cast<int>(keys_.size()))
        return {};
    return keys_[static_cast<std::size_t>(index)];
}

bool DatasetComboBox::setKeyValue(const db::Value& key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        // Null keys match nothing, and among duplicates the first row wins.
        if (!keys_[i].isNull() && compareValues(keys_[i], key) == 0) {
            setCurrentIndex(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void DatasetComboBox::moveDatasetToCurrentItem() {
    if (dataset_ && dataset_->isActive() && currentIndex() >= 0)
        dataset_->setRecNo(currentIndex() + 1);
}

void DatasetComboBox::hidePopup() {
    // Qt also calls this when the box is hidden with its drop-down closed: no close-up then.
    const bool wasOpen = view()->isVisible();
    const int highlighted = view()->currentIndex().row();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // Qt closes the drop-down first and applies the choice made in it afterwards.
    if (highlighted == currentIndex() || highlighted < 0) {
        runCloseUp();
        closedUp_ = true;
    } else {
        closeUpPending_ = true;
    }
    // Once the event that closed the drop-down is over: a close without a choice runs its
    // close-up now.
    QTimer::singleShot(0, this, [this] {
        closedUp_ = false;
        if (closeUpPending_)
            runCloseUp();
    });
}

void DatasetComboBox::itemActivated() {
    // Closing on item 2 with item 4 highlighted leaves the close-up pending; activated then
    // reports it, after the dataset has moved to record 5, and the timer finds nothing left to do.
    if (closeUpPending_ || !closedUp_)
        runCloseUp();
}

void DatasetComboBox::runCloseUp() {
    closeUpPending_ = false;
    emit closedUp();
}

} // namespace r10::framework
