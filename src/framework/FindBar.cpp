/*
 * Keeps a list of matches, sorted by page and then by item, and the index of the current one in
 * step with a viewer whose pages may still be arriving. Editing the text rebuilds the list, new
 * pages extend it through catchUp(), and the buttons and keys move the index, after which
 * showCurrent() turns the page. The viewer asks back for the boxes to mark through the source that
 * open() installs and closeBar() removes. The binary searches need the sorted order, and current_
 * has to be -1 or a valid index into matches_.
 */
#include "framework/FindBar.h"

#include "framework/DrawnIcon.h"
#include "framework/PageViewer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace r10::framework {

namespace {

constexpr int kButtonSize = 25;
constexpr int kFindBoxWidth = 220;

bool isFindKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Escape;
}

} // namespace

QIcon magnifierIcon() {
    return drawnIcon([](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x8c, 0x5a, 0x1e), 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 10), QPointF(14.2, 14.2)); // the handle
        painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.4));
        painter.setBrush(QColor(0xd8, 0xe8, 0xf8));
        // Drawn after the handle so that the filled lens covers its round end: the handle starts
        // about 4.95 from the lens centre and its cap reaches 1.3 further in, past the radius of
        // 4.6.
        painter.drawEllipse(QPointF(6.5, 6.5), 4.6, 4.6); // the lens
    });
}

FindBar::FindBar(PageViewer& viewer, QWidget* parent) : QFrame(parent), viewer_(viewer) {
    setObjectName(QStringLiteral("P_Localizar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(4);

    findTitle = new QLabel(QStringLiteral("Localizar:"), this);
    findTitle->setObjectName(QStringLiteral("L_Localizar"));
    setEnabledTextColour(*findTitle, kCaptionNavy);
    findBox = new QLineEdit(this);
    findBox->setObjectName(QStringLiteral("E_Localizar"));
    findBox->setFixedWidth(kFindBoxWidth);
    findBox->setClearButtonEnabled(true);
    findBox->setToolTip(QStringLiteral("Texto a localizar nas páginas"));
    findBox->installEventFilter(this);

    auto makeButton = [this](const QString& name, const QString& hint, QStyle::StandardPixmap icon,
                             void (FindBar::*handler)()) {
        auto* button = new FlatButton(this);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(style()->standardIcon(icon));
        button->setFixedSize(kButtonSize, kButtonSize);
        connect(button, &QAbstractButton::clicked, this, handler);
        return button;
    };
    previousButton =
        makeButton(QStringLiteral("B_Anterior"), QStringLiteral("Ocorrência anterior (Shift+F3)"),
                   QStyle::SP_ArrowUp, &FindBar::findPrevious);
    nextButton = makeButton(QStringLiteral("B_Proxima"), QStringLiteral("Próxima ocorrência (F3)"),
                            QStyle::SP_ArrowDown, &FindBar::findNext);
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("L_Ocorrencias"));
    countLabel->setMinimumWidth(140);
    closeButton =
        makeButton(QStringLiteral("B_FechaLocalizar"), QStringLiteral("Fechar a busca (Esc)"),
                   QStyle::SP_TitleBarCloseButton, &FindBar::closeBar);

    layout->addWidget(findTitle);
    layout->addWidget(findBox);
    layout->addWidget(previousButton);
    layout->addWidget(nextButton);
    layout->addSpacing(6);
    layout->addWidget(countLabel);
    layout->addStretch(1);
    layout->addWidget(closeButton);

    connect(findBox, &QLineEdit::textChanged, this, &FindBar::queryEdited);
    connect(&viewer_, &PageViewer::pagesMade, this, &FindBar::viewerPagesMade);
    hide();
}

// The viewer, a sibling made before the bar, is gone by now with the highlight source it held.
FindBar::~FindBar() = default;

void FindBar::open() {
    const bool wasOpen = isVisible();
    show();
    if (!wasOpen) {
        viewer_.SetHighlightSource([this](int pageIndex) { return highlightsOn(pageIndex); });
        catchUp();
        findAgain();
        // Nothing is current when the last search found nothing or a new run of pages emptied the
        // list.
        if (current_ < 0)
            current_ = firstMatchFromPageOnView();
        if (current_ >= 0)
            showCurrent();
        showCount();
    }
    findBox->setFocus(Qt::ShortcutFocusReason);
    findBox->selectAll();
}

void FindBar::closeBar() {
    if (!isVisible())
        return;
    hide();
    // The source refers to this bar's matches. matches_ and current_ are kept, so open() can
    // resume at the same match.
    viewer_.SetHighlightSource({});
    emit closed();
}

void FindBar::findNext() {
    if (matches_.empty())
        return;
    current_ = current_ < 0 ? firstMatchFromPageOnView()
                            : (current_ + 1) % static_cast<int>(matches_.size());
    showCurrent();
}

void FindBar::findPrevious() {
    if (matches_.empty())
        return;
    const int count = static_cast<int>(matches_.size());
    // The count is added first because -1 % 7 is -1 in C++: from match 0 of 7, (0 + 7 - 1) % 7
    // gives 6, the last one.
    current_ = current_ < 0 ? firstMatchFromPageOnView() : (current_ + count - 1) % count;
    showCurrent();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Qt offers a key as ShortcutOverride before it looks for shortcuts; accepting it makes the
    // key come back as the KeyPress handled below.
    if (watched == findBox && event->type() == QEvent::ShortcutOverride &&
        isFindKey(*static_cast<QKeyEvent*>(event))) {
        // The box's own keys: Esc closes the bar, not the window around it.
        event->accept();
        return true;
    }
    if (watched == findBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeBar();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::queryEdited() {
    foldedQuery_ = PageTextIndex::fold(findBox->text());
    catchUp();
    // Cleared only after catchUp(), which may run findAgain() and read matches_[current_] from the
    // old list. What catchUp() appended goes too, as the search from page 0 finds it again.
    matches_.clear();
    index_.find(foldedQuery_, 0, matches_);
    current_ = firstMatchFromPageOnView();
    if (current_ >= 0)
        showCurrent();
    else
        viewer_.UpdateHighlights();
    showCount();
}

void FindBar::viewerPagesMade() {
    if (viewer_.PageCount() < index_.indexedPages() ||
        (!viewer_.Generating() && !viewer_.Generated())) {
        // The pages indexed are gone: a new run starts, or the run was cancelled.
        index_.clear();
        indexedWhileGenerating_ = false;
        matches_.clear();
        current_ = -1;
    }
    // A hidden bar indexes nothing, but the reset above must still happen, or open() would go on
    // from pages that no longer exist.
    if (!isVisible())
        return;
    const bool hadMatch = current_ >= 0;
    catchUp();
    if (!hadMatch && !matches_.empty()) {
        // The first match of a search that had found nothing yet.
        current_ = 0;
        showCurrent();
    } else {
        // Redraws without turning the page, so arriving pages do not move the reader.
        viewer_.UpdateHighlights();
    }
    showCount();
}

void FindBar::catchUp() {
    // Read before addPages() raises it: with 5 pages indexed and 8 made, the search below covers
    // page indexes 5 to 7 and appends their matches, which keeps the list in page order.
    const int from = index_.indexedPages();
    index_.addPages(viewer_.Pages(), viewer_.PageCount());
    if (viewer_.Generating()) {
        indexedWhileGenerating_ = indexedWhileGenerating_ || index_.indexedPages() > from;
    } else if (indexedWhileGenerating_) {
        indexedWhileGenerating_ = false;
        // The rebuilt list covers the new pages as well; going on to the search below would add
        // their matches twice.
        if (index_.complete(viewer_.Pages())) {
            findAgain();
            return;
        }
    }
    index_.find(foldedQuery_, from, matches_);
}

void FindBar::findAgain() {
    const int kept = current_;
    // A copy, since clearing matches_ destroys the element.
    const PageTextIndex::Match current =
        kept >= 0 ? matches_[static_cast<std::size_t>(kept)] : PageTextIndex::Match{};
    matches_.clear();
    index_.find(foldedQuery_, 0, matches_);
    current_ = -1;
    if (kept < 0)
        return;
    // The same component if it still matches, else the next match after its place.
    const auto at =
        std::lower_bound(matches_.begin(), matches_.end(), current,
                         [](const PageTextIndex::Match& a, const PageTextIndex::Match& b) {
                             return a.page != b.page ? a.page < b.page : a.item < b.item;
                         });
    // If the current match was page 3, item 5 and the list now holds (3, 2) and (3, 8), this lands
    // on (3, 8). Past the last match it goes round to the first.
    if (at != matches_.end())
        current_ = static_cast<int>(at - matches_.begin());
    else if (!matches_.empty())
        current_ = 0;
}

int FindBar::firstMatchFromPageOnView() const {
    if (matches_.empty())
        return -1;
    // AbsolutePageNo() counts from 1 and Match::page from 0; the max keeps a page number of 0 from
    // giving -1.
    const int pageIndex = std::max(0, viewer_.AbsolutePageNo() - 1);
    const auto at = std::lower_bound(
        matches_.begin(), matches_.end(), pageIndex,
        [](const PageTextIndex::Match& match, int page) { return match.page < page; });
    // With matches on pages 0, 2 and 5, page index 3 gives match 2, and page index 6 goes round to
    // match 0.
    return at == matches_.end() ? 0 : static_cast<int>(at - matches_.begin());
}

// Needs current_ >= 0. The page is turned before the scroll because boxMm is a place on that page.
void FindBar::showCurrent() {
    const PageTextIndex::Match& match = matches_[static_cast<std::size_t>(current_)];
    viewer_.GotoPage(match.page + 1);
    viewer_.ScrollToBox(match.boxMm);
    viewer_.UpdateHighlights();
    showCount();
}

void FindBar::showCount() {
    if (foldedQuery_.isEmpty())
        countLabel->clear();
    else if (matches_.empty())
        countLabel->setText(QStringLiteral("Nenhuma ocorrência"));
    else
        countLabel->setText(QStringLiteral("%1 de %2").arg(current_ + 1).arg(matches_.size()));
}

std::vector<PageHighlight> FindBar::highlightsOn(int pageIndex) const {
    std::vector<PageHighlight> highlights;
    // The comparison looks at the page alone, so the item 0 and the empty box of the probe do not
    // matter.
    const auto [first, last] =
        std::equal_range(matches_.begin(), matches_.end(), PageTextIndex::Match{pageIndex, 0, {}},
                         [](const PageTextIndex::Match& a, const PageTextIndex::Match& b) {
                             return a.page < b.page;
                         });
    const PageTextIndex::Match* current =
        current_ >= 0 ? &matches_[static_cast<std::size_t>(current_)] : nullptr;
    for (auto it = first; it != last; ++it)
        highlights.push_back({it->boxMm, current && *it == *current});
    return highlights;
}

} // namespace r10::framework
