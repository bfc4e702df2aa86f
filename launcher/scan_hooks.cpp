/*
 * Adapts a ScanProgress to the engine's hooks: the object travels as the untyped context, and the
 * callbacks cast it back before calling it.
 */
#include "launcher/scan_hooks.h"

using namespace tolvern;

namespace launcher {

ExtractionHooks ProgressHooks(ScanProgress* progress) {
  ExtractionHooks hooks;
  if (progress == nullptr) return hooks;
  hooks.context = progress;
  hooks.OnBegin = [](void* c) { static_cast<ScanProgress*>(c)->Begin(); };
  hooks.OnProgress = [](void* c, int filled) { static_cast<ScanProgress*>(c)->Step(filled); };
  hooks.OnEnd = [](void* c) { static_cast<ScanProgress*>(c)->End(); };
  return hooks;
}

}  // namespace launcher
