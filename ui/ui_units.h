// The interaction layer's units, with their places in the start-up (support/units.h).
#pragma once

#include <span>

#include "support/units.h"

namespace vantrel {

std::span<const Unit> UiUnits();

}  // namespace vantrel
