// The client dataset on a busy day: 6,000 half-carcass rows linked to 20 chamber openings, as
// the report's item dataset follows its master. Measures loading and indexing the items once,
// then walking every opening's items (what one report pass does), and single master moves.
// Following the master must cost a binary search, not a copy or a sort of the rows.
//
// Run from a Release build: build-rel/bench/r10_bench_db_master_link [items] [openings]

#include "db/Dataset.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace r10::db;
using Clock = std::chrono::steady_clock;

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Deterministic shuffle without depending on the standard library's distributions.
std::uint32_t nextRandom(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

ResultSet makeOpenings(int openings) {
    ResultSet r;
    r.fields = {{"ID_HISTORICO_ABERTURA_CAMARA", FieldType::Float64, 0},
                {"ID_CAMARA", FieldType::Float64, 0}};
    for (int i = 0; i < openings; ++i)
        r.rows.push_back({Value::float64(1000 + i), Value::float64(1 + i / 2)});
    return r;
}

ResultSet makeItems(int items, int openings) {
    ResultSet r;
    r.fields = {{"ID_HISTORICO_ABERTURA_CAMARA", FieldType::Float64, 0},
                {"ID_CAMARA", FieldType::Float64, 0},
                {"SEQUENCIAL", FieldType::Float64, 0},
                {"BANDA", FieldType::WideText, 1},
                {"VALOR_PH", FieldType::Float64, 0},
                {"STATUS", FieldType::WideText, 100}};
    std::uint32_t state = 42;
    for (int i = 0; i < items; ++i) {
        const int opening =
            static_cast<int>(nextRandom(state) % static_cast<std::uint32_t>(openings));
        r.rows.push_back({Value::float64(1000 + opening), Value::float64(1 + opening / 2),
                          Value::float64(i / 2 + 1), Value::text(i % 2 ? "B" : "A"),
                          Value::float64(5.4 + (nextRandom(state) % 100) / 100.0),
                          Value::text("UE, HILTON, CHINA")});
    }
    std::reverse(r.rows.begin(), r.rows.end());
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int items = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6000;
    const int openings = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const ResultSet itemRows = makeItems(items, openings);

    Dataset master("cds_Relatorio");
    master.open(makeOpenings(openings));
    Dataset detail("cds_RelatorioItem");

    // The loading steps run a few times; the fastest run is reported, as the others mostly
    // measure what else the machine was doing.
    const int repeats = 7;
    double openMs = 1e9;
    double indexMs = 1e9;
    double linkMs = 1e9;
    for (int r = 0; r < repeats; ++r) {
        detail.clearMasterLink();
        detail.setIndexFieldNames("");
        detail.close();
        auto start = Clock::now();
        detail.open(itemRows);
        openMs = std::min(openMs, millisSince(start));
        start = Clock::now();
        detail.setIndexFieldNames("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA;SEQUENCIAL;BANDA");
        indexMs = std::min(indexMs, millisSince(start));
        start = Clock::now();
        detail.setMasterLink(&master, "ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA");
        linkMs = std::min(linkMs, millisSince(start));
    }

    const int passes = 10;
    long seen = 0;
    double phSum = 0;
    auto start = Clock::now();
    for (int pass = 0; pass < passes; ++pass) {
        for (master.first(); !master.eof(); master.next()) {
            Field& ph = detail.fieldByName("VALOR_PH");
            for (detail.first(); !detail.eof(); detail.next()) {
                phSum += ph.asDouble();
                ++seen;
            }
        }
    }
    const double walkMs = millisSince(start) / passes;

    const int moves = 100000;
    start = Clock::now();
    for (int i = 0; i < moves; ++i)
        master.setRecNo(1 + (i * 7) % openings);
    const double moveUs = millisSince(start) * 1000.0 / moves;

    std::printf("items %d, openings %d\n", items, openings);
    std::printf("fastest of %d runs:\n", repeats);
    std::printf("open (copy rows in):            %8.2f ms\n", openMs);
    std::printf("index (one sort):               %8.2f ms\n", indexMs);
    std::printf("master link (one sort):         %8.2f ms\n", linkMs);
    std::printf("walk all openings' items:       %8.2f ms per pass (%ld rows read, check %.1f)\n",
                walkMs, seen / passes, phSum / passes);
    std::printf("one master move (range lookup): %8.3f us\n", moveUs);
    return seen == static_cast<long>(items) * passes ? 0 : 1;
}
