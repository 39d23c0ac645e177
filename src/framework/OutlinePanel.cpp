/*
 * Lists the viewer's document outline in a two-column tree and turns a choice in that tree into a
 * page jump. The viewer's pagesMade signal drives the filling, and each pass resumes at listed_,
 * so entries already shown are not added again. Each item carries its page and height, so a jump
 * needs no lookup in the outline.
 */
#include "framework/OutlinePanel.h"

#include "framework/FlatButton.h"
#include "framework/PageViewer.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace r10::framework {

namespace {

constexpr int kPanelWidth = 420;
// Where an entry's page and height are kept on its item.
constexpr int kPageRole = Qt::UserRole;
constexpr int kTopRole = Qt::UserRole + 1;

} // namespace

OutlinePanel::OutlinePanel(PageViewer& viewer, QWidget* parent) : QFrame(parent), viewer_(viewer) {
    setObjectName(QStringLiteral("P_Aberturas"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 4, 2, 2);
    layout->setSpacing(4);
    title = new QLabel(QStringLiteral("Aberturas de câmara e totais"), this);
    title->setObjectName(QStringLiteral("L_Aberturas"));
    title->setAlignment(Qt::AlignHCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    setEnabledTextColour(*title, kCaptionNavy);
    entries = new QTreeWidget(this);
    entries->setObjectName(QStringLiteral("TV_Aberturas"));
    entries->setColumnCount(2);
    entries->setHeaderLabels({QStringLiteral("Título"), QStringLiteral("Página")});
    entries->setRootIsDecorated(false);
    entries->setUniformRowHeights(true);
    // A long title keeps its ends: the chamber and the closing time.
    entries->setTextElideMode(Qt::ElideMiddle);
    // QTreeWidget stretches its last column by default, which would override the fit to contents
    // set for the page numbers.
    entries->header()->setStretchLastSection(false);
    entries->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    entries->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(title);
    layout->addWidget(entries, 1);

    connect(&viewer_, &PageViewer::pagesMade, this, &OutlinePanel::viewerPagesMade);
    connect(entries, &QTreeWidget::itemClicked, this, &OutlinePanel::entryChosen);
    connect(entries, &QTreeWidget::itemActivated, this, &OutlinePanel::entryChosen);
    // An explicit hide keeps the panel hidden when its parent window is shown; it still fills
    // meanwhile.
    hide();
}

void OutlinePanel::viewerPagesMade() {
    const reportengine::DocumentOutline& outline = viewer_.Pages().outline();
    if (outline.size() < listed_ || viewer_.PageCount() == 0) {
        // A new run, or none: its entries start again.
        entries->clear();
        listed_ = 0;
        // clear() deleted the items these pointers refer to, so they must go too before the next
        // entry looks for a parent.
        lastAtLevel_.clear();
    }
    // The outline is in page order: list the entries whose page is on hand.
    for (; listed_ < outline.size() && outline[listed_].page < viewer_.PageCount(); ++listed_) {
        const reportengine::OutlineEntry& entry = outline[listed_];
        const auto level = static_cast<std::size_t>(std::max(0, entry.level));
        // Cuts the path back to the entry's ancestors; min keeps resize from adding null parents
        // when a level is skipped. For levels 0, 1, 1, 0 the path is cut to 0, 1, 1, 0 items, so
        // both middle entries go under the first.
        lastAtLevel_.resize(std::min(level, lastAtLevel_.size()));
        auto* item = lastAtLevel_.empty() ? new QTreeWidgetItem(entries)
                                          : new QTreeWidgetItem(lastAtLevel_.back());
        item->setText(0, entry.title);
        item->setToolTip(0, entry.title);
        item->setText(1, QString::number(entry.page + 1));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kPageRole, entry.page);
        item->setData(0, kTopRole, entry.topMm);
        if (item->parent())
            item->parent()->setExpanded(true);
        entries->setRootIsDecorated(entries->rootIsDecorated() || item->parent() != nullptr);
        lastAtLevel_.push_back(item);
    }
}

void OutlinePanel::entryChosen(QTreeWidgetItem* item) {
    if (!item)
        return;
    // Pages count from 0 in the outline but from 1 here. The page turn comes first because showing
    // another page scrolls back to the top.
    viewer_.GotoPage(item->data(0, kPageRole).toInt() + 1);
    viewer_.ScrollToHeight(item->data(0, kTopRole).toDouble());
}

} // namespace r10::framework
