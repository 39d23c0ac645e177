#pragma once

#include "reportengine/PageModel.h"

#include <cstddef>
#include <vector>

namespace r10::reportengine {

// Takes each page of a run as soon as it is final, in page order, so that the pages can be
// written while later ones are made and need not all be held (GenerateOptions::pageSink).
class PageSink {
public:
    virtual ~PageSink() = default;

    // Page `index` of `model` will not change any more. The text runs at the items `pending`
    // lists (ascending) need the page count, known only when the run ends: their texts are
    // still empty. The sink may take the page's content (std::move(model.page(index))); the
    // model keeps no copy.
    virtual void takePage(PageModel& model, int index, std::vector<std::size_t> pending) = 0;

    // The run has ended: the pending runs of every page, in the order they were handed over,
    // each as a page of one item that holds the run and its text.
    virtual void takePendingTexts(std::vector<Page> texts) = 0;
};

} // namespace r10::reportengine
