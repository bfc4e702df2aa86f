/*
 * Chooses the table of scan functions for a vector path, once RunnablePath has settled which one
 * applies.
 */
#include "engine/scan_kernel.h"

namespace tolvern {

const ScanKernel& KernelFor(VectorPath path) {
  const ScanKernel* kernel = nullptr;
  switch (RunnablePath(path)) {
    case VectorPath::kAvx512:
      kernel = Avx512Kernel();
      break;
    case VectorPath::kAvx2:
      kernel = Avx2Kernel();
      break;
    case VectorPath::kSse2:
      kernel = Sse2Kernel();
      break;
    case VectorPath::kWidest:
    case VectorPath::kBytes:
      break;
  }
  // A kernel the build lacks comes back null; the byte kernel, returned by reference, stands in
  // for it.
  return kernel != nullptr ? *kernel : BytesKernel();
}

}  // namespace tolvern
