/*
 * Joins the layers' unit lists into one table on first use, then hands that same table to both
 * starting and resetting.
 */
#include "app/system_units.h"

#include <vector>

#include "app/application.h"
#include "app/start_up.h"
#include "screen/screen_units.h"
#include "ui/ui_units.h"

namespace tolvern {

namespace {

constexpr vantrel::Unit kApplicationUnits[] = {
    {"application", 130, StartUp, ResetApplication},
};

}  // namespace

std::span<const vantrel::Unit> SystemUnits() {
  // Static because the returned span only refers to the vector's storage, which must outlive the
  // call.
  static const std::vector<vantrel::Unit> units = vantrel::InStartUpOrder(
      {vantrel::SupportUnits(), vantrel::ScreenUnits(), vantrel::UiUnits(), kApplicationUnits});
  return units;
}

void StartAllUnits() {
  vantrel::StartUnits(SystemUnits());
}

void ResetAllUnits() {
  vantrel::ResetUnits(SystemUnits());
}

}  // namespace tolvern
