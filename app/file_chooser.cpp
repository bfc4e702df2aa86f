#include "app/file_chooser.h"

#include <algorithm>
#include <cstddef>

#include "app/application.h"
#include "app/house_colors.h"
#include "app/status_line.h"
#include "base/cp866.h"
#include "platform/services.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/windows.h"
#include "support/strings.h"
#include "ui/keyboard.h"

using namespace base;

namespace tolvern {

using namespace vantrel;

namespace {

constexpr std::uint8_t kInteriorLeft = 20;
constexpr std::uint8_t kInteriorTop = 4;
constexpr std::uint8_t kInteriorRight = 34;
constexpr std::uint8_t kInteriorBottom = 26;
constexpr std::size_t kListRows = kInteriorBottom - kInteriorTop + 1;  // 23

constexpr std::uint8_t kDriveHintColumn = 3;

constexpr Text kTitle = " Файл "_cp866;
constexpr Text kDriveHint = "[пробел]-диск"_cp866;
constexpr Text kReading = "Чтение диска..."_cp866;
constexpr Text kDrivePrompt[] = {" Укажите диск, "_cp866, " нажав  нужную "_cp866,
                                 "    букву:     "_cp866};
constexpr Text kParentDir = ".."_cp866;
constexpr Text kAllFiles = "*.*"_cp866;
constexpr std::uint8_t kEveryEntry = 0x3F;

Text Mark() {
  return Text{} + 0x7F + 0x07;
}

// The current directory's text with its backslash, or false when its path is too long for a
// text: the platform's answer was then cut and names another place.
bool CurrentDirFits(Text& dir) {
  const Text path = platform::GetCurrentDir(0);
  if (path.size() >= Text::kMaxLength) return false;
  dir = AddBackslash(path);
  return true;
}

// The position just after a path's last backslash, 0 when it has none.
std::size_t AfterLastBackslash(const Text& path) {
  std::size_t i = path.size();
  while (i > 0 && path[i - 1] != '\\') --i;
  return i;
}

// The part of a path after its last backslash.
Text LastComponent(const Text& path) {
  const std::size_t i = AfterLastBackslash(path);
  return Text(path.data() + i, path.size() - i);
}

// Everything one run of the chooser holds: its window, the listing and the highlight.
struct Chooser {
  Window window;
  std::vector<ChooserEntry> list;
  std::size_t selected = 1;  // 1-based; 1 in an empty list too
  std::size_t top = 1;
  Text remembered;  // highlighted when listed
};

void DrawDriveHint(const Window& w) {
  ActivateFrame(w);
  Print(kDriveHint, kDriveHintColumn, AreaHeight(), kWindowColor);
  ActivateInterior(w);
}

void ReadDirectory(Chooser& c, bool first) {
  Print(kReading, 1, 1, kSelectedColor);
  c.list = ReadChooserList();
  c.selected = 1;
  c.top = 1;
  const Text wanted = UpperText(TrimBlanks(c.remembered));
  for (std::size_t j = 1; j <= c.list.size(); ++j) {
    if (UpperText(TrimBlanks(c.list[j - 1].Shown())) != wanted) continue;
    c.selected = j;
    if (c.selected - c.top > kListRows - 1) c.top = c.selected - (kListRows - 1);
  }
  if (!first) {
    DrawWindow(c.window);
    DrawDriveHint(c.window);
  }
}

void ShowList(const Chooser& c) {
  for (std::size_t r = 1; r <= kListRows; ++r) {
    const std::size_t j = c.top + r - 1;
    if (j > c.list.size()) break;
    const ColorAttr attr = j == c.selected ? kSelectedColor : kWindowColor;
    Print(" "_cp866 + c.list[j - 1].Shown() + "  "_cp866, 1, static_cast<std::uint8_t>(r), attr);
  }
}

// The prompt over the top of the list, its double frame joined to the window's; then one key:
// a letter makes that drive current.
void AskForDrive(const Window& w) {
  for (std::uint8_t r = 1; r <= 3; ++r) Print(kDrivePrompt[r - 1], 1, r, kSelectedColor);
  ActivateFrame(w);
  Rectangle(2, 2, AreaWidth() - 1, 4, kSelectedColor, FrameDouble);
  ActivateInterior(w);
  const KeyCode key = Keyboard.GetKeyProc();
  if (key <= 255 && IsLetter(static_cast<std::uint8_t>(key)))
    platform::ChangeDir(Text{} + static_cast<std::uint8_t>(key) + ":\\"_cp866);
}

// Enter on a directory: true when the listing is to be read again. A directory whose path
// would not fit a text is not entered. The directory left is highlighted in the next listing
// (so after "..").
bool EnterDirectory(Chooser& c, const Text& entry_name) {
  Text dir;
  const bool fits = CurrentDirFits(dir);
  if (entry_name != kParentDir && (!fits || dir.size() + entry_name.size() + 1 > Text::kMaxLength))
    return false;
  // A cut path's last component would be some other name.
  c.remembered = fits ? LastComponent(StripBackslash(dir)) : Text{};
  platform::ChangeDir(entry_name);
  return true;
}

// Enter on a file: its full path, or false when that would not fit a text.
bool PickFile(const Text& entry_name, Text& name) {
  Text dir;
  if (!CurrentDirFits(dir) || dir.size() + entry_name.size() > Text::kMaxLength) return false;
  name = dir + entry_name;
  return true;
}

}  // namespace

bool ChooserEntry::IsDirectory() const {
  return (attributes & platform::kAttrDirectory) != 0;
}

std::vector<ChooserEntry> ReadChooserList() {
  std::vector<ChooserEntry> list;
  platform::DirEntry found;
  for (std::uint16_t status = platform::DirFindFirst(kAllFiles, kEveryEntry, found); status == 0;
       status = platform::DirFindNext(found)) {
    const bool directory = (found.attributes & platform::kAttrDirectory) != 0;
    if (directory && found.name == "."_cp866) continue;
    if (!directory && (found.attributes & platform::kAttrVolume) != 0) continue;
    Text shown = StrJustify(found.name, kJustifyLeft, kChooserTextLength, ' ');
    if (!directory) shown = LowerText(shown);
    ChooserEntry entry;
    std::copy_n(shown.data(), std::min(shown.size(), kChooserTextLength), entry.text.begin());
    entry.attributes = found.attributes;
    list.push_back(entry);
  }
  SortChooserList(list);
  return list;
}

void SortChooserList(std::vector<ChooserEntry>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ChooserEntry& a, const ChooserEntry& b) {
    if (a.IsDirectory() != b.IsDirectory()) return a.IsDirectory();
    return a.text < b.text;
  });
}

bool ChooseFile(Text& name) {
  const std::size_t i = AfterLastBackslash(name);
  if (i > 0) platform::ChangeDir(Text(name.data(), i - 1));

  Chooser c;
  c.remembered = LastComponent(name);
  InitWindow(c.window);
  SetWindowTitle(kTitle, Mark(), 0, kAccentColor, c.window);
  SetWindowRect(kInteriorLeft, kInteriorTop, kInteriorRight, kInteriorBottom, c.window);
  OpenWindow(c.window);
  if (!c.window.IsOpen) return false;
  DrawDriveHint(c.window);

  bool picked = false;
  for (bool first = true, read = true, done = false; !done; first = false) {
    if (read) ReadDirectory(c, first);
    read = false;
    ShowList(c);
    const KeyCode key = Keyboard.GetKeyProc();
    const std::size_t count = c.list.size();
    switch (key) {
      case kKeyUp:
        if (c.selected > 1) --c.selected;
        if (c.top > c.selected) c.top = c.selected;
        break;
      case kKeyDown:
        if (c.selected < count) ++c.selected;
        if (c.selected - c.top > kListRows - 1) ++c.top;
        break;
      case kKeySpace:
        AskForDrive(c.window);
        read = true;
        break;
      case kKeyEnter: {
        if (count == 0) break;
        const ChooserEntry& entry = c.list[c.selected - 1];
        if (entry.IsDirectory()) {
          read = EnterDirectory(c, TrimBlanks(entry.Shown()));
        } else if (PickFile(TrimBlanks(UpperText(entry.Shown())), name)) {
          picked = true;
          done = true;
        }
        break;
      }
      case kKeyEsc:
        done = true;
        break;
      default:
        break;
    }
  }
  CloseWindow(c.window);
  return picked;
}

void ChooseFileCommand() {
  Text name = CurrentDirText();
  if (ChooseFile(name)) {
    App.Settings.SourceName = name;
    App.Settings.FirstSegment = 0;
    App.Settings.LastSegment = 0;
  }
  RedrawStatusLine();
}

}  // namespace tolvern
