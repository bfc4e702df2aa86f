// The program's one ordered table of units: the library's layers' lists (support/units.h) and
// the application's row, last, whose initialiser is the start-up.
#pragma once

#include <span>

#include "support/units.h"

namespace tolvern {

// Every unit of the system in start-up order.
std::span<const vantrel::Unit> SystemUnits();

// Runs every initialiser in order: the library's units, then the application's start-up.
void StartAllUnits();
// Every record back to its start values, the last unit's first (vantrel::ResetUnits).
void ResetAllUnits();

}  // namespace tolvern
