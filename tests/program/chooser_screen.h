// The file chooser as a dump shows it: its interior is screen columns 20-34, rows 4-26, an
// entry's 12 characters from column 21, the highlighted entry in attribute 31.
#pragma once

#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

namespace program_test {

constexpr int kListTop = 4;
constexpr int kListBottom = 26;

// The entries shown, top to bottom, without their trailing spaces.
inline std::vector<std::string> Listing(const Screen& s) {
  std::vector<std::string> rows;
  for (int y = kListTop; y <= kListBottom; ++y) {
    std::string entry = U(s.Cells(21, y, 12));
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    if (entry.empty()) break;
    rows.push_back(entry);
  }
  return rows;
}

// The highlighted entry's row, 0 when none is.
inline int HighlightedRow(const Screen& s) {
  for (int y = kListTop; y <= kListBottom; ++y)
    if (s.Attr(21, y) == 31) return y;
  return 0;
}

}  // namespace program_test
