#pragma once

// Which destinations a half carcass is fit for: the rule behind the server function
// KAVRO_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO, shared with the demo data generator so the
// classification results it writes agree with what the function answers.
//
// A side (half carcass) is fit for destination X when all of these hold:
//  1. its origin allows X: the side's own destination (side A: the carcass's PROCEDENCIA_PH, else
//     its lot's destination; side B: PROCEDENCIA_PH_B, else PROCEDENCIA_PH, else the lot's) has a
//     PRIORIDADE not greater than X's: an origin qualified for a demanding market (low
//     PRIORIDADE) also serves the less demanding ones; a side without an origin serves none;
//  2. its pH reading lies within X's limits for its opening's maturation state: MINIMO_PH ..
//     LIMITE_PH without maturation, MINIMO_PH_MATURADO .. LIMITE_PH_MATURADO with it; both
//     bounds inclusive; a missing bound does not limit; a side without a reading is fit for
//     nothing;
//  3. when X has a traceability classification (CLASSIFICACAO_RASTREABILIDADE), the side has no
//     anomaly recorded (at any control point, for that side or for the whole carcass).
// The candidates are the active destinations (ATIVO = 1) of type 'P'. A whole carcass ('AB') is
// fit for X when both of its sides are.

#include <optional>
#include <string>
#include <vector>

namespace r10::plantdb {

struct DestinationLimits {
    double id = 0;
    std::string code; // SIGLA
    int priority = 0;
    bool candidate = false; // active and of type 'P'
    bool traceable = false; // has a traceability classification
    std::optional<double> minimumPh;
    std::optional<double> maximumPh;
    std::optional<double> minimumPhMatured;
    std::optional<double> maximumPhMatured;
};

struct SideFacts {
    std::optional<double> ph;          // the side's reading, none when not read
    bool matured = false;              // the opening of the reading matures the carcasses
    std::optional<int> originPriority; // PRIORIDADE of the side's own destination
    bool hasAnomaly = false;
};

bool isFit(const DestinationLimits& destination, const SideFacts& side);

// The codes of the candidate destinations for which every side in `sides` is fit, joined by
// ", " in the order of `destinations` (callers sort them by PRIORIDADE, then SIGLA); empty when
// none or when `sides` is empty.
std::string fitDestinations(const std::vector<DestinationLimits>& destinations,
                            const std::vector<SideFacts>& sides);

} // namespace r10::plantdb
