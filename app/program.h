// The program's entry: no arguments, as on DOS. It ends the program itself (TerminateProgram),
// with 0 after " Выход ".
#pragma once

namespace tolvern {

[[noreturn]] void TolvernProgram();

}  // namespace tolvern
