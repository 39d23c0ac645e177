#pragma once

// The field maps from the module's dataset columns to the fields of the traceability service's
// JSON interface. They are built when the module loads and freed when it unloads; nothing in
// the module reads them yet: they are kept ready for a JSON exchange.

#include "traceability/FieldMapEntry.h"

#include <array>
#include <memory>
#include <vector>

namespace r10::traceability {

// An ordered list of entries, each filed under its dataset column name. Names need not be
// unique (several entries are filed under a single blank, for JSON fields no column supplies).
// The map owns its entries.
class FieldMap {
public:
    void add(const QString& datasetColumn, JsonFieldType type, const QString& apiField);
    int count() const { return static_cast<int>(entries_.size()); }
    const FieldMapEntry& at(int index) const { return *entries_.at(index); }
    // The first entry filed under the column name (exact match), or nullptr.
    const FieldMapEntry* find(const QString& datasetColumn) const;
    // Frees every entry; a failure on one entry does not keep the others.
    void clear() noexcept;

private:
    std::vector<std::unique_ptr<FieldMapEntry>> entries_;
};

inline constexpr int kMapCount = 8;

// Column that carries the traceability service's own id of a slaughter lot.
inline constexpr const char* kTraceabilityLotColumn = "NUMERO_LOTE_RASTREABILIDADE";

// The eight maps, numbered 1 to 8 as `map(1)` ... `map(8)`.
class FieldMaps {
public:
    // Builds the maps 1 to 8, each in its fixed order.
    FieldMaps();
    ~FieldMaps();
    FieldMaps(const FieldMaps&) = delete;
    FieldMaps& operator=(const FieldMaps&) = delete;

    const FieldMap& map(int number) const { return maps_.at(static_cast<size_t>(number - 1)); }
    int totalEntries() const;

private:
    std::array<FieldMap, kMapCount> maps_;
};

// The module-wide maps: built by initializeFieldMaps() at load, freed by finalizeFieldMaps() at
// unload. fieldMaps() is null outside that span.
void initializeFieldMaps();
void finalizeFieldMaps() noexcept;
const FieldMaps* fieldMaps();

} // namespace r10::traceability
