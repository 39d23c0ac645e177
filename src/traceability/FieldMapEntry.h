#pragma once

#include <QString>

namespace r10::traceability {

// How a value is written in the traceability service's JSON.
enum class JsonFieldType { String, Numeric, Integer, Boolean, Date, DateTime, Money };

// One pairing of a dataset column with a field of the traceability service's JSON.
class FieldMapEntry {
public:
    FieldMapEntry(QString datasetColumn, QString apiField, JsonFieldType jsonType);
    ~FieldMapEntry();
    FieldMapEntry(const FieldMapEntry&) = delete;
    FieldMapEntry& operator=(const FieldMapEntry&) = delete;

    const QString& datasetColumn() const { return datasetColumn_; }
    void setDatasetColumn(const QString& value) { datasetColumn_ = value; }
    const QString& apiField() const { return apiField_; }
    void setApiField(const QString& value) { apiField_ = value; }
    JsonFieldType jsonType() const { return jsonType_; }
    void setJsonType(JsonFieldType value) { jsonType_ = value; }

    // Entries alive in the process; lets tests check that unloading frees them all.
    static int liveInstances();

private:
    QString datasetColumn_;
    QString apiField_;
    JsonFieldType jsonType_;
};

} // namespace r10::traceability
