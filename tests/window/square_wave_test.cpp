/*
 * Checks the samples SquareWave makes for a timer divisor: their level, the length of each half
 * period, and the frequency FindBursts measures over the whole run. A wave keeps its phase between
 * calls, so the tests also compare runs cut into different buffers and runs before and after
 * silence.
 */
#include "platform/window/square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/speaker.h"
#include "tests/window/wave_analysis.h"

namespace {

using platform::DivisorOfTone;
using platform::kPitClockHz;
using platform::SquareWave;

// Each call moves the wave on by count samples, so two calls in a row give successive stretches,
// not the same one twice.
std::vector<std::int16_t> Samples(SquareWave& wave, std::size_t count) {
  std::vector<std::int16_t> out(count);
  wave.Fill(out.data(), out.size());
  return out;
}

TEST(WindowSquareWave, SoundsTheTimersFrequencyWithEvenHalves) {
  struct Case {
    std::uint16_t hz;
    int rate;
  } cases[] = {{500, 44100}, {440, 48000},  {1000, 22050},
               {19, 44100},  {3520, 44100}, {15000, 44100}};
  for (const Case& c : cases) {
    SquareWave wave(c.rate, 1000);
    const std::uint16_t divisor = DivisorOfTone(c.hz);
    wave.SetDivisor(divisor);
    const std::vector<std::int16_t> samples = Samples(wave, static_cast<std::size_t>(c.rate) * 2);
    // The pitch follows from the whole-number divisor, not from the hertz asked for: 15000 Hz
    // gives divisor 79, which sounds at about 15104 Hz.
    const double expected_hz = static_cast<double>(kPitClockHz) / divisor;
    // At 500 Hz and 44100 samples a second a half is about 44.1 samples, so runs of 44 and 45 both
    // pass.
    const double half = static_cast<double>(c.rate) / expected_hz / 2;
    EXPECT_EQ(samples.front(), 1000) << c.hz << " Hz starts with the high half";
    std::size_t run = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      ASSERT_TRUE(samples[i] == 1000 || samples[i] == -1000) << c.hz << " Hz sample " << i;
      ++run;
      // A run is measured only when the level changes, so the half cut off by the end of the
      // samples is not judged.
      if (i + 1 < samples.size() && samples[i + 1] != samples[i]) {
        // Each half lasts half a period, give or take the sample it ends in.
        EXPECT_LE(std::abs(static_cast<double>(run) - half), 1.0)
            << c.hz << " Hz half ending at " << i;
        run = 0;
      }
    }
    const auto bursts = window_test::FindBursts(samples, c.rate);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0].hz, expected_hz, expected_hz * 1e-4) << c.hz << " Hz";
  }
}

TEST(WindowSquareWave, ThePhaseRunsOnAcrossBuffersAndTones) {
  SquareWave whole(44100);
  whole.SetDivisor(DivisorOfTone(700));
  std::vector<std::int16_t> expected = Samples(whole, 3000);
  whole.SetDivisor(DivisorOfTone(300));
  const std::vector<std::int16_t> later = Samples(whole, 3000);
  expected.insert(expected.end(), later.begin(), later.end());

  SquareWave pieces(44100);
  pieces.SetDivisor(DivisorOfTone(700));
  std::vector<std::int16_t> got;
  // These add up to the 3000 samples of the first tone, so the change to 300 Hz falls at the same
  // sample in both waves.
  for (const std::size_t count : {1u, 7u, 512u, 2480u}) {
    const std::vector<std::int16_t> part = Samples(pieces, count);
    got.insert(got.end(), part.begin(), part.end());
  }
  pieces.SetDivisor(DivisorOfTone(300));
  for (const std::size_t count : {1000u, 2000u}) {
    const std::vector<std::int16_t> part = Samples(pieces, count);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, expected);
}

TEST(WindowSquareWave, SilenceIsZeroAndTheNextToneStartsAPeriod) {
  SquareWave wave(44100, 1000);
  EXPECT_EQ(Samples(wave, 100), std::vector<std::int16_t>(100, 0)) << "silent from the start";
  wave.SetDivisor(DivisorOfTone(440));
  const std::vector<std::int16_t> first = Samples(wave, 37);  // ends inside a period
  wave.SetDivisor(0);
  EXPECT_EQ(Samples(wave, 50), std::vector<std::int16_t>(50, 0));
  wave.SetDivisor(DivisorOfTone(440));
  // A period is about 100 samples, so 37 end within the high half. Had the phase been kept through
  // the silence, this run would turn low after some 13 samples.
  EXPECT_EQ(Samples(wave, 37), first);
}

TEST(WindowSquareWave, DivisorIsTheTimersOwn) {
  EXPECT_EQ(DivisorOfTone(0), 0);
  EXPECT_EQ(DivisorOfTone(500), kPitClockHz / 500);
  // Still fits the timer's 16 bits, at about 62800; 18 Hz would need more than 65535.
  EXPECT_EQ(DivisorOfTone(19), kPitClockHz / 19);
  EXPECT_EQ(DivisorOfTone(65535), 18);
  EXPECT_EQ(DivisorOfTone(1), 0xFFFF) << "a divisor too large for the timer is its largest";
}

}  // namespace
