#include "app/system_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program's one ordered table, made of the layers' lists: every unit once, in the order the
// start-up needs (the keyboard and the error box before any unit that may end in the box, the
// application last). A unit left out of its layer's list, or given the wrong place, shows here.
TEST(SystemUnits, EveryLayersUnitsInStartUpOrder) {
  std::vector<std::string> names;
  int place = 0;
  for (const vantrel::Unit& unit : tolvern::SystemUnits()) {
    names.push_back(unit.Name);
    EXPECT_GT(unit.Place, place) << unit.Name << " shares or precedes the place before it";
    place = unit.Place;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"memory blocks", "strings", "keyboard", "error box",
                                             "screen-state stack", "screen API", "lines",
                                             "error registry", "adapter detection", "VGA driver",
                                             "windows", "menus", "application"}));
}

}  // namespace
