#include "launcher/scan_hooks.h"

#include "base/cp866.h"

namespace launcher {

ExtractionHooks WatchHooks(RunWatch& watch) {
  ExtractionHooks hooks;
  hooks.context = &watch;
  hooks.OnFailure = [](void* c, const Text& message) {
    static_cast<RunWatch*>(c)->failure = cp866::ToUtf8(message);
  };
  if (watch.progress != nullptr) {
    hooks.OnBegin = [](void* c) { static_cast<RunWatch*>(c)->progress->Begin(); };
    hooks.OnProgress = [](void* c, int filled) {
      static_cast<RunWatch*>(c)->progress->Step(filled);
    };
    hooks.OnEnd = [](void* c) { static_cast<RunWatch*>(c)->progress->End(); };
  }
  return hooks;
}

}  // namespace launcher
