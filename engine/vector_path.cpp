/*
 * Chooses which vector path the scans use, from what the processor offers and what was asked for.
 * UseVectorPath stores a request, and ActiveVectorPath reads it and has RunnablePath lower it to a
 * path that can run here. Builds for other processors or compilers fix the feature tests to false,
 * which leaves the byte path.
 */
#include "engine/vector_path.h"

#include <atomic>

namespace tolvern {

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// The processor's features, asked once; __builtin_cpu_supports also checks that the system
// saves the vector registers it names.
bool HasAvx2() {
  // All four features are needed together: a processor with AVX2 but without BMI2 is treated as
  // having no AVX2 path.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  return has;
}
bool HasAvx512() {
  // Requiring HasAvx2 as well keeps the paths a ladder, where a processor that runs one rung runs
  // those below it.
  static const bool has =
      HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("avx512vbmi2");
  return has;
}
constexpr bool kHasSse2 = true;
#else
bool HasAvx2() {
  return false;
}
bool HasAvx512() {
  return false;
}
constexpr bool kHasSse2 = false;
#endif

VectorPath Widest() {
  if (HasAvx512()) return VectorPath::kAvx512;
  if (HasAvx2()) return VectorPath::kAvx2;
  if (kHasSse2) return VectorPath::kSse2;
  return VectorPath::kBytes;
}

// What was asked; read by every run (and by worker threads), set by tests between runs.
std::atomic<VectorPath> asked{VectorPath::kWidest};

}  // namespace

bool VectorPathRuns(VectorPath path) {
  switch (path) {
    case VectorPath::kWidest:
    case VectorPath::kBytes:
      return true;
    case VectorPath::kSse2:
      return kHasSse2;
    case VectorPath::kAvx2:
      return HasAvx2();
    case VectorPath::kAvx512:
      return HasAvx512();
  }
  return false;
}

void UseVectorPath(VectorPath path) {
  // Relaxed order is enough because the value stands alone: no other data is published along with
  // it.
  asked.store(path, std::memory_order_relaxed);
}

VectorPath RunnablePath(VectorPath path) {
  static const VectorPath widest = Widest();
  if (path == VectorPath::kWidest) return widest;
  // Down the ladder to one this processor has.
  if (path == VectorPath::kAvx512 && !HasAvx512()) path = VectorPath::kAvx2;
  // The tests must go from widest to narrowest, since each may hand its result to the next:
  // kAvx512 on a processor with only SSE2 becomes kAvx2 above, then kSse2 here, and stays there.
  if (path == VectorPath::kAvx2 && !HasAvx2()) path = VectorPath::kSse2;
  if (path == VectorPath::kSse2 && !kHasSse2) path = VectorPath::kBytes;
  return path;
}

VectorPath ActiveVectorPath() {
  // The request is read anew at each call, so calls on either side of a UseVectorPath can differ.
  return RunnablePath(asked.load(std::memory_order_relaxed));
}

const char* VectorPathName(VectorPath path) {
  switch (path) {
    case VectorPath::kWidest:
      return "widest";
    case VectorPath::kSse2:
      return "sse2";
    case VectorPath::kBytes:
      return "bytes";
    case VectorPath::kAvx2:
      return "avx2";
    case VectorPath::kAvx512:
      return "avx512";
  }
  return "?";
}

}  // namespace tolvern
