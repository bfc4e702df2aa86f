// The scan kernel of every x86-64 processor: 16 bytes at a time against each range of members
// (byte by byte for a set of more than a dozen ranges), the runs of a word written one at a
// time.
#include "engine/scan_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <emmintrin.h>

#include <bit>
#include <cstring>

#include "engine/run_format.h"

namespace tolvern {

#define TOLVERN_KERNEL_TARGET
#define TOLVERN_KERNEL_INLINE TOLVERN_KERNEL_TARGET __attribute__((always_inline)) inline
#define TOLVERN_DECODE_SSE2 1

namespace {

// No set built from the class bits has more than five ranges.
constexpr int kMaxVectorRanges = 12;

class WordClasses {
 public:
  explicit WordClasses(const ScanTables& tables) : tables_(tables) {}

  // A byte x lies in [first, first + span] when (x - first) <= span unsigned; with 0x80 added
  // to both sides that is a signed compare, which SSE2 has.
  TOLVERN_KERNEL_INLINE std::uint64_t Members(const std::uint8_t* word) const {
    if (tables_.ranges > kMaxVectorRanges) {
      std::uint64_t mask = 0;
      for (int i = 0; i < 64; ++i) mask |= std::uint64_t{tables_.flags[word[i]] != 0} << i;
      return mask;
    }
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    __m128i x[4], out[4];
    for (int k = 0; k < 4; ++k) {
      x[k] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 16 * k)), bias);
      out[k] = _mm_set1_epi8(-1);
    }
    for (int r = 0; r < tables_.ranges; ++r) {
      const __m128i lo = _mm_set1_epi8(static_cast<char>(tables_.first[r]));
      const __m128i hi = _mm_set1_epi8(static_cast<char>(tables_.span[r] ^ 0x80));
      for (int k = 0; k < 4; ++k)
        out[k] = _mm_and_si128(out[k], _mm_cmpgt_epi8(_mm_sub_epi8(x[k], lo), hi));
    }
    std::uint64_t non = 0;
    for (int k = 0; k < 4; ++k)
      non |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(out[k]))} << (16 * k);
    return ~non;
  }

 private:
  const ScanTables& tables_;
};

}  // namespace

#include "engine/scan_kernel.inc"

const ScanKernel* Sse2Kernel() {
  return &kKernel;
}

}  // namespace tolvern

#else

namespace tolvern {

const ScanKernel* Sse2Kernel() {
  return nullptr;
}

}  // namespace tolvern

#endif
