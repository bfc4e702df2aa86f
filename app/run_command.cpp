#include "app/run_command.h"

#include "app/application.h"
#include "app/dialogs.h"
#include "app/house_colors.h"
#include "base/cp866.h"
#include "engine/engine.h"
#include "screen/lines.h"
#include "screen/windows.h"
#include "support/strings.h"

using namespace base;

namespace tolvern {

using namespace vantrel;

namespace {

constexpr std::uint8_t kBarCells = 50;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kDarkShade = 0xB2;

// The progress window of one run. It stays at this place while open (the window stack refers
// to it), so the hooks reach it through the context pointer.
struct Progress {
  Window window;
  // The bar now on the screen, -1 before the first. The engine reports every thousand bytes;
  // the bar is redrawn only when it changes, so that a long run costs no drawing (at most 51
  // bars) and the screen is the same as if every report were drawn.
  int drawn = -1;
};

void OnFailure(void*, const Text& message) {
  ShowMessage(message);
}

void OnBegin(void* context) {
  Progress& p = *static_cast<Progress*>(context);
  InitWindow(p.window);
  const Text mark = Text{} + 0x08 + 0x09;
  SetWindowTitle(" Обработка "_cp866, mark, p.window.TitleJustify, p.window.TitleAttr, p.window);
  OpenWindowAt(14, 10, 66, 10, p.window);
}

void OnProgress(void* context, int filled) {
  Progress& p = *static_cast<Progress*>(context);
  if (filled == p.drawn || !p.window.IsOpen) return;
  p.drawn = filled;
  Center(ProgressBarText(filled), 1, kWindowColor, 1);
}

void OnEnd(void* context) {
  Progress& p = *static_cast<Progress*>(context);
  if (p.window.IsOpen) CloseWindow(p.window);
}

}  // namespace

Text ProgressBarText(int filled) {
  return StrJustify(RepeatChar(static_cast<std::uint8_t>(filled), kFullBlock), kJustifyLeft,
                    kBarCells, kDarkShade);
}

void RunCommand() {
  Progress progress;
  ExtractionHooks hooks;
  hooks.OnFailure = OnFailure;
  hooks.OnBegin = OnBegin;
  hooks.OnProgress = OnProgress;
  hooks.OnEnd = OnEnd;
  hooks.context = &progress;
  const ExtractionResult result = RunExtraction(SettingsForRun(), hooks);
  // A run that read or wrote less than all says so once its window has closed.
  if (result == ExtractionResult::kReportWriteFailed ||
      result == ExtractionResult::kSourceReadFailed)
    ShowMessage(ExtractionResultMessage(result));
}

}  // namespace tolvern
