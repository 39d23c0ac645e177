#pragma once

// The demo plant day on a PostgreSQL server: the same rows as the demo database file for the
// same seed, date and size (it is generated the same way, then copied), with the kit's schema,
// role, user and packages.

#include "plantdb/demo/DemoGenerator.h"

#include <string>

namespace r10::plantdb::postgres {

// Loads the demo day into the database that `uri` names, in one transaction: a failure leaves
// the database as it was. A database that already holds the kit is refused unless
// options.replace is set. Throws DemoError or ServerError; the summary's paths stay empty.
demo::DemoSummary loadDemoDay(const std::string& uri, const demo::DemoOptions& options);

} // namespace r10::plantdb::postgres
