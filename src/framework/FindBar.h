#pragma once

// The preview's find bar: a text box, previous and next buttons, a count ("3 de 7") and a close
// button, over the page viewer. Typing searches the text of the pages made so far, without regard
// to accents and case (PageTextIndex), highlights the matches on the page on view and turns to
// the first match on or after it; Enter and the next button go to the next match, Shift+Enter and
// the previous button to the previous one, across pages and round from the last to the first.
// While the pages are still being made the search goes on as each page arrives: the count grows,
// the current match stays, and when nothing had been found yet the first match found is shown.
// Esc in the bar closes the bar (and only the bar) and takes its highlights away.
//
// The pages are indexed only while the bar is open (a preview nobody searches costs nothing);
// opening it catches up with the pages made meanwhile.

#include "framework/FlatButton.h"
#include "framework/PageTextIndex.h"

#include <QFrame>
#include <QIcon>

#include <vector>

class QLabel;
class QLineEdit;

namespace r10::framework {

class PageViewer;
struct PageHighlight;

// A magnifier, for the button that opens the find bar.
QIcon magnifierIcon();

class FindBar : public QFrame {
    Q_OBJECT

public:
    explicit FindBar(PageViewer& viewer, QWidget* parent = nullptr);
    ~FindBar() override;

    // Shows the bar, searches the pages made for the text in its box, and puts the focus in the
    // box with its text selected.
    void open();
    // Hides the bar and the highlights.
    void closeBar();
    void findNext();
    void findPrevious();

    // The matches found so far, in page order, and the current one (-1: none).
    const std::vector<PageTextIndex::Match>& matches() const { return matches_; }
    int currentMatch() const { return current_; }

    QLabel* findTitle;
    QLineEdit* findBox;
    FlatButton* previousButton;
    FlatButton* nextButton;
    QLabel* countLabel;
    FlatButton* closeButton;

signals:
    // The bar closed: the window puts the focus back where it belongs.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queryEdited();
    void viewerPagesMade();
    // Indexes the pages made since the last call and finds the query in them.
    void catchUp();
    // Finds the query again on every indexed page, keeping the current match when it is still
    // one.
    void findAgain();
    // The first match on or after the page on view, round to the first one; -1 without matches.
    int firstMatchFromPageOnView() const;
    // Turns to the current match's page, brings it into view and redraws the highlights.
    void showCurrent();
    void showCount();
    std::vector<PageHighlight> highlightsOn(int pageIndex) const;

    PageViewer& viewer_;
    PageTextIndex index_;
    // Pages were indexed while the run was still making pages: texts that waited for the page
    // count must be indexed again once it ends.
    bool indexedWhileGenerating_ = false;
    QString foldedQuery_;
    std::vector<PageTextIndex::Match> matches_;
    int current_ = -1;
};

} // namespace r10::framework
