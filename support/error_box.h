// The two ways the library tells the user it cannot go on. Neither returns; both end the
// program with exit code 20.
#pragma once

#include "support/error_registry.h"
#include "support/text.h"

[[noreturn]] void ShowErrorBox(ErrorClass error_class);
[[noreturn]] void FatalError(const Text& message);
