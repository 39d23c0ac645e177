#pragma once

// The preview's side panel of places to go to: the entries of the document's outline (a report's
// chamber openings and its summary, for one) with the page each starts on. It fills in while the
// pages are made, listing an entry once its page is on hand; a click (or Enter) on an entry turns
// the viewer to its page with the entry's band at the top of the view. Entries of a deeper level
// sit under the closest earlier entry of a lower level.

#include <QFrame>

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace r10::framework {

class PageViewer;

class OutlinePanel : public QFrame {
    Q_OBJECT

public:
    explicit OutlinePanel(PageViewer& viewer, QWidget* parent = nullptr);

    QLabel* title;
    QTreeWidget* entries;

private:
    void viewerPagesMade();
    void entryChosen(QTreeWidgetItem* item);

    PageViewer& viewer_;
    // How many of the outline's entries are listed, and the last item listed at each level.
    std::size_t listed_ = 0;
    std::vector<QTreeWidgetItem*> lastAtLevel_;
};

} // namespace r10::framework
