// The scan kernel for processors with AVX2: 32 bytes classified at a time by a table lookup on
// each nibble, the runs of a word written one at a time.
#include "engine/scan_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <bit>
#include <cstring>

#include "engine/run_format.h"

namespace tolvern {

#define TOLVERN_KERNEL_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt")))
#define TOLVERN_KERNEL_INLINE TOLVERN_KERNEL_TARGET __attribute__((always_inline)) inline
#define TOLVERN_DECODE_SSE2 1

namespace {

// A byte's row of the table comes from its low nibble (nibble_low for bytes below 0x80, where
// the lookup of the flipped byte gives 0, nibble_high above); its high nibble picks the bit.
class WordClasses {
 public:
  TOLVERN_KERNEL_TARGET explicit WordClasses(const ScanTables& tables)
      : low_(_mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(tables.nibble_low.data())))),
        high_(_mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(tables.nibble_high.data())))),
        bits_(_mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                               8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128)),
        seven_(_mm256_set1_epi8(7)),
        flip_(_mm256_set1_epi8(static_cast<char>(0x80))) {}

  TOLVERN_KERNEL_INLINE std::uint64_t Members(const std::uint8_t* word) const {
    return Half(word) | (std::uint64_t{Half(word + 32)} << 32);
  }

 private:
  TOLVERN_KERNEL_TARGET std::uint32_t Half(const std::uint8_t* bytes) const {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i row = _mm256_or_si256(_mm256_shuffle_epi8(low_, x),
                                        _mm256_shuffle_epi8(high_, _mm256_xor_si256(x, flip_)));
    const __m256i bit =
        _mm256_shuffle_epi8(bits_, _mm256_and_si256(_mm256_srli_epi16(x, 4), seven_));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(row, bit), bit)));
  }

  __m256i low_, high_, bits_, seven_, flip_;
};

}  // namespace

#include "engine/scan_kernel.inc"

const ScanKernel* Avx2Kernel() {
  return &kKernel;
}

}  // namespace tolvern

#else

namespace tolvern {

const ScanKernel* Avx2Kernel() {
  return nullptr;
}

}  // namespace tolvern

#endif
