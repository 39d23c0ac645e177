// The server's packages and functions that the module's statements call, as SQL functions named
// by their dotted path (ServerSession.h). Their rules are documented in PackageFunctions.h.

#include "plantdb/PackageFunctions.h"

#include "plantdb/DestinationRule.h"
#include "plantdb/FunctionSupport.h"

#include <array>
#include <cmath>
#include <map>

namespace r10::plantdb {
namespace {

// Only a flag in the session's state changes. Later calls take their separators from that state,
// so text arguments are read with the new characters from the next call on.
void setNlsParameters(sqlite3_context* context, int, sqlite3_value**) {
    stateOf(context).regionalSettings = true;
    sqlite3_result_null(context);
}

// A NULL argument leaves the working company empty again, and getEmpresa then returns NULL.
void setEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    ServerSession::State& state = stateOf(context);
    try {
        // The conversion finishes before the assignment, so a text that is no number leaves the
        // company set before in place.
        state.company = numberArgument(argv[0], state.separators());
    } catch (const FunctionError&) {
        // The conversion error is replaced by the text that a PL/SQL procedure gives for a bad
        // argument.
        throw FunctionError(
            "ORA-06502: PL/SQL: numeric or value error: character to number conversion error");
    }
    sqlite3_result_null(context);
}

// Tests whether a company is present, not its value, so company 0 comes back as 0 and not as NULL.
void getEmpresa(sqlite3_context* context, int, sqlite3_value**) {
    const ServerSession::State& state = stateOf(context);
    if (state.company)
        resultNumber(context, *state.company);
    else
        sqlite3_result_null(context);
}

// The role is checked before the argument is converted, so a user without it gets the privilege
// error even for a malformed company.
void permissaoEmpresa(sqlite3_context* context, int, sqlite3_value** argv) {
    ServerSession::State& state = stateOf(context);
    requirePlantRole(state);
    const auto company = numberArgument(argv[0], state.separators());
    // A NULL company is answered with 0, not NULL, so callers can compare the result directly.
    if (!company) {
        sqlite3_result_int(context, 0);
        return;
    }
    InternalScope scope(state);
    Statement& query =
        state.cached("SELECT 1 FROM USUARIO_EMPRESA WHERE USUARIO = ? AND CODIGO_EMPRESA = ?");
    // The cached statement serves the next call too, so its reset is tied to the scope and also
    // happens when an exception leaves it.
    ResetOnExit reset(query);
    query.bind(1, state.user).bind(2, *company);
    sqlite3_result_int(context, query.step() ? 1 : 0);
}

// Dates arrive as day numbers, so a plain difference is already in days. The order of the
// arguments does not matter: 10.25 and 11.5 give 1.25 either way.
void diferencaDataHora(sqlite3_context* context, int, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto first = numberArgument(argv[0], separators);
    const auto second = numberArgument(argv[1], separators);
    if (!first || !second) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, roundToSecond(std::fabs(*second - *first)));
}

void horas(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto days = numberArgument(argv[0], stateOf(context).separators());
    if (!days) {
        sqlite3_result_null(context);
        return;
    }
    // Rounding to whole minutes comes before the split into hours, so the minutes part never
    // reaches 60: 0.99999 days are 1439.99 minutes, rounded to 1440, which gives 24.00 and not
    // 23.60.
    const long long minutes = std::llround(std::fabs(*days) * 24.0 * 60.0);
    // The minutes become the two decimals: 0.3125 days are 450 minutes, 7 hours and 30 minutes, so
    // 7.30. The result is for display and cannot be added up like decimal hours.
    const double hoursMinutes = static_cast<double>(minutes / 60) + (minutes % 60) / 100.0;
    // The sign was taken off before the split and is put back here, so -0.3125 days give -7.30.
    sqlite3_result_double(context, *days < 0 ? -hoursMinutes : hoursMinutes);
}

// Both means the whole carcass: its destination list takes the facts of both sides, and its
// anomalies are not filtered by band.
enum class Band { A, B, Both };

// The comparison is exact, so 'a' is refused. NULL equals none of the three texts and ends in the
// same error.
Band bandArgument(sqlite3_value* value, Separators separators) {
    const auto text = textArgument(value, separators);
    if (text == "A")
        return Band::A;
    if (text == "B")
        return Band::B;
    if (text == "AB")
        return Band::Both;
    throw FunctionError("ORA-20001: banda inválida: use 'A', 'B' ou 'AB'");
}

// The inverse of bandArgument. The names are also part of the cache keys, so they must stay
// distinct.
const char* bandName(Band band) {
    return band == Band::A ? "A" : band == Band::B ? "B" : "AB";
}

// The destinations and their limits, read again only after the database changed.
const std::vector<DestinationLimits>& destinations(ServerSession::State& state) {
    const std::uint64_t generation = state.answers.generation(state.db.get());
    // The returned reference points into the session's state; a call after a database change
    // clears and refills that same vector.
    if (state.destinationsGeneration == generation)
        return state.destinations;
    Statement& query = state.cached(
        "SELECT ID_DESTINO_ABATE, SIGLA, PRIORIDADE, ATIVO = 1 AND TIPO_DESTINO = 'P', "
        "IFNULL(CLASSIFICACAO_RASTREABILIDADE, '') <> '', MINIMO_PH, LIMITE_PH, "
        "MINIMO_PH_MATURADO, LIMITE_PH_MATURADO FROM DESTINO_ABATE ORDER BY PRIORIDADE, SIGLA");
    ResetOnExit reset(query);
    state.destinations.clear();
    // The stamp is cleared before the rows are read and set only after the last one, so an
    // exception in between leaves the partial list without the new stamp.
    state.destinationsGeneration = 0;
    while (query.step())
        state.destinations.push_back(
            {query.real(0), query.text(1), static_cast<int>(query.integer(2)),
             query.integer(3) != 0, query.integer(4) != 0, query.optionalReal(5),
             query.optionalReal(6), query.optionalReal(7), query.optionalReal(8)});
    state.destinationsGeneration = generation;
    return state.destinations;
}

// Builds keys such as "D|1234|AB". The leading letter keeps destination and anomaly answers apart,
// and the fixed '.' makes the key independent of the session's separators.
std::string cacheKey(const char* function, double id, std::string_view rest) {
    return std::string(function) + '|' + plainNumber(id, '.') + '|' + std::string(rest);
}

// Turns an empty list into no value, which cachedAnswer reports as NULL.
std::optional<std::string> nonEmpty(std::string text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
}

// Which carcasses carcassSides reads: one carcass, or every carcass read in an opening.
constexpr std::string_view kOneCarcass = "= ?";
// Like kOneCarcass it holds exactly one placeholder, so carcassSides binds its key the same way
// for both; here the key is an opening's id, there a carcass's.
constexpr std::string_view kCarcassesOfOpening =
    "IN (SELECT ID_REGISTRO_ABATE FROM HISTORICO_ABERTURA_CAMARA_ITEM "
    "WHERE ID_HISTORICO_ABERTURA_CAMARA = ?)";

// The facts of both sides of each carcass whose id is `which` (kOneCarcass, kCarcassesOfOpening)
// with `key`; a carcass that does not exist has none. Three look-ups whatever the number of
// carcasses.
std::map<double, std::array<SideFacts, 2>> carcassSides(ServerSession::State& state,
                                                        std::string_view which, double key,
                                                        const std::vector<DestinationLimits>& all) {
    // Only the first query adds entries. The two after it look carcasses up and skip unknown ones,
    // so readings or anomalies cannot bring in a carcass that has no record.
    std::map<double, std::array<SideFacts, 2>> carcasses;
    {
        // Side A's origin: its own destination, else the lot's; side B's: its own, else A's.
        Statement& query = state.cached(
            std::string("SELECT R.ID_REGISTRO_ABATE, R.PROCEDENCIA_PH, R.PROCEDENCIA_PH_B, "
                        "L.ID_DESTINO_ABATE FROM REGISTRO_ABATE R "
                        "LEFT JOIN LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                        "WHERE R.ID_REGISTRO_ABATE ") +
            std::string(which));
        ResetOnExit reset(query);
        query.bind(1, key);
        while (query.step()) {
            // The entry is created even when no origin is known, because its presence tells
            // callers that the carcass exists.
            std::array<SideFacts, 2>& sides = carcasses[query.real(0)];
            const auto ownA = query.optionalReal(1);
            const auto ownB = query.optionalReal(2);
            const auto lot = query.optionalReal(3);
            // With 3 for side A, NULL for side B and 7 for the lot, both sides get 3; with NULL
            // for both sides they get 7.
            const auto originA = ownA ? ownA : lot;
            const auto originB = ownB ? ownB : originA;
            // An origin that is not in the list leaves originPriority at its initial value.
            for (const DestinationLimits& destination : all) {
                if (originA && destination.id == *originA)
                    sides[0].originPriority = destination.priority;
                if (originB && destination.id == *originB)
                    sides[1].originPriority = destination.priority;
            }
        }
    }
    {
        // Each side's latest reading (the highest item id of its band, in any opening) and its
        // opening's maturation.
        Statement& readings = state.cached(
            std::string("SELECT I.ID_REGISTRO_ABATE, I.BANDA, I.VALOR_PH, H.MATURACAO "
                        "FROM HISTORICO_ABERTURA_CAMARA_ITEM I "
                        "JOIN HISTORICO_ABERTURA_CAMARA H "
                        "ON H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
                        "WHERE I.BANDA IN (1, 2) AND I.ID_REGISTRO_ABATE ") +
            std::string(which) +
            " ORDER BY I.ID_REGISTRO_ABATE, I.BANDA, I.ID_HISTORICO_ABERTURA_CAMARA_ITEM DESC");
        ResetOnExit reset(readings);
        readings.bind(1, key);
        // Empty at first, so the first row always counts as a new carcass.
        std::optional<double> carcass;
        std::array<bool, 2> read{}; // the rows come by carcass, each side's latest first
        while (readings.step()) {
            // Depends on the ORDER BY: with the rows of one carcass scattered, the flags would be
            // cleared too early and an older reading could replace the latest.
            if (carcass != readings.real(0)) {
                carcass = readings.real(0);
                read = {};
            }
            const auto found = carcasses.find(*carcass);
            if (found == carcasses.end())
                continue;
            // The query admits only bands 1 and 2, so whatever is not 1 is side B.
            const std::size_t side = readings.real(1) == 1 ? 0 : 1;
            if (read[side])
                continue;
            // Marked even when the latest reading has no pH value, so an older reading never
            // stands in for it.
            read[side] = true;
            found->second[side].ph = readings.optionalReal(2);
            found->second[side].matured = readings.integer(3) == 1;
        }
    }
    {
        // An anomaly of the whole carcass (no band) counts for both sides.
        Statement& anomalies = state.cached(
            std::string("SELECT DISTINCT ID_REGISTRO_ABATE, BANDA FROM HISTORICO_ANOMALIA "
                        "WHERE ID_REGISTRO_ABATE ") +
            std::string(which));
        ResetOnExit reset(anomalies);
        anomalies.bind(1, key);
        // DISTINCT is enough because only the presence of an anomaly matters here, not how many
        // there are.
        while (anomalies.step()) {
            const auto found = carcasses.find(anomalies.real(0));
            if (found == carcasses.end())
                continue;
            // The NULL test comes first, so a missing band is never compared as a number. NULL
            // marks both sides, 2 marks only side B.
            const bool whole = anomalies.isNull(1);
            if (whole || anomalies.real(1) == 1)
                found->second[0].hasAnomaly = true;
            if (whole || anomalies.real(1) == 2)
                found->second[1].hasAnomaly = true;
        }
    }
    return carcasses;
}

// Keeps the destination lists of side A, side B and the whole carcass for each of `carcasses`
// in the session's answers; returns the list for `band` of `wanted`, none when it is not among
// them.
std::optional<std::string>
keepDestinationLists(ServerSession::State& state, const std::vector<DestinationLimits>& all,
                     const std::map<double, std::array<SideFacts, 2>>& carcasses, double wanted,
                     Band band) {
    std::optional<std::string> answer;
    for (const auto& [carcass, sides] : carcasses) {
        // Band A needs the facts of side A, band B those of side B, and Both takes the two
        // together.
        for (const Band each : {Band::A, Band::B, Band::Both}) {
            std::vector<SideFacts> needed;
            if (each != Band::B)
                needed.push_back(sides[0]);
            if (each != Band::A)
                needed.push_back(sides[1]);
            std::optional<std::string> fit = nonEmpty(fitDestinations(all, needed));
            // The answer is copied before the list is moved into the store below; the other order
            // would return a moved-from text.
            if (carcass == wanted && each == band)
                answer = fit;
            // Lists that are empty are stored too, so a carcass fit for no destination is not
            // worked out again. The key must be built as in concatenaDestino, or the stored lists
            // would not be found.
            state.answers.store(cacheKey("D", carcass, bandName(each)), std::move(fit));
        }
    }
    // No value means either fit for none or not among the carcasses; a caller that must tell them
    // apart checks the map.
    return answer;
}

// Answers from the session's cache when the same call was answered since the database last
// changed; otherwise computes, stores and returns the answer.
template <typename Compute>
void cachedAnswer(sqlite3_context* context, ServerSession::State& state, std::string key,
                  Compute compute) {
    // A null pointer means not answered yet, while a pointer to an empty answer is a known NULL
    // and is not computed again.
    const AnswerCache::Answer* known = state.answers.find(state.db.get(), key);
    const AnswerCache::Answer answer = known ? *known : compute();
    // Nothing is stored when compute throws. For destination lists this also records carcasses
    // that do not exist, which keepDestinationLists never sees.
    if (!known)
        state.answers.store(std::move(key), answer);
    if (answer)
        resultText(context, *answer);
    else
        sqlite3_result_null(context);
}

// The destination list of `band` of `carcass`, not in the session's answers. A statement that
// asks for one carcass's list asks for its neighbours' next: the lists of every carcass read in
// the openings this one was read in are worked out together (once per opening while the
// database stays unchanged) and kept, with all three bands, since the other side is asked for
// next.
std::optional<std::string> destinationList(ServerSession::State& state, double carcass, Band band) {
    InternalScope scope(state);
    const std::vector<DestinationLimits>& all = destinations(state);
    const std::uint64_t generation = state.answers.generation(state.db.get());
    // Openings noted under an earlier generation had their lists worked out from older data, so
    // they must count as new again.
    if (state.destinationOpeningsGeneration != generation) {
        state.destinationOpenings.clear();
        state.destinationOpeningsGeneration = generation;
    }
    Statement& openings = state.cached("SELECT DISTINCT ID_HISTORICO_ABERTURA_CAMARA "
                                       "FROM HISTORICO_ABERTURA_CAMARA_ITEM "
                                       "WHERE ID_REGISTRO_ABATE = ?");
    // Collected first, so the statement is reset before the queries for each opening run.
    std::vector<double> newOpenings;
    {
        ResetOnExit reset(openings);
        openings.bind(1, carcass);
        // The insertion succeeds only for an opening not yet handled in this generation, so a
        // later carcass of the same opening does not repeat the work.
        while (openings.step())
            if (state.destinationOpenings.insert(openings.real(0)).second)
                newOpenings.push_back(openings.real(0));
    }
    // The outer optional tells whether the carcass has been worked out, the inner one whether its
    // list holds anything.
    std::optional<std::optional<std::string>> answer;
    for (const double opening : newOpenings) {
        // Readings are taken from any opening, so a carcass found in two new openings gets the
        // same lists from both.
        const auto carcasses = carcassSides(state, kCarcassesOfOpening, opening, all);
        auto fit = keepDestinationLists(state, all, carcasses, carcass, band);
        // Tests the map and not the list, since an empty list is a valid answer and must not
        // trigger the single look-up below.
        if (carcasses.count(carcass))
            answer = std::move(fit);
    }
    // A carcass read in no opening, or one whose opening's lists were kept before the answers
    // were emptied for room.
    if (!answer)
        answer = keepDestinationLists(state, all, carcassSides(state, kOneCarcass, carcass, all),
                                      carcass, band);
    // Always set by now; for an unknown carcass the map was empty and the inner value is none.
    return *answer;
}

// Role and band are checked before the cache is consulted, so a stored answer does not bypass the
// privilege error, and an invalid band fails even with a NULL carcass.
void concatenaDestino(sqlite3_context* context, int, sqlite3_value** argv) {
    ServerSession::State& state = stateOf(context);
    requirePlantRole(state);
    const auto carcass = numberArgument(argv[0], state.separators());
    const Band band = bandArgument(argv[1], state.separators());
    if (!carcass) {
        sqlite3_result_null(context);
        return;
    }
    cachedAnswer(context, state, cacheKey("D", *carcass, bandName(band)),
                 [&] { return destinationList(state, *carcass, band); });
}

void concatenaAnomalias(sqlite3_context* context, int, sqlite3_value** argv) {
    ServerSession::State& state = stateOf(context);
    requirePlantRole(state);
    const Separators separators = state.separators();
    const auto carcass = numberArgument(argv[0], separators);
    const auto point = textArgument(argv[1], separators);
    const Band band = bandArgument(argv[4], separators);
    if (!carcass || !point) {
        sqlite3_result_null(context);
        return;
    }
    // The band comes last and contains no '|', so a control point that contains one still yields
    // an unambiguous key.
    cachedAnswer(context, state, cacheKey("A", *carcass, *point + '|' + bandName(band)), [&] {
        InternalScope scope(state);
        Statement& query =
            state.cached("SELECT CODIGO_MOTIVO FROM HISTORICO_ANOMALIA WHERE ID_REGISTRO_ABATE = ? "
                         "AND PONTO_CONTROLE = ? AND (? = 0 OR BANDA IS NULL OR BANDA = ?) "
                         "ORDER BY ID_HISTORICO_ANOMALIA");
        ResetOnExit reset(query);
        // The third value switches the band filter: 0 for 'AB' admits every row and makes the
        // fourth irrelevant. For 'B' the values are 1 and 2, which admit BANDA 2 and NULL.
        query.bind(1, *carcass)
            .bind(2, *point)
            .bind(3, band == Band::Both ? 0 : 1)
            .bind(4, band == Band::B ? 2 : 1);
        std::string codes;
        // Codes are written with a fixed '.', because the stored text outlives a change of the
        // session's separators.
        while (query.step())
            codes += (codes.empty() ? "" : ", ") + plainNumber(query.real(0), '.');
        return nonEmpty(std::move(codes));
    });
}

// One body serves both name look-ups; the SQL is a template argument, so each instance is a
// function of its own that can be registered. The name is queried on each call and not kept in the
// answers.
template <const char* Sql> void lotName(sqlite3_context* context, int, sqlite3_value** argv) {
    ServerSession::State& state = stateOf(context);
    requirePlantRole(state);
    const auto lot = numberArgument(argv[0], state.separators());
    if (!lot) {
        sqlite3_result_null(context);
        return;
    }
    InternalScope scope(state);
    Statement& query = state.cached(Sql);
    ResetOnExit reset(query);
    query.bind(1, *lot);
    // A missing row and a NULL name both give NULL.
    if (query.step() && !query.isNull(0))
        resultText(context, query.text(0));
    else
        sqlite3_result_null(context);
}

// An array, not a pointer to a literal, because a template argument may not point to a string
// literal. The inner joins yield no row when the order or the owner is missing.
constexpr char kOwnerOfLot[] =
    "SELECT E.NOME FROM LOTE_ABATE L "
    "JOIN ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
    "JOIN ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PECUARISTA WHERE L.ID_LOTE_ABATE = ?";
constexpr char kFarmOfLot[] =
    "SELECT P.NOME FROM LOTE_ABATE L "
    "JOIN ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
    "JOIN PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
    "WHERE L.ID_LOTE_ABATE = ?";

} // namespace

void registerPackages(ServerSession::State& state) {
    // Given to the functions that only read their arguments and the session's state; those that
    // change the state or query tables are registered as volatile.
    constexpr auto stable = Stability::StableInStatement;
    constexpr auto volatile_ = Stability::Volatile;
    registerFunction<setNlsParameters>(state, pkg::setNlsParameters, 0, volatile_);
    registerFunction<setEmpresa>(state, pkg::setEmpresa, 1, volatile_);
    registerFunction<getEmpresa>(state, pkg::getEmpresa, 0, stable);
    registerFunction<permissaoEmpresa>(state, pkg::permissaoEmpresa, 1, volatile_);
    registerFunction<diferencaDataHora>(state, pkg::diferencaDataHora, 2, stable);
    registerFunction<horas>(state, pkg::horas, 1, stable);
    registerFunction<concatenaDestino>(state, pkg::concatenaDestino, 2, volatile_);
    // The count includes the two arguments that are not read, so that calls with the full list
    // resolve.
    registerFunction<concatenaAnomalias>(state, pkg::concatenaAnomalias, 5, volatile_);
    registerFunction<lotName<kOwnerOfLot>>(state, pkg::nomePecuaristaLote, 1, volatile_);
    registerFunction<lotName<kFarmOfLot>>(state, pkg::propriedadeRuralLote, 1, volatile_);
}

} // namespace r10::plantdb
