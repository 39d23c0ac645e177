#pragma once

// The demo plant database: one realistic slaughter day, the same for the same seed, date and
// size, for running and showing the module without the plant's server.
//
// The day holds three companies (the user may work with the first two only; the first has a
// logo and prints the emission date, the second neither and does not disqualify by band),
// production lines of process 'M' and others, active and inactive; chambers of type 'C' and
// others, an inactive one (opened only the day before), several opened on the day and the first
// one opened twice (once with, once without maturation); storage addresses linking chambers to
// their company's warehouse; destinations of type 'P' and others with pH limits with and
// without maturation; lots with purchase orders, cattle owners and farms; carcasses with typing
// (a few condemned to rendering), DIA documents for most and ear tags for all; both sides of
// every carcass read between about 5.4 and 6.4; anomalies at control point 'PH' on a few per
// cent of sides; classification results consistent with the destination rule
// (DestinationRule.h), a few carcasses not yet classified.

#include "plantdb/PlantDatabase.h"

#include <QDate>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace r10::plantdb::demo {

inline constexpr int kMinHead = 1;
inline constexpr int kMaxHead = 20000;
inline constexpr int kDefaultHead = 800;
inline constexpr double kMainCompany = 1;

struct DemoOptions {
    QDate date;              // the slaughter day
    int head = kDefaultHead; // carcasses slaughtered on the day, kMinHead..kMaxHead
    std::uint64_t seed = 1;
    Credentials credentials; // no defaults: the caller supplies all three
    bool replace = false;    // replace an existing database and connection file
};

struct DemoSummary {
    std::string databasePath;   // absolute
    std::string connectionPath; // absolute
    int companies = 0;
    int chambers = 0;
    int openings = 0;  // on the day
    int lots = 0;      // dated on the day
    int carcasses = 0; // slaughtered on the day
};

// A request the generator refuses (bad option, existing file); what() says why.
class DemoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the demo day into a plant database that has its schema and no data, inside one
// transaction. Returns the counts (paths left empty).
DemoSummary fillDemoDay(const PlantDatabase& database, const DemoOptions& options);

// Creates the demo database in `path` and, beside it, the connection file (see
// connectionFilePath) with the host's connection text: "SERVER NAME=<absolute path>",
// "USER NAME=<user>", "PASSWORD=<password>", "DEFAULT COMPANY=1", one per line, readable by
// its owner only. The role password is not written. The database is built under a temporary
// name and renamed into place when complete, so a failure leaves no partial file and never
// destroys an existing one. Throws DemoError or ServerError.
DemoSummary createDemoDatabase(const std::string& path, const DemoOptions& options);

// PATH with its extension replaced by ".conn" ("demo/plant.db" -> "demo/plant.conn").
std::string connectionFilePath(const std::string& databasePath);

} // namespace r10::plantdb::demo
