// The two ways the library tells the user it cannot go on, drawn on the screen and ended by a
// key, so they live in the layer that may draw and read keys. The error registry reaches them
// through its slots (support/error_registry.h), which InitErrorBox fills. Neither returns; both
// end the program with exit code 20.
#pragma once

#include "base/text.h"
#include "support/error_registry.h"

namespace vantrel {

// The framed box in the middle of the screen, drawn over whatever is shown: the failing call,
// its class text and a hint for Enter, the only key that ends it. RegisterError's last step.
[[noreturn]] void ShowErrorBox(ErrorClass error_class);
// The message on the text console, for when the screen or the memory cannot carry the box; any
// key ends it. The library calls it as FatalError.
[[noreturn]] void ShowFatalMessage(const base::Text& message);

// Unit initialiser: puts both into the registry's slots.
void InitErrorBox();

}  // namespace vantrel
