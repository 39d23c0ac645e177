/*
 * Searches a generated page model for the tests: text runs by page or by exact content, and
 * rectangles or lines by page. The text helpers filter the model's full list of runs, while the
 * shape helpers go through the primitives of one page; results are copies in the order found.
 */
#include "ModelQueries.h"

namespace r10::reportengine::test {

std::vector<PageModel::FoundText> textsOn(const PageModel& model, int page) {
    std::vector<PageModel::FoundText> out;
    for (auto& t : model.texts()) {
        if (page < 0 || t.page == page)
            out.push_back(t);
    }
    return out;
}

QStringList textList(const PageModel& model, int page) {
    QStringList out;
    for (const auto& t : textsOn(model, page))
        out << t.text;
    return out;
}

std::optional<PageModel::FoundText> findText(const PageModel& model, const QString& text) {
    for (auto& t : model.texts()) {
        if (t.text == text)
            return t;
    }
    return std::nullopt;
}

std::vector<PageModel::FoundText> findAll(const PageModel& model, const QString& text) {
    std::vector<PageModel::FoundText> out;
    for (auto& t : model.texts()) {
        if (t.text == text)
            out.push_back(t);
    }
    return out;
}

// Only the last page added is compared, so repeats are dropped as long as runs come grouped by
// page: hits on 0, 0, 1 give {0, 1}.
std::vector<int> pagesWith(const PageModel& model, const QString& text) {
    std::vector<int> pages;
    for (const auto& t : findAll(model, text)) {
        if (pages.empty() || pages.back() != t.page)
            pages.push_back(t.page);
    }
    return pages;
}

namespace {

// Picks the primitives whose variant holds exactly T. The page must be a real index; a negative
// one doesn't mean every page here, as it does in textsOn.
template <class T> std::vector<T> itemsOn(const PageModel& model, int page) {
    std::vector<T> out;
    for (const Primitive& item : model.page(page).items) {
        if (const auto* p = std::get_if<T>(&item))
            out.push_back(*p);
    }
    return out;
}

} // namespace

std::vector<RectShape> rectsOn(const PageModel& model, int page) {
    return itemsOn<RectShape>(model, page);
}

std::vector<LineShape> linesOn(const PageModel& model, int page) {
    return itemsOn<LineShape>(model, page);
}

} // namespace r10::reportengine::test
