// For now both ends of a failure report on the host's standard error and end the program; the
// framed box on the screen replaces ShowErrorBox once the screen can carry it.
#include "support/error_box.h"

#include "base/cp866.h"
#include "platform/services.h"
#include "support/strings.h"

namespace {

constexpr std::uint8_t kErrorBoxExitCode = 20;

}  // namespace

void ShowErrorBox(ErrorClass error_class) {
  Text line = error_class == kErrorPlainMessage ? "Ошибка !"_cp866
                                                : "Ошибка "_cp866 + NumberText(error_class);
  const Text class_text = ErrorClassText(error_class);
  if (!class_text.empty()) line += ": "_cp866 + class_text;
  if (!ErrorRegistry.LastErrorMessage.empty()) line += " "_cp866 + ErrorRegistry.LastErrorMessage;
  platform::HostErrorLine(line);
  platform::TerminateProgram(kErrorBoxExitCode);
}

void FatalError(const Text& message) {
  platform::HostErrorLine("Ошибка !!! "_cp866 + message);
  platform::TerminateProgram(kErrorBoxExitCode);
}
