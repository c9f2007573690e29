#pragma once
// The store's tables, as numbered migrations: the one place the schema is
// written. Those not yet run run in order, in one transaction; the number of
// the last one run is kept in schema_version.

#include "server/Database.h"

namespace qsrv {

// Brings the database up to the newest schema; returns its number (and
// the number it had before in `before`).
int migrate(Database& db, int* before = nullptr);

}  // namespace qsrv
