// The code page chooser on random runs and candidate sets: nothing crashes, the first pass that
// turns runs down never changes an answer, and every answer keeps to its rules (the best and
// the ties among the candidates, the ties reading as the same text, a confidence in 0..1, none
// for no text).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/code_page_guess.h"

namespace {

using tolvern::CyrillicCodePage;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "code_page_guess_fuzz: %s\n", what);
  std::abort();
}

bool SameText(const std::vector<std::uint8_t>& run, CyrillicCodePage a, CyrillicCodePage b) {
  for (const std::uint8_t byte : run)
    if (tolvern::CyrillicCodePoint(a, byte) != tolvern::CyrillicCodePoint(b, byte)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool extended = in.ConsumeBool();
  // Mostly the run's own candidates, as the engine gives them; now and then any set.
  const bool any_set = in.ConsumeIntegralInRange<int>(0, 7) == 0;
  const unsigned mask = in.ConsumeIntegral<std::uint8_t>();
  const std::vector<std::uint8_t> run = in.ConsumeRemainingBytes<std::uint8_t>();
  const unsigned candidates = any_set ? mask : tolvern::CandidateCodePages(run, extended);

  const tolvern::CodePageGuess guess = tolvern::GuessCodePage(run, candidates, extended);
  const tolvern::CodePageGuess scored =
      tolvern::GuessCodePage(run, tolvern::ScoreCodePages(run, candidates), extended);
  Check(guess.text == scored.text, "the first pass changed whether the run is text");
  if (!guess.text) {
    Check(guess.confidence == 0, "a confidence for no text");
    return 0;
  }
  Check(guess.best == scored.best && guess.also == scored.also &&
            guess.confidence == scored.confidence,
        "the first pass changed the answer");
  Check((candidates & tolvern::CodePageBit(guess.best)) != 0, "the best is no candidate");
  Check((guess.also & ~candidates) == 0, "a tie that is no candidate");
  Check((guess.also & tolvern::CodePageBit(guess.best)) == 0, "the best named as its own tie");
  Check(guess.confidence > 0 && guess.confidence <= 1, "a confidence outside 0..1");
  for (const CyrillicCodePage page : tolvern::kEveryCyrillicCodePage) {
    if (!(candidates & tolvern::CodePageBit(page)) || page == guess.best) continue;
    const bool tie = (guess.also & tolvern::CodePageBit(page)) != 0;
    Check(tie == SameText(run, page, guess.best), "a tie whose text differs, or one not named");
  }
  return 0;
}
