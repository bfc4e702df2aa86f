// The source file chooser: a tall narrow window listing the current directory (directories
// first, then files), moved through with Up and Down, entered with Enter, switched to another
// drive with the space bar. The drive and directory it leaves current stay so after it closes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/text.h"

namespace tolvern {

inline constexpr std::size_t kChooserTextLength = 12;

// One listed entry: its name left-justified to 12 characters with blanks (files in lower
// case, directories as DOS shows them) and its attribute byte.
struct ChooserEntry {
  std::array<std::uint8_t, kChooserTextLength> text{};
  std::uint8_t attributes = 0;

  base::Text Shown() const { return base::Text(text.data(), text.size()); }
  bool IsDirectory() const;
};

// Every entry of the current directory but "." and volume labels, hidden and system entries
// included, in the chooser's order. Held in host memory, not on the machine's heap: a
// directory of any size is listed whole.
std::vector<ChooserEntry> ReadChooserList();
// Directories before files, each group in byte order of the 12-character texts; entries that
// compare equal keep their order.
void SortChooserList(std::vector<ChooserEntry>& list);

// Lets the user pick a file. `name` is a path whose directory part (up to the last backslash)
// the chooser starts in; the part after it is highlighted when listed. True with `name` set to
// the picked file's full path; false after Esc. Directories and files whose full path would
// not fit a text are not entered or picked.
bool ChooseFile(base::Text& name);

// The menu action "Из файла...": a picked file becomes the source (the memory range is
// cleared); the status line is redrawn in every case.
void ChooseFileCommand();

}  // namespace tolvern
