// The two ways the library tells the user it cannot go on. Neither returns; both end the
// program with exit code 20.
#pragma once

#include "base/text.h"
#include "support/error_registry.h"

[[noreturn]] void ShowErrorBox(ErrorClass error_class);
[[noreturn]] void FatalError(const Text& message);
