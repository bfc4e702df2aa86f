// The portable scan kernel: each byte looked up in the class table, the runs of a word written
// one at a time. The reference the vector kernels are held against.
#include <bit>
#include <cstring>

#include "engine/run_format.h"
#include "engine/scan_kernel.h"

namespace tolvern {

#define TOLVERN_KERNEL_TARGET
#define TOLVERN_KERNEL_INLINE TOLVERN_KERNEL_TARGET __attribute__((always_inline)) inline

namespace {

class WordClasses {
 public:
  explicit WordClasses(const ScanTables& tables) : flags_(tables.flags.data()) {}

  TOLVERN_KERNEL_INLINE std::uint64_t Members(const std::uint8_t* word) const {
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= std::uint64_t{flags_[word[i]] != 0} << i;
    return mask;
  }

 private:
  const std::uint8_t* flags_;
};

}  // namespace

#include "engine/scan_kernel.inc"

const ScanKernel& BytesKernel() {
  return kKernel;
}

}  // namespace tolvern
