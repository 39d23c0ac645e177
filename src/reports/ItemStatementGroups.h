#pragma once

// Which item statement asks for each chamber opening of a request. The openings come in master
// order, where a chamber's openings are together; a statement always holds whole chambers,
// because the item statement counts heads per chamber across its openings.

#include <QString>

#include <vector>

namespace r10::reports {

struct OpeningSize {
    QString chamber; // the chamber's description, as the master prints it
    double halves = 0;
};

// The statement index of every opening: the first chamber alone (the first pages need only its
// rows), then whole chambers gathered until a statement holds at least `halvesPerStatement`.
std::vector<int> itemStatementGroups(const std::vector<OpeningSize>& openings,
                                     double halvesPerStatement);

} // namespace r10::reports
