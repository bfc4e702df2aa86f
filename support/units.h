// The library's units, one row each: its name, its place in the start-up, its initialiser and
// its reset. Each layer lists its own units (SupportUnits here, ScreenUnits, UiUnits); the
// program's one ordered table is made of those lists and the application's row, and a layer's
// tests start and reset the units of their layer and below in the same order, so that nothing
// of a layer needs a unit above it.
//
// Each unit defines its record (its global state) in its own .cpp file, with its start values
// as default member values, and a reset that puts the record back to them (a record holding
// windows is rebuilt in place: a Window is never copied). A value that depends on the machine
// is set by the unit's initialiser instead. A new unit adds its row to its layer's list, with
// the place of its initialiser in the start-up.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

namespace vantrel {

using UnitRoutine = void (*)();

struct Unit {
  const char* Name;
  // Its place in the program's start-up, over all layers: lower places start first. A layer's
  // places need not follow each other: the keyboard and the error box (ui) start before the
  // screen's units, which may end in the box.
  int Place;
  UnitRoutine Init;   // nullptr: nothing to start, the start values are all member defaults
  UnitRoutine Reset;  // nullptr: the unit keeps no record of its own
};

// The rows of the given lists in start-up order.
std::vector<Unit> InStartUpOrder(std::initializer_list<std::span<const Unit>> lists);

// Runs every initialiser in order.
void StartUnits(std::span<const Unit> units);
// Puts every record back to its start values, the last unit's first. Pointers into the machine
// (the text-mode driver's cell memory, heap blocks of stacks and menus) are dropped, not freed:
// call it after building a new machine, whose heap is fresh.
void ResetUnits(std::span<const Unit> units);

// The support layer's own units.
std::span<const Unit> SupportUnits();

}  // namespace vantrel
