/*
 * Numbers the openings in one pass, moving to a new statement only where the chamber changes.
 */
#include "reports/ItemStatementGroups.h"

namespace r10::reports {

std::vector<int> itemStatementGroups(const std::vector<OpeningSize>& openings,
                                     double halvesPerStatement) {
    std::vector<int> groups;
    groups.reserve(openings.size());
    int group = 0;
    double halves = 0;
    for (std::size_t i = 0; i < openings.size(); ++i) {
        const bool newChamber = i > 0 && openings[i].chamber != openings[i - 1].chamber;
        // The first chamber closes its statement whatever its size. With a limit of 100, chambers
        // of 10, 60, 50 and 5 halves get groups 0, 1, 1 and 2.
        if (newChamber && (group == 0 || halves >= halvesPerStatement)) {
            ++group;
            halves = 0;
        }
        halves += openings[i].halves;
        groups.push_back(group);
    }
    return groups;
}

} // namespace r10::reports
