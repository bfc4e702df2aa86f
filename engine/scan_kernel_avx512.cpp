// The scan kernel for processors with AVX-512 VBMI and VBMI2: a 64-byte word classified by
// two 128-entry byte lookups, and all the report's lines of a word's own runs written at once,
// without a branch per run: each byte widened to 16 bits, the lane of the outsider that ends a
// run holding CR LF, and the lanes to keep compressed together.
#include "engine/scan_kernel.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <bit>
#include <cstring>

#include "engine/run_format.h"

namespace tolvern {

#define TOLVERN_KERNEL_TARGET                                                   \
  __attribute__((                                                               \
      target("avx2,bmi,bmi2,popcnt,lzcnt,avx512f,avx512bw,avx512vl,avx512vbmi," \
             "avx512vbmi2")))
#define TOLVERN_KERNEL_INLINE TOLVERN_KERNEL_TARGET __attribute__((always_inline)) inline
#define TOLVERN_KERNEL_WRITES_WORDS 1
#define TOLVERN_DECODE_SSE2 1

namespace {

class WordClasses {
 public:
  TOLVERN_KERNEL_TARGET explicit WordClasses(const ScanTables& tables)
      : t0_(_mm512_load_si512(tables.flags.data())),
        t1_(_mm512_load_si512(tables.flags.data() + 64)),
        t2_(_mm512_load_si512(tables.flags.data() + 128)),
        t3_(_mm512_load_si512(tables.flags.data() + 192)) {}

  TOLVERN_KERNEL_INLINE std::uint64_t Members(const std::uint8_t* word) const {
    const __m512i x = _mm512_loadu_si512(word);
    const __m512i low = _mm512_permutex2var_epi8(t0_, x, t1_);
    const __m512i high = _mm512_permutex2var_epi8(t2_, x, t3_);
    return _mm512_movepi8_mask(_mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high));
  }

 private:
  __m512i t0_, t1_, t2_, t3_;  // the flags of bytes 0-63, 64-127, 128-191, 192-255
};

#ifdef TOLVERN_KERNEL_WRITES_WORDS
// Lane i of each half: the byte, or CR LF where a line ends; taken are the kept bytes' low
// halves and both halves of a line end.
TOLVERN_KERNEL_TARGET inline std::uint8_t* WriteWordRuns(std::uint8_t* out,
                                                         const std::uint8_t* word,
                                                         std::uint64_t keep,
                                                         std::uint64_t line_ends) {
  constexpr std::uint64_t kLow = 0x5555555555555555;
  constexpr std::uint64_t kHigh = 0xAAAAAAAAAAAAAAAA;
  const __m512i crlf = _mm512_set1_epi16(0x0A0D);
  const __m512i lo = _mm512_mask_blend_epi16(
      static_cast<__mmask32>(line_ends),
      _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(word))), crlf);
  const __m512i hi = _mm512_mask_blend_epi16(
      static_cast<__mmask32>(line_ends >> 32),
      _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(word + 32))), crlf);
  const std::uint64_t taken = keep | line_ends;
  const std::uint64_t take_lo = _pdep_u64(taken, kLow) | _pdep_u64(line_ends, kHigh);
  const std::uint64_t take_hi = _pdep_u64(taken >> 32, kLow) | _pdep_u64(line_ends >> 32, kHigh);
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(take_lo, lo));
  out += std::popcount(take_lo);
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(take_hi, hi));
  return out + std::popcount(take_hi);
}

// The same ending in LF: the lanes of the outsiders that end runs hold LF, and the bytes to
// keep and those LFs are compressed together.
TOLVERN_KERNEL_TARGET inline std::uint8_t* WriteWordLines(std::uint8_t* out,
                                                          const std::uint8_t* word,
                                                          std::uint64_t keep,
                                                          std::uint64_t line_ends) {
  const __m512i lines =
      _mm512_mask_blend_epi8(line_ends, _mm512_loadu_si512(word), _mm512_set1_epi8('\n'));
  const std::uint64_t taken = keep | line_ends;
  _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(taken, lines));
  return out + std::popcount(taken);
}
#endif

}  // namespace

#include "engine/scan_kernel.inc"

const ScanKernel* Avx512Kernel() {
  return &kKernel;
}

}  // namespace tolvern

#else

namespace tolvern {

const ScanKernel* Avx512Kernel() {
  return nullptr;
}

}  // namespace tolvern

#endif
