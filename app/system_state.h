// The system's state: one record per unit, all of them global as the units describe them.
//
// Every record is defined in one place (system_state.cpp) with its start values, the default
// member values of its type. ResetSystemState puts every record back to them at once, which is
// how the tests start each case from nothing; the units' initialisers then run on top, as at
// start-up. A new unit adds its record there and to the reset.
#pragma once

// Every record back to its start values. Pointers into the machine (the text-mode driver's
// cell memory, heap blocks of stacks) are dropped, not freed: call it after building a new
// machine, whose heap is fresh.
void ResetSystemState();
