/*
 * Keeps a process-wide atomic count of living entries, raised by the constructor and lowered by
 * the destructor; copying is deleted, so no entry escapes the count.
 */
#include "traceability/FieldMapEntry.h"

#include <atomic>
#include <utility>

namespace r10::traceability {
namespace {
std::atomic<int> liveCount{0};
}

FieldMapEntry::FieldMapEntry(QString datasetColumn, QString apiField, JsonFieldType jsonType)
    : datasetColumn_(std::move(datasetColumn)), apiField_(std::move(apiField)),
      jsonType_(jsonType) {
    ++liveCount;
}

FieldMapEntry::~FieldMapEntry() {
    --liveCount;
}

int FieldMapEntry::liveInstances() {
    return liveCount.load();
}

} // namespace r10::traceability
