/*
 * Decides which destinations a set of sides may go to: each destination is tested against the
 * sides one by one, and its code is listed only when they all pass.
 */
#include "plantdb/DestinationRule.h"

#include <algorithm>
#include <cmath>

namespace r10::plantdb {
namespace {

// Rounding to hundredths also applies to finer readings: 5.804 becomes 580 and still meets a
// maximum of 5.80.
bool within(double value, const std::optional<double>& minimum,
            const std::optional<double>& maximum) {
    // pH readings and limits carry two decimals; compare in hundredths so 5.8 read from a
    // reading equals 5.8 read from a limit whatever their binary neighbours.
    const auto hundredths = [](double v) { return std::llround(v * 100.0); };
    return (!minimum || hundredths(value) >= hundredths(*minimum)) &&
           (!maximum || hundredths(value) <= hundredths(*maximum));
}

} // namespace

// The presence tests come first so that the dereferences after them always have a value.
bool isFit(const DestinationLimits& destination, const SideFacts& side) {
    if (!destination.candidate || !side.ph || !side.originPriority ||
        *side.originPriority > destination.priority)
        return false;
    if (destination.traceable && side.hasAnomaly)
        return false;
    return side.matured
               ? within(*side.ph, destination.minimumPhMatured, destination.maximumPhMatured)
               : within(*side.ph, destination.minimumPh, destination.maximumPh);
}

std::string fitDestinations(const std::vector<DestinationLimits>& destinations,
                            const std::vector<SideFacts>& sides) {
    std::string list;
    // all_of is true for an empty range, so without this exit no sides would yield all the
    // destinations.
    if (sides.empty())
        return list;
    for (const DestinationLimits& destination : destinations) {
        const bool fit = std::all_of(sides.begin(), sides.end(), [&](const SideFacts& side) {
            return isFit(destination, side);
        });
        if (fit)
            list += (list.empty() ? "" : ", ") + destination.code;
    }
    return list;
}

} // namespace r10::plantdb
