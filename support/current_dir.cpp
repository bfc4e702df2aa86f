// Kept apart from the other text utilities: only what asks for the current directory needs
// the DOS services linked in.
#include "platform/services.h"
#include "support/strings.h"

using namespace base;

namespace vantrel {

Text CurrentDirText() {
  return AddBackslash(platform::GetCurrentDir(0));
}

}  // namespace vantrel
