#include "support/units.h"

#include <algorithm>
#include <iterator>

#include "support/error_registry.h"
#include "support/memory_blocks.h"
#include "support/strings.h"

namespace vantrel {

namespace {

constexpr Unit kSupportUnits[] = {
    {"memory blocks", 10, InitMemoryBlocks, ResetMemoryBlocks},
    {"strings", 20, nullptr, ResetStrings},
    {"error registry", 80, InitErrorRegistry, ResetErrorRegistry},
};

}  // namespace

std::vector<Unit> InStartUpOrder(std::initializer_list<std::span<const Unit>> lists) {
  std::vector<Unit> units;
  for (const std::span<const Unit> list : lists)
    units.insert(units.end(), list.begin(), list.end());
  std::stable_sort(units.begin(), units.end(),
                   [](const Unit& a, const Unit& b) { return a.Place < b.Place; });
  return units;
}

void StartUnits(std::span<const Unit> units) {
  for (const Unit& unit : units)
    if (unit.Init != nullptr) unit.Init();
}

void ResetUnits(std::span<const Unit> units) {
  for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
    if (unit->Reset != nullptr) unit->Reset();
}

std::span<const Unit> SupportUnits() {
  return kSupportUnits;
}

}  // namespace vantrel
