// The system's units in start-up order, each with its initialiser and its reset: the one list
// that the program starts and the tests reset and start from.
//
// Each unit defines its record (its global state) in its own .cpp file, with its start values
// as default member values, and a reset that puts the record back to them (a record holding
// windows is rebuilt in place: a Window is never copied). A value that depends on the machine
// is set by the unit's initialiser instead. A new unit adds its row here, in the place of its
// initialiser in the start-up.
#pragma once

#include <span>

namespace tolvern {

using UnitRoutine = void (*)();

struct SystemUnit {
  const char* Name;
  UnitRoutine Init;   // nullptr: nothing to start, the start values are all member defaults
  UnitRoutine Reset;  // nullptr: the unit keeps no record of its own
};

// The library's units in the order they build on each other, then the application's.
std::span<const SystemUnit> SystemUnits();

// Runs every initialiser in order: the library's units, then the application's start-up.
void StartAllUnits();
// Every record back to its start values, the last unit's first. Pointers into the machine (the
// text-mode driver's cell memory, heap blocks of stacks and menus) are dropped, not freed: call
// it after building a new machine, whose heap is fresh.
void ResetAllUnits();

}  // namespace tolvern
