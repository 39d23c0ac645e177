#pragma once

#include "reportengine/PageModel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace r10::reportengine::test {

// Text runs of one page (or of every page with page < 0), in painting order.
std::vector<PageModel::FoundText> textsOn(const PageModel& model, int page = -1);

// The texts of a page joined in painting order.
QStringList textList(const PageModel& model, int page);

// The first run whose text is exactly `text`, anywhere in the model.
std::optional<PageModel::FoundText> findText(const PageModel& model, const QString& text);

// Every run whose text is exactly `text`.
std::vector<PageModel::FoundText> findAll(const PageModel& model, const QString& text);

// Indexes of the pages that hold a run with exactly `text`.
std::vector<int> pagesWith(const PageModel& model, const QString& text);

std::vector<RectShape> rectsOn(const PageModel& model, int page);
std::vector<LineShape> linesOn(const PageModel& model, int page);

} // namespace r10::reportengine::test
