#include "engine/code_page_guess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/cyrillic_model_table.inc"

namespace tolvern {
namespace {

namespace model = cyrillic_model;

constexpr int kPages = kCyrillicCodePageCount;

// A run character as the model sees it: a letter, case-folded, in 0-37 (small) or 38-75
// (capital), an ASCII character by its shape in 76-82, № as 83.
constexpr int kCapitals = model::kLetters;
constexpr int kFirstAsciiShape = 2 * model::kLetters;
constexpr int kNumero = kFirstAsciiShape + 7;
constexpr int kSymbols = kNumero + 1;
constexpr int kStartSymbol = kSymbols;  // the context at a run's start
constexpr std::uint8_t kNoSymbol = 0xFF;

// The model's letter of a code point, case-folded, or -1; `capital` tells the case.
constexpr int LetterOf(char32_t cp, bool& capital) {
  capital = cp >= 0x400 && cp < 0x430;
  if (cp >= 0x410 && cp < 0x430) return static_cast<int>(cp - 0x410);
  if (cp >= 0x430 && cp < 0x450) return static_cast<int>(cp - 0x430);
  constexpr char32_t kSmall[] = {U'ё', U'є', U'і', U'ї', U'ґ', U'ў'};
  constexpr char32_t kCapital[] = {U'Ё', U'Є', U'І', U'Ї', U'Ґ', U'Ў'};
  for (int i = 0; i < 6; ++i) {
    if (cp == kSmall[i]) return 32 + i;
    if (cp == kCapital[i]) {
      capital = true;
      return 32 + i;
    }
  }
  return -1;
}

// The shapes of make_model.py: 2 Latin capital, 3 Latin small, 4 digit, 5 space or tab,
// 6 stop, 7 bracket or quote, 8 other.
constexpr int AsciiShape(char32_t c) {
  if (c >= 'A' && c <= 'Z') return 2;
  if (c >= 'a' && c <= 'z') return 3;
  if (c >= '0' && c <= '9') return 4;
  if (c == ' ' || c == '\t') return 5;
  for (const char s : std::string_view(".,:;!?"))
    if (c == static_cast<char32_t>(s)) return 6;
  for (const char s : std::string_view("\"'()[]{}<>"))
    if (c == static_cast<char32_t>(s)) return 7;
  return 8;
}

constexpr bool IsAsciiRunChar(char32_t c) {
  return c == '\t' || (c >= 0x20 && c < 0x7F);
}

constexpr std::uint8_t SymbolOf(char32_t cp) {
  if (IsAsciiRunChar(cp)) return static_cast<std::uint8_t>(kFirstAsciiShape + AsciiShape(cp) - 2);
  if (cp == U'№') return kNumero;
  bool capital = false;
  const int letter = LetterOf(cp, capital);
  if (letter < 0) return kNoSymbol;
  return static_cast<std::uint8_t>(capital ? kCapitals + letter : letter);
}

constexpr int ShapeOfSymbol(int symbol) {
  if (symbol == kStartSymbol) return model::kShapeStart;
  if (symbol < kCapitals) return 1;
  if (symbol < kFirstAsciiShape) return 0;
  return symbol == kNumero ? 9 : symbol - kFirstAsciiShape + 2;
}

// The letter context a symbol leaves for the next one.
constexpr int LetterContextOf(int symbol) {
  if (symbol == kStartSymbol) return model::kStart;
  if (symbol < kFirstAsciiShape) return symbol % model::kLetters;
  return model::kGap;
}

using ByteSymbols = std::array<std::array<std::uint8_t, 256>, kPages>;

constexpr ByteSymbols MakeByteSymbols() {
  ByteSymbols symbols{};
  for (int p = 0; p < kPages; ++p)
    for (unsigned b = 0; b < 256; ++b)
      symbols[p][b] = SymbolOf(
          CyrillicCodePoint(static_cast<CyrillicCodePage>(p), static_cast<std::uint8_t>(b)));
  return symbols;
}
constexpr ByteSymbols kByteSymbols = MakeByteSymbols();

// For each byte, the code pages under which it is a run character: of the basic classes, and
// of the extended letters.
struct PagesOfByte {
  std::array<std::uint8_t, 256> basic{};
  std::array<std::uint8_t, 256> extended{};
};

constexpr PagesOfByte MakePagesOfByte() {
  PagesOfByte pages;
  for (int p = 0; p < kPages; ++p) {
    for (unsigned b = 0; b < 256; ++b) {
      const char32_t cp =
          CyrillicCodePoint(static_cast<CyrillicCodePage>(p), static_cast<std::uint8_t>(b));
      const auto bit = static_cast<std::uint8_t>(1u << p);
      if (IsAsciiRunChar(cp) || IsBasicCyrillicLetter(cp)) pages.basic[b] |= bit;
      if (IsExtendedCyrillicChar(cp)) pages.extended[b] |= bit;
    }
  }
  return pages;
}
constexpr PagesOfByte kPagesOfByte = MakePagesOfByte();

// The cost of a symbol after another, the Russian one in the low 16 bits and the Ukrainian one
// in the high: the shape pair's, and the letter pair's (after a letter, also for no letter
// after it). A pair of ASCII characters costs the same in every reading and is left out, here
// and in the background, which so weigh only what the readings differ in; so is an ASCII
// character's own cost within its shape, kAsciiByteCost, counted once next to a high byte.
using PairCosts = std::array<std::array<std::uint32_t, kSymbols>, kSymbols + 1>;

constexpr bool IsAsciiSymbol(int symbol) {
  return symbol >= kFirstAsciiShape && symbol < kNumero;
}

constexpr PairCosts MakePairCosts() {
  PairCosts costs{};
  for (int prev = 0; prev <= kSymbols; ++prev) {
    for (int symbol = 0; symbol < kSymbols; ++symbol) {
      if (IsAsciiSymbol(symbol) && (IsAsciiSymbol(prev) || prev == kStartSymbol)) continue;
      const int context = LetterContextOf(prev);
      std::uint32_t packed = 0;
      for (int language = 0; language < model::kLanguages; ++language) {
        std::uint32_t cost =
            model::kShapeCost[language][ShapeOfSymbol(prev)][ShapeOfSymbol(symbol)];
        if (symbol < kFirstAsciiShape)
          cost += model::kLetterCost[language][context][symbol % model::kLetters];
        else if (context < model::kGap)
          cost += model::kLetterCost[language][context][model::kEnd];
        packed |= cost << (16 * language);
      }
      costs[prev][symbol] = packed;
    }
  }
  return costs;
}
constexpr PairCosts kPairCosts = MakePairCosts();

constexpr std::uint32_t MostPairCost() {
  std::uint32_t most = 0;
  for (const auto& row : kPairCosts)
    for (const std::uint32_t packed : row) most = std::max({most, packed & 0xFFFF, packed >> 16});
  return most;
}
// The packed sums are split into two before either half can reach the other.
constexpr std::size_t kPackedBlock = 32;
static_assert(MostPairCost() * kPackedBlock < 0x10000, "a block's sum overflows its half");

constexpr std::array<std::uint16_t, 256> MakeAsciiByteCost() {
  std::array<std::uint16_t, 256> costs{};
  costs['\t'] = model::kAsciiCost[0];
  for (unsigned b = 0x20; b < 0x7F; ++b) costs[b] = model::kAsciiCost[b - 0x20 + 1];
  return costs;
}
constexpr std::array<std::uint16_t, 256> kAsciiByteCost = MakeAsciiByteCost();

// The background's classes of the byte before: the ASCII shapes, then one for each eight high
// bytes.
constexpr std::array<std::uint8_t, 256> MakeByteClass() {
  std::array<std::uint8_t, 256> classes{};
  for (unsigned b = 0; b < 256; ++b)
    classes[b] = static_cast<std::uint8_t>(b >= 0x80 ? 9 + ((b - 0x80) >> 3) : AsciiShape(b));
  return classes;
}
constexpr std::array<std::uint8_t, 256> kByteClass = MakeByteClass();

// A byte after a class, when it is neither the byte before nor one above it: that step's cost
// and the pair's, in 1/kCostScale bit. A row for the start, where there is no step.
using ByteCosts = std::array<std::array<std::uint16_t, 256>, model::kByteClasses + 1>;

constexpr ByteCosts MakeChangeCosts() {
  ByteCosts costs{};
  for (int prev = 0; prev <= model::kByteClasses; ++prev)
    for (unsigned b = 0; b < 256; ++b)
      costs[prev][b] = static_cast<std::uint16_t>(
          model::kByteAfterClass[prev][b] * (model::kCostScale / model::kByteCostScale) +
          (prev < model::kByteClasses ? model::kStepCost[prev][2] : 0));
  return costs;
}
constexpr ByteCosts kChangeCosts = MakeChangeCosts();

constexpr std::array<std::array<std::uint16_t, 3>, model::kByteClasses + 1> MakeStepCosts() {
  std::array<std::array<std::uint16_t, 3>, model::kByteClasses + 1> costs{};
  for (int prev = 0; prev < model::kByteClasses; ++prev)
    for (int step = 0; step < 3; ++step) costs[prev][step] = model::kStepCost[prev][step];
  return costs;
}
constexpr auto kStepCosts = MakeStepCosts();

// The background's cost of a byte after another (kStartByte: none), in 1/kCostScale bit: 0 for
// a pair of ASCII bytes, which neither model counts.
constexpr unsigned kStartByte = 256;

constexpr unsigned BackgroundCost(unsigned prev, unsigned b) {
  const unsigned prev_class = prev == kStartByte ? model::kByteClassStart : kByteClass[prev];
  if (b < 0x80 && (prev == kStartByte || prev < 0x80)) return 0;
  if (b == prev) return kStepCosts[prev_class][0];
  if (b == prev + 1) return kStepCosts[prev_class][1];
  return kChangeCosts[prev_class][b];
}

// What a byte after another can add at most to any reading's lead over the background: the
// background's cost less the cheapest of the readings' (any code page, either language), in
// 1/kCostScale bit. Summed over a run it bounds every reading's lead, so most binary runs are
// turned down on it in one pass of one lookup a byte.
using LeadBoundRow = std::array<std::int16_t, 256>;
using LeadBounds = std::array<LeadBoundRow, kStartByte + 1>;

constexpr LeadBoundRow MakeLeadBoundRow(unsigned prev) {
  LeadBoundRow row{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint32_t cheapest = 0xFFFFFFFF;
    for (unsigned page = 0; page < kPages; ++page) {
      const unsigned symbol = kByteSymbols[page][b];
      const unsigned prev_symbol = prev == kStartByte ? kStartSymbol : kByteSymbols[page][prev];
      if (symbol == kNoSymbol || prev_symbol == kNoSymbol) continue;
      const std::uint32_t packed = kPairCosts[prev_symbol][symbol];
      const std::uint32_t low = packed & 0xFFFF;
      const std::uint32_t high = packed >> 16;
      const std::uint32_t cost = low < high ? low : high;
      if (cost < cheapest) cheapest = cost;
    }
    if (cheapest == 0xFFFFFFFF) continue;  // no reading has the pair
    if (prev != kStartByte && prev >= 0x80) cheapest += kAsciiByteCost[b];
    row[b] = static_cast<std::int16_t>(static_cast<int>(BackgroundCost(prev, b)) -
                                       static_cast<int>(cheapest));
  }
  return row;
}

// The table is made a few rows at a time, each part a constant of its own within the compilers'
// budget for one, and the parts joined.
constexpr unsigned kLeadBoundPartRows = 8;
using LeadBoundPart = std::array<LeadBoundRow, kLeadBoundPartRows>;

constexpr LeadBoundPart MakeLeadBoundPart(unsigned first) {
  LeadBoundPart part{};
  for (unsigned k = 0; k < kLeadBoundPartRows && first + k <= kStartByte; ++k)
    part[k] = MakeLeadBoundRow(first + k);
  return part;
}
template <unsigned kPart>
constexpr LeadBoundPart kLeadBoundPart = MakeLeadBoundPart(kPart* kLeadBoundPartRows);

template <std::size_t... kParts>
constexpr LeadBounds JoinLeadBounds(std::index_sequence<kParts...>) {
  LeadBounds bounds{};
  const auto join = [&bounds](unsigned first, const LeadBoundPart& part) {
    for (unsigned k = 0; k < kLeadBoundPartRows && first + k <= kStartByte; ++k)
      bounds[first + k] = part[k];
  };
  (join(kParts * kLeadBoundPartRows, kLeadBoundPart<kParts>), ...);
  return bounds;
}
constexpr LeadBounds kLeadBounds = JoinLeadBounds(
    std::make_index_sequence<(kStartByte + kLeadBoundPartRows) / kLeadBoundPartRows>());

// The most any reading of the run's first `count` bytes can beat the background by.
std::int64_t LeadBound(const std::uint8_t* bytes, std::size_t count) {
  std::int64_t bound = kLeadBounds[kStartByte][bytes[0]];
  for (std::size_t i = 1; i < count; ++i) bound += kLeadBounds[bytes[i - 1]][bytes[i]];
  return bound;
}

// kDiffer[p][q]: the bytes 0x80-0xFF that two code pages read as different characters.
using ByteSet = std::array<std::uint64_t, 2>;
using DifferSets = std::array<std::array<ByteSet, kPages>, kPages>;

constexpr DifferSets MakeDifferSets() {
  DifferSets sets{};
  for (unsigned p = 0; p < kPages; ++p)
    for (unsigned q = 0; q < kPages; ++q)
      for (unsigned i = 0; i < 128; ++i)
        if (kCyrillicHighHalves[p][i] != kCyrillicHighHalves[q][i])
          sets[p][q][i >> 6] |= std::uint64_t{1} << (i & 63);
  return sets;
}
constexpr DifferSets kDiffer = MakeDifferSets();

// The bytes 0x80-0xFF that occur in the run.
ByteSet HighBytesOf(std::span<const std::uint8_t> run) {
  ByteSet set{};
  for (const std::uint8_t b : run)
    set[(b >> 6) & 1] |= static_cast<std::uint64_t>(b >> 7) << (b & 63);
  return set;
}

bool SameReading(const ByteSet& present, unsigned p, unsigned q) {
  return ((present[0] & kDiffer[p][q][0]) | (present[1] & kDiffer[p][q][1])) == 0;
}

// The reading's cost under each language, in 1/kCostScale bit.
std::array<std::uint64_t, model::kLanguages> ReadingCost(const std::uint8_t* bytes,
                                                         std::size_t count, unsigned page) {
  const std::array<std::uint8_t, 256>& symbols = kByteSymbols[page];
  std::array<std::uint64_t, model::kLanguages> total{};
  unsigned prev = kStartSymbol;
  std::size_t i = 0;
  while (i < count) {
    const std::size_t end = std::min(count, i + kPackedBlock);
    std::uint32_t packed = 0;
    for (; i < end; ++i) {
      const unsigned symbol = symbols[bytes[i]];
      packed += kPairCosts[prev][symbol];
      prev = symbol;
    }
    total[0] += packed & 0xFFFF;
    total[1] += packed >> 16;
  }
  return total;
}

// The bytes' cost under the background, and the ASCII characters' own cost under the text
// models, in 1/kCostScale bit.
struct CommonCosts {
  std::uint64_t background = 0;
  std::uint64_t ascii = 0;
};

CommonCosts CommonCostsOf(const std::uint8_t* bytes, std::size_t count) {
  CommonCosts costs;
  unsigned prev_class = model::kByteClassStart;
  int prev = -1;
  unsigned prev_high = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    const unsigned cls = kByteClass[b];
    const unsigned high = b >> 7;
    const unsigned change = kChangeCosts[prev_class][b];
    const unsigned step = b == prev + 1 ? kStepCosts[prev_class][1] : change;
    const unsigned cost = b == prev ? kStepCosts[prev_class][0] : step;
    costs.background += cost * (high | prev_high);
    costs.ascii += kAsciiByteCost[b] * prev_high;
    prev_class = cls;
    prev = b;
    prev_high = high;
  }
  return costs;
}

// Whether the run is laid out as a table: for some period of 1 to 4 bytes, two thirds of the
// bytes (of those with a high byte at or a period before them, at least 6) are the byte a
// period before, or one above or below it, as in "АБВГДЕЖЗ" or "/Шар/Шаз/Шаэ"; or all of at
// least 4, as in "ОПРСТ". The same for each high byte against the high byte before it, as in a
// case table's "ббвгдежзи  о рстуфх". Text seldom reaches half.
bool LooksLikeTable(const std::uint8_t* bytes, std::size_t count) {
  // Period 0: the high byte before, whatever lies between.
  std::array<std::size_t, 5> pairs{}, close{};
  int last_high = -1;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] >> 7) {
      if (last_high >= 0) {
        ++pairs[0];
        close[0] += static_cast<std::uint8_t>(bytes[i] - last_high + 1) <= 2;
      }
      last_high = bytes[i];
    }
    for (std::size_t period = 1; period <= 4 && period <= i; ++period) {
      const std::uint8_t b = bytes[i];
      const std::uint8_t before = bytes[i - period];
      const unsigned high = (b | before) >> 7;
      pairs[period] += high;
      close[period] += high & (static_cast<std::uint8_t>(b - before + 1) <= 2);
    }
  }
  for (std::size_t period = 0; period <= 4; ++period)
    if ((pairs[period] >= 6 && 3 * close[period] >= 2 * pairs[period]) ||
        (pairs[period] >= (period >= 2 ? 3u : 4u) && close[period] == pairs[period]))
      return true;
  return false;
}

// Whether a few pairs of bytes make the run, as in "К К К К": of the pairs with a byte above
// 0x7F, at least 4 and at most a third as many different ones as there are, or 2, and never
// more than 6 (a word said again and again, "КОМАНДИ; ... КОМАНДИ", has more). Pairs of ASCII
// bytes are left out: text is often set off by a row of spaces or dashes.
bool RepeatsFewPairs(const std::uint8_t* bytes, std::size_t count) {
  std::size_t pairs = 0;
  for (std::size_t i = 1; i < count; ++i) pairs += (bytes[i - 1] | bytes[i]) >> 7;
  if (pairs < 4) return false;
  const std::size_t limit = std::min<std::size_t>(6, std::max<std::size_t>(2, pairs / 3));
  std::array<std::uint16_t, 6> seen{};
  std::size_t distinct = 0;
  for (std::size_t i = 1; i < count; ++i) {
    if (((bytes[i - 1] | bytes[i]) >> 7) == 0) continue;
    const auto pair = static_cast<std::uint16_t>(bytes[i - 1] << 8 | bytes[i]);
    if (std::find(seen.begin(), seen.begin() + distinct, pair) != seen.begin() + distinct) continue;
    if (distinct == limit) return false;
    seen[distinct++] = pair;
  }
  return true;
}

// Set on the high-bit runs of /usr/bin by bench/auto_eval.sh --tune, which prints these rows:
// the margins, in bits, for the lengths of kMarginLengths.
constexpr std::array<float, kMarginLengths.size()> kBasicMargins = {3.64f,  -0.42f, -0.42f, -5.79f,
                                                                    -7.45f, -7.48f, -6.14f};
constexpr std::array<float, kMarginLengths.size()> kExtendedMargins = {
    3.71f, -0.42f, -0.42f, -6.29f, -7.51f, -4.82f, 5.30f};

constexpr float MarginBits(std::size_t length,
                           const std::array<float, kMarginLengths.size()>& margins) {
  if (length <= kMarginLengths.front()) return margins.front();
  for (std::size_t k = 1; k < kMarginLengths.size(); ++k) {
    if (length > kMarginLengths[k]) continue;
    const float along = static_cast<float>(length - kMarginLengths[k - 1]) /
                        static_cast<float>(kMarginLengths[k] - kMarginLengths[k - 1]);
    return margins[k - 1] + along * (margins[k] - margins[k - 1]);
  }
  return margins.back();
}

// The margins of each length up to the last step's, in 1/kCostScale bit, rounded down, for the
// first test.
using MarginCosts = std::array<int, kMarginLengths.back() + 1>;

constexpr MarginCosts MakeMarginCosts(const std::array<float, kMarginLengths.size()>& margins) {
  MarginCosts costs{};
  for (std::size_t length = 0; length < costs.size(); ++length) {
    const float cost = MarginBits(length, margins) * model::kCostScale;
    const int whole = static_cast<int>(cost);
    costs[length] = whole > cost ? whole - 1 : whole;
  }
  return costs;
}
constexpr MarginCosts kBasicMarginCosts = MakeMarginCosts(kBasicMargins);
constexpr MarginCosts kExtendedMarginCosts = MakeMarginCosts(kExtendedMargins);

// The scores of the readings and the background alone.
CodePageScores ScoreReadings(std::span<const std::uint8_t> run, unsigned candidates) {
  CodePageScores scores;
  // A code page under which some byte is no run character at all has no reading to score.
  scores.candidates = candidates & CandidateCodePages(run, true);
  scores.scored = std::min(run.size(), kScoredBytes);
  const CommonCosts common = CommonCostsOf(run.data(), scores.scored);
  constexpr float kBit = model::kCostScale;
  scores.background_bits = static_cast<float>(common.background) / kBit;
  for (unsigned page = 0; page < kPages; ++page) {
    if (!(scores.candidates >> page & 1)) continue;
    const auto cost = ReadingCost(run.data(), scores.scored, page);
    const std::uint64_t likelier = std::min(cost[0], cost[1]);
    scores.text_bits[page] = static_cast<float>(likelier + common.ascii) / kBit;
  }
  return scores;
}

// The rest: the run's high bytes, its repeats, its table.
void ScoreLayout(std::span<const std::uint8_t> run, CodePageScores& scores) {
  scores.repeats = RepeatsFewPairs(run.data(), scores.scored);
  for (std::size_t i = 0; i < scores.scored; ++i) scores.high_bytes += run[i] >> 7;
  scores.table = LooksLikeTable(run.data(), scores.scored);
}

// The best reading's lead over the background, less the margin: text needs at least 0.
float LeadOverMargin(const CodePageScores& scores, unsigned& best, bool extended) {
  best = 0;
  for (unsigned page = kPages; page-- > 0;)
    if ((scores.candidates >> page & 1) &&
        (!(scores.candidates >> best & 1) || scores.text_bits[page] <= scores.text_bits[best]))
      best = page;
  return scores.background_bits - scores.text_bits[best] - TextMarginBits(scores.scored, extended);
}

}  // namespace

unsigned CandidateCodePages(std::span<const std::uint8_t> run, bool extended) {
  unsigned pages = kAllCyrillicCodePages;
  const std::uint8_t extended_mask = extended ? 0xFF : 0;
  for (const std::uint8_t b : run)
    pages &= kPagesOfByte.basic[b] | (kPagesOfByte.extended[b] & extended_mask);
  return pages;
}

float TextMarginBits(std::size_t length, bool extended) {
  return MarginBits(length, extended ? kExtendedMargins : kBasicMargins);
}

CodePageScores ScoreCodePages(std::span<const std::uint8_t> run, unsigned candidates) {
  CodePageScores scores = ScoreReadings(run, candidates);
  ScoreLayout(run, scores);
  return scores;
}

CodePageGuess GuessCodePage(std::span<const std::uint8_t> run, unsigned candidates, bool extended) {
  if ((candidates & kAllCyrillicCodePages) == 0 || run.empty()) return {};
  const std::size_t scored = std::min(run.size(), kScoredBytes);
  const MarginCosts& margins = extended ? kExtendedMarginCosts : kBasicMarginCosts;
  if (LeadBound(run.data(), scored) < margins[std::min(scored, margins.size() - 1)]) return {};
  CodePageScores scores = ScoreReadings(run, candidates);
  unsigned best = 0;
  if (scores.candidates == 0 || LeadOverMargin(scores, best, extended) < 0) return {};
  ScoreLayout(run, scores);
  return GuessCodePage(run, scores, extended);
}

CodePageGuess GuessCodePage(std::span<const std::uint8_t> run, const CodePageScores& scores,
                            bool extended) {
  CodePageGuess guess;
  if (scores.candidates == 0 || run.empty()) return guess;
  unsigned best = 0;
  const float margin = LeadOverMargin(scores, best, extended);
  guess.best = static_cast<CyrillicCodePage>(best);
  guess.text = !scores.repeats && !scores.table && margin >= 0;
  if (!guess.text) return guess;

  // Each other text the run reads as counts once against the best, however many code pages
  // give it.
  const ByteSet present = HighBytesOf(run);
  unsigned covered = 0;
  float others = 0;
  for (unsigned page = 0; page < kPages; ++page) {
    if (!(scores.candidates >> page & 1) || (covered >> page & 1)) continue;
    for (unsigned same = page; same < kPages; ++same)
      if ((scores.candidates >> same & 1) && SameReading(present, page, same))
        covered |= 1u << same;
    if (SameReading(present, page, best)) continue;
    const float behind = scores.text_bits[page] - scores.text_bits[best];
    others += std::exp2(-behind / model::kTemperature);
  }
  for (unsigned page = 0; page < kPages; ++page)
    if (page != best && (scores.candidates >> page & 1) && SameReading(present, page, best))
      guess.also |= static_cast<std::uint8_t>(1u << page);

  guess.confidence = 1 / (1 + others) / (1 + std::exp2(-margin));
  return guess;
}

}  // namespace tolvern
