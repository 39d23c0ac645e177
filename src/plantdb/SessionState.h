#pragma once

// What a ServerSession keeps for its connection; the SQL functions of the session receive it as
// their user data. Private to the plantdb layer.

#include "plantdb/AnswerCache.h"
#include "plantdb/DateText.h"
#include "plantdb/DestinationRule.h"
#include "plantdb/NumberText.h"
#include "plantdb/ResourceLimits.h"
#include "plantdb/ServerSession.h"
#include "plantdb/Sqlite.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace r10::plantdb {

struct ServerSession::State {
    SqliteHandle db; // first member: destroyed last, after the cached statements
    std::string user;
    std::optional<double> company;   // the working company; NULL until set
    bool regionalSettings = false;   // KAVRO.SET_NLS_PARAMETERS has run
    std::set<std::string> roles;     // enabled roles, upper case
    int internalDepth = 0;           // > 0 while the server runs its own SQL
    std::set<std::string> functions; // the SQL functions registered for the session, upper case
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements;
    AnswerCache answers;                             // of the functions that read plant tables
    std::vector<DestinationLimits> destinations;     // DESTINO_ABATE as read at...
    std::uint64_t destinationsGeneration = 0;        // ...this generation of `answers`
    std::set<double> destinationOpenings;            // openings whose carcasses' destination lists
    std::uint64_t destinationOpeningsGeneration = 0; // ...are in `answers`, at this generation
    StatementWork work;                              // budget of the running statement

    Separators separators() const {
        return regionalSettings ? Separators{',', '.'} : Separators{'.', ','};
    }
    std::string_view dateFormat() const {
        return regionalSettings ? kSessionDateFormat : kDefaultDateFormat;
    }
    bool hasPlantRole() const;

    // The server's own statement for `sql`, prepared once per session. The caller runs it inside
    // an InternalScope and resets it (ResetOnExit) when done.
    Statement& cached(std::string_view sql);
};

// Marks the server's own SQL, which the session's authorizer always lets through (the server
// reads its private tables and the plant tables on behalf of the session's functions).
class InternalScope {
public:
    explicit InternalScope(ServerSession::State& state) : state_(state) { ++state_.internalDepth; }
    ~InternalScope() { --state_.internalDepth; }
    InternalScope(const InternalScope&) = delete;
    InternalScope& operator=(const InternalScope&) = delete;

private:
    ServerSession::State& state_;
};

// Registers the ORA_* built-ins (ServerFunctions.h) and the accent-aware UPPER and LOWER.
void registerBuiltins(ServerSession::State& state);
// Registers the server's packages and functions (KAVRO_*).
void registerPackages(ServerSession::State& state);

} // namespace r10::plantdb
