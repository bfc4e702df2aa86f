// The two ways the library tells the user it cannot go on. Neither returns; both end the
// program with exit code 20.
#pragma once

#include "base/text.h"
#include "support/error_registry.h"

// The framed box in the middle of the screen, drawn over whatever is shown: the failing call,
// its class text and a hint for Enter, the only key that ends it. RegisterError's last step.
[[noreturn]] void ShowErrorBox(ErrorClass error_class);
// The message on the text console, for when the screen or the memory cannot carry the box; any
// key ends it.
[[noreturn]] void FatalError(const Text& message);
