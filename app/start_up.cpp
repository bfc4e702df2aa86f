#include "app/start_up.h"

#include <memory>

#include "app/application.h"
#include "app/dialogs.h"
#include "app/file_chooser.h"
#include "app/house_colors.h"
#include "app/memory_range.h"
#include "app/run_command.h"
#include "app/status_line.h"
#include "base/cp866.h"
#include "screen/lines.h"
#include "screen/screen_api.h"
#include "screen/windows.h"
#include "ui/menus.h"

using namespace base;

namespace tolvern {

using namespace vantrel;

ApplicationRecord App;

namespace {

constexpr std::uint8_t kLightShade = 0xB1;
constexpr std::uint8_t kMainWindowMark = 0xFF;
constexpr std::uint8_t kBannerColumn = 49;
constexpr std::uint8_t kFirstRow = 1;
constexpr std::uint8_t kLastRow = 30;
constexpr std::uint8_t kEdgeShading = 56;  // right edge, bottom right corner, bottom edge

constexpr std::uint8_t kCheckOn = 0xFE;
constexpr std::uint8_t kCheckOff = 0xF8;
constexpr std::uint8_t kCheckMarkPos = 2;
constexpr std::uint8_t kIndependentChecks = 0;

// The banner of row 1: a line, the name, the round icon, and our credit; it ends by column 80.
Text Banner() {
  return Text::Repeat(1, 0xB3) + " Tolvern "_cp866 + Text::Repeat(1, 0xFC) + Text::Repeat(1, 0xFD) +
         " Вантрел, 2026"_cp866;
}

// The house style of the menus, set on MainMenu only so that the pull-downs built next copy it.
void StyleMainMenu() {
  Menu& main = Menus.MainMenu;
  InitMenu(main);
  main.Win.Mark = Text::Repeat(1, 0x7F) + Text::Repeat(1, 0x07);
  main.Orientation = 1;
  SetMenuColors(main, kSelectedColor, kWindowColor, kDeskColor);
  main.EscCloses = 1;
  SetWindow(FrameDouble, ' ', kWindowColor, kLeaveArea, kEdgeShading, 0, kWindowColor, main.Win);
}

void BuildWhereFromMenu() {
  Menu& m = App.WhereFromMenu;
  InitMenu(m);
  SetMenuVars(m, 3);
  AddAction(m, "Из файла..."_cp866, ChooseFileCommand);
  AddLine(m, HSingleInDouble);
  AddAction(m, "Из памяти.."_cp866, MemoryRangeCommand);
  PlaceMenu(m, 3, 4);
}

void BuildWhatMenu() {
  Menu& m = App.WhatMenu;
  InitMenu(m);
  SetMenuVars(m, 7);
  SetCheckMarks(m, kCheckOn, kCheckOff, kCheckMarkPos, kIndependentChecks);
  m.CheckValue = static_cast<std::uint32_t>(App.Settings.ClassFlags);
  AddCheck(m, "   Латиница"_cp866, kClassLatin);
  AddCheck(m, "   Кириллица"_cp866, kClassCyrillic);
  AddCheck(m, "   Пробел"_cp866, kClassSpace);
  AddCheck(m, "   Цифры"_cp866, kClassDigits);
  AddCheck(m, "   .,:;\" ..."_cp866, kClassPunctuation);
  AddLine(m, HSingleInDouble);
  AddAction(m, "Минимум длины"_cp866, MinLengthCommand);
  PlaceMenu(m, 12, 4);
}

void BuildMenuBar() {
  Menu& bar = Menus.MainMenu;
  bar.Orientation = 0;
  SetWindow(Text{}, ' ', kWindowColor, kLeaveArea, 0, 0, 0, bar.Win);
  SetMenuVars(bar, 6);
  AddAction(bar, " "_cp866 + Text::Repeat(1, 0x0E) + Text::Repeat(1, 0x0F) + " "_cp866,
            AboutCommand);
  AddSubmenu(bar, " Откуда "_cp866, App.WhereFromMenu.Win);
  AddSubmenu(bar, " Что "_cp866, App.WhatMenu.Win);
  AddAction(bar, " Куда "_cp866, ReportNameCommand);
  AddAction(bar, " Сделать "_cp866, RunCommand);
  AddExit(bar, " Выход "_cp866);
  PlaceMenu(bar, 1, 1);
  bar.EscCloses = 0;
  bar.ArrowsStay = 1;
}

void PaintBackground() {
  FillArea(1, 1, 80, 30, kLightShade, kDeskColor);
  // Character 0 keeps the shade and redraws it with the line: along the top of row 2, under
  // the menu bar, and along the bottom of row 29, above the status line.
  ScreenApi.Overline = true;
  FillArea(1, 2, 80, 2, 0, kDeskColor);
  ScreenApi.Overline = false;
  ScreenApi.Underline = true;
  FillArea(1, 29, 80, 29, 0, kDeskColor);
  ScreenApi.Underline = false;
  Center(Text{}, kFirstRow, kDeskColor, 1);
  Center(Text{}, kLastRow, kDeskColor, 1);
  Print(Banner(), kBannerColumn, kFirstRow, kWindowColor);
}

}  // namespace

void ResetApplication() {
  // The menus hold windows: built anew in place.
  std::destroy_at(&App);
  std::construct_at(&App);
}

ScanSettings SettingsForRun() {
  ScanSettings settings = App.Settings;
  settings.ClassFlags = static_cast<std::int32_t>(App.WhatMenu.CheckValue);
  return settings;
}

void StyleMainWindow() {
  SetWindow(FrameDouble, ' ', kWindowColor, kSaveCells, kEdgeShading, 0, kWindowColor,
            Windows.MainWindow);
  SetWindowTitle(Text{}, Text::Repeat(1, kMainWindowMark), 0, kAccentColor, Windows.MainWindow);
}

void StartUp() {
  App.Settings = ScanSettings{};
  PaintBackground();
  StyleMainWindow();
  StyleMainMenu();
  BuildWhereFromMenu();
  BuildWhatMenu();
  BuildMenuBar();
  RedrawStatusLine();
}

}  // namespace tolvern
