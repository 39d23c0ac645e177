#pragma once

// A drop-down list over the rows of a client dataset: it shows one field of each row and stands
// for another, the key. Choosing an item makes its row the dataset's current row, so the window
// reads the chosen row's other fields from the dataset. `closedUp` is emitted once each time the
// drop-down closes, whether or not the choice changed, after the choice made in it (if any) is
// the current row. A choice made with the keyboard or the wheel while the list is closed counts
// as a close-up too: it is the same choice, made without the drop-down.
//
// The items are read when Load() is called; reopening the dataset needs another Load().

#include "db/Value.h"

#include <QComboBox>

namespace r10::db {
class Dataset;
}

namespace r10::framework {

class DatasetComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DatasetComboBox(QWidget* parent = nullptr);

    // The dataset (not owned; it must outlive the box or be detached with setListSource(nullptr)),
    // its key field and the field shown.
    void setListSource(db::Dataset* dataset, const QString& keyField, const QString& listField);
    // Reads the items from the dataset's rows, in its order; the current row's item is chosen.
    void Load();

    // The key of the chosen item, or null when none is chosen.
    db::Value keyValue() const;
    // Chooses the item whose key equals `key`; returns false (and changes nothing) when no item
    // has it.
    bool setKeyValue(const db::Value& key);

    void hidePopup() override;

signals:
    void closedUp();

private:
    void moveDatasetToCurrentItem();
    void runCloseUp();
    void itemActivated();

    db::Dataset* dataset_ = nullptr;
    QString keyField_;
    QString listField_;
    std::vector<db::Value> keys_;
    bool loading_ = false;
    // The drop-down closed with another item highlighted: its choice, if it was one, is applied
    // right after the close (and `activated` follows); the close-up waits for it.
    bool closeUpPending_ = false;
    // The drop-down has just closed and its close-up has run: the `activated` that follows is
    // the drop-down's own, not a keyboard choice.
    bool closedUp_ = false;
};

} // namespace r10::framework
