// Which vector code the engine's scans run: the widest the processor has, found once, or a
// narrower one forced, so that tests and the fuzz target can hold every path against the
// portable one on any machine.
#pragma once

namespace tolvern {

enum class VectorPath {
  kWidest,  // the widest the processor has (the default)
  kSse2,    // x86-64: 16-byte range compares, runs written one at a time
  kBytes,   // portable: one table lookup per byte, runs written one at a time
  kAvx2,    // 32-byte table lookups, runs written one at a time
  kAvx512,  // 64-byte table lookups (VBMI), a word's runs written at once (VBMI2 compress)
};

// Whether this processor can run the path; kWidest and kBytes always.
bool VectorPathRuns(VectorPath path);
// The path later scans take. A path the processor cannot run gives the widest below it.
void UseVectorPath(VectorPath path);
// The path scans take now; never kWidest.
VectorPath ActiveVectorPath();
// The path that runs when `path` is asked for: kWidest gives the widest, a path the processor
// cannot run the widest below it.
VectorPath RunnablePath(VectorPath path);
// "avx512", "avx2", "sse2", "bytes" ("widest" for kWidest).
const char* VectorPathName(VectorPath path);

}  // namespace tolvern
