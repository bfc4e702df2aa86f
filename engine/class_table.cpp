#include "engine/class_table.h"

#include "engine/engine.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define TOLVERN_X86_VECTORS 1
#include <immintrin.h>
#endif

ClassTable BuildClassTable(std::int32_t flags) {
  ClassTable table;
  if (flags & kClassLatin) {
    table.Add(0x41, 0x5A);
    table.Add(0x61, 0x7A);
  }
  if (flags & kClassCyrillic) {
    table.Add(0x80, 0xAF);
    table.Add(0xE0, 0xEF);
  }
  if (flags & kClassSpace) table.Add(0x20, 0x20);
  if (flags & kClassDigits) table.Add(0x30, 0x39);
  if (flags & kClassPunctuation) {
    table.Add(0x21, 0x2E);
    table.Add(0x3A, 0x40);
    table.Add(0x5B, 0x5F);
    table.Add(0x7B, 0x7E);
  }
  return table;
}

namespace {

// More ranges than this are classified byte by byte (no set built from the class bits has
// more than ten).
constexpr int kMaxVectorRanges = 12;

#ifdef TOLVERN_X86_VECTORS

// A byte x lies in [first, first + span] when (x - first) <= span unsigned; with 0x80 added
// to both sides that is a signed compare, which SSE2 has. The result is the non-member mask.
inline std::uint64_t ClassifyWordSse2(const std::uint8_t* bytes, const std::uint8_t* first,
                                      const std::uint8_t* span, int ranges) {
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
  __m128i x[4], out[4];
  for (int k = 0; k < 4; ++k) {
    x[k] = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k)), bias);
    out[k] = _mm_set1_epi8(-1);
  }
  for (int r = 0; r < ranges; ++r) {
    const __m128i lo = _mm_set1_epi8(static_cast<char>(first[r]));
    const __m128i hi = _mm_set1_epi8(static_cast<char>(span[r] ^ 0x80));
    for (int k = 0; k < 4; ++k)
      out[k] = _mm_and_si128(out[k], _mm_cmpgt_epi8(_mm_sub_epi8(x[k], lo), hi));
  }
  std::uint64_t non = 0;
  for (int k = 0; k < 4; ++k)
    non |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(out[k]))} << (16 * k);
  return ~non;
}

__attribute__((target("avx2"))) inline std::uint64_t ClassifyWordAvx2(const std::uint8_t* bytes,
                                                                      const std::uint8_t* first,
                                                                      const std::uint8_t* span,
                                                                      int ranges) {
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  __m256i x0 = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes)), bias);
  __m256i x1 =
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32)), bias);
  __m256i out0 = _mm256_set1_epi8(-1), out1 = out0;
  for (int r = 0; r < ranges; ++r) {
    const __m256i lo = _mm256_set1_epi8(static_cast<char>(first[r]));
    const __m256i hi = _mm256_set1_epi8(static_cast<char>(span[r] ^ 0x80));
    out0 = _mm256_and_si256(out0, _mm256_cmpgt_epi8(_mm256_sub_epi8(x0, lo), hi));
    out1 = _mm256_and_si256(out1, _mm256_cmpgt_epi8(_mm256_sub_epi8(x1, lo), hi));
  }
  const std::uint64_t non =
      std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(out0))} |
      (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(out1))} << 32);
  return ~non;
}

void ClassifyWordsSse2(const std::uint8_t* bytes, std::size_t words, std::uint64_t* masks,
                       const std::uint8_t* first, const std::uint8_t* span, int ranges) {
  for (std::size_t k = 0; k < words; ++k)
    masks[k] = ClassifyWordSse2(bytes + 64 * k, first, span, ranges);
}

__attribute__((target("avx2"))) void ClassifyWordsAvx2(const std::uint8_t* bytes, std::size_t words,
                                                       std::uint64_t* masks,
                                                       const std::uint8_t* first,
                                                       const std::uint8_t* span, int ranges) {
  for (std::size_t k = 0; k < words; ++k)
    masks[k] = ClassifyWordAvx2(bytes + 64 * k, first, span, ranges);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

#endif

ByteClassifier::Path path_in_use = ByteClassifier::Path::kWidest;

}  // namespace

void ByteClassifier::UsePath(Path path) {
  path_in_use = path;
}

ByteClassifier::ByteClassifier(const ClassTable& table) : table_(table) {
  unsigned b = 0;
  while (b < 256) {
    if (!table.Contains(static_cast<std::uint8_t>(b))) {
      ++b;
      continue;
    }
    const unsigned start = b;
    while (b < 256 && table.Contains(static_cast<std::uint8_t>(b))) ++b;
    first_[range_count_] = static_cast<std::uint8_t>(start);
    span_[range_count_] = static_cast<std::uint8_t>(b - 1 - start);
    ++range_count_;
  }
}

void ByteClassifier::ClassifyWords(const std::uint8_t* bytes, std::size_t words,
                                   std::uint64_t* masks) const {
#ifdef TOLVERN_X86_VECTORS
  if (range_count_ <= kMaxVectorRanges && path_in_use != Path::kBytes) {
    if (path_in_use == Path::kWidest && HasAvx2())
      ClassifyWordsAvx2(bytes, words, masks, first_.data(), span_.data(), range_count_);
    else
      ClassifyWordsSse2(bytes, words, masks, first_.data(), span_.data(), range_count_);
    return;
  }
#endif
  for (std::size_t k = 0; k < words; ++k) {
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= std::uint64_t{table_.Contains(bytes[64 * k + i])} << i;
    masks[k] = mask;
  }
}

void ByteClassifier::Classify(const std::uint8_t* bytes, std::size_t count,
                              std::uint64_t* masks) const {
  const std::size_t words = count / 64;
  ClassifyWords(bytes, words, masks);
  const std::size_t rest = count - 64 * words;
  if (rest == 0) return;
  std::uint8_t tail[64] = {};
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[64 * words + i];
  ClassifyWords(tail, 1, masks + words);
  masks[words] &= (std::uint64_t{1} << rest) - 1;
}
