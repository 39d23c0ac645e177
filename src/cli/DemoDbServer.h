#pragma once

// `r10 demo-db postgresql://...`: the demo day loaded into a PostgreSQL server.

#include "plantdb/demo/DemoGenerator.h"

#include <QString>

namespace r10::cli {

bool isServerTarget(const QString& path);

// Loads the day and prints what was done; returns the command's exit status.
int loadDemoIntoServer(const QString& uri, const plantdb::demo::DemoOptions& options);

} // namespace r10::cli
