#pragma once

// The components of the pH register's definition that the band handlers change, as the layout
// builders return them (PhRegisterLayout.cpp), one struct per part of the page. The pointers
// point into the definition the report owns and live as long as it does.

#include <QString>

#include <vector>

namespace r10::reportengine {
class Band;
class Component;
class DataText;
class Image;
class Label;
class Region;
class Shape;
class SubReport;
} // namespace r10::reportengine

namespace r10::reports {

// How the chamber header prints the closing, opening and collection times.
inline const QString kOpeningDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");

// The page header: the company logo and the filter lines filled from the request.
struct PageHeaderParts {
    reportengine::Image* logo = nullptr;
    reportengine::Label* destinationFilter = nullptr;
    reportengine::Label* lotFilter = nullptr;
    reportengine::Label* chamberFilter = nullptr;
};

// The header of each chamber opening: its height and the lines shown only with the collection
// dates (the collection start and end dates and the total hours, captions and values).
struct ChamberHeaderParts {
    reportengine::Band* band = nullptr;
    std::vector<reportengine::Component*> collectionDateLines;
};

// One half carcass of the grid: the "Conforme Para" cell, red with white text for a carcass
// with anomalies.
struct CarcassRowParts {
    reportengine::Shape* conformityCell = nullptr;
    reportengine::DataText* conformityText = nullptr;
};

// The summary page: the list of disqualification reasons, left out when there are none.
struct ReportSummaryParts {
    reportengine::SubReport* reasons = nullptr;
};

// The page footer: the signature lines with the role chosen in the request, and the print date.
struct PageFooterParts {
    reportengine::Region* signatures = nullptr;
    reportengine::Label* signatureRole = nullptr;
    reportengine::Component* printDateCaption = nullptr;
    reportengine::Component* printDate = nullptr;
};

struct PhRegisterLayoutParts {
    PageHeaderParts pageHeader;
    ChamberHeaderParts chamberHeader;
    CarcassRowParts carcassRow;
    ReportSummaryParts summary;
    PageFooterParts pageFooter;
};

} // namespace r10::reports
