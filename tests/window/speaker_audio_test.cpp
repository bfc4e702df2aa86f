#include "platform/window/speaker_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/window/square_wave.h"
#include "tests/common/host_files.h"
#include "tests/window/wave_analysis.h"

namespace {

using platform::Clock;
using platform::kPitClockHz;
using platform::Speaker;
using platform::SpeakerAudio;

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& path) {
  const std::string bytes = test_support::ReadHostFile(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// SDL's disk driver writes what the device is given to a file, at the pace of a real device.
TEST(WindowSpeakerAudio, PlaysTheTonesTheSpeakerRecords) {
  test_support::ScratchDir dir("window-audio");
  const auto file = dir.path() / "speaker.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Clock clock(false);
  Speaker speaker(clock);
  int rate = 0;
  {
    std::unique_ptr<SpeakerAudio> audio = SpeakerAudio::Open(speaker);
    ASSERT_NE(audio, nullptr);
    rate = audio->sample_rate();
    SleepMs(100);
    for (const std::uint16_t hz : {880, 500, 1500}) {
      speaker.Tone(hz);
      SleepMs(200);
      speaker.Off();
      SleepMs(150);
    }
    speaker.Tone(19);  // the lowest tone is a tone too
    SleepMs(300);
    speaker.Off();
    SleepMs(150);
  }
  EXPECT_FALSE(speaker.sounding());
  const std::vector<std::int16_t> samples = ReadSamples(file);
  const auto bursts = window_test::FindBursts(samples, rate, static_cast<std::size_t>(rate / 50));
  ASSERT_EQ(bursts.size(), speaker.tones().size());
  for (std::size_t k = 0; k < bursts.size(); ++k) {
    const platform::ToneRecord& tone = speaker.tones()[k];
    const double hz = static_cast<double>(kPitClockHz) / platform::DivisorOfTone(tone.hz);
    EXPECT_NEAR(bursts[k].hz, hz, hz * 0.002) << "tone " << k << " of " << tone.hz << " Hz";
    // A change is heard at the next buffer of the device. The disk driver's samples are never
    // ahead of the clock but fall behind it when the machine is busy: no more than a few
    // buffers longer, and at least half as long.
    const double ms = static_cast<double>(bursts[k].length) * 1000 / rate;
    const auto duration = static_cast<double>(tone.duration_ms);
    EXPECT_LE(ms, duration + 60) << "tone " << k;
    EXPECT_GE(ms, duration / 2) << "tone " << k;
    if (k > 0) {
      const double gap = static_cast<double>(bursts[k].start - bursts[k - 1].start) * 1000 / rate;
      const auto apart = static_cast<double>(tone.start_ms - speaker.tones()[k - 1].start_ms);
      EXPECT_LE(gap, apart + 60) << "tone " << k;
      EXPECT_GE(gap, apart / 2) << "tone " << k;
    }
  }
}

TEST(WindowSpeakerAudio, WithoutAnAudioOutputTheSpeakerIsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Clock clock(true);
  Speaker speaker(clock);
  EXPECT_EQ(SpeakerAudio::Open(speaker), nullptr);
  speaker.Tone(500);
  clock.Delay(10);
  speaker.Off();
  EXPECT_EQ(speaker.tones().size(), 1u);
}

// What a verbose window tells: SDL's own words for the missing output.
TEST(WindowSpeakerAudio, WithoutAnAudioOutputSaysWhy) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Clock clock(true);
  Speaker speaker(clock);
  std::string why;
  EXPECT_EQ(SpeakerAudio::Open(speaker, &why), nullptr);
  EXPECT_NE(why.find("no-such-driver"), std::string::npos) << why;
}

}  // namespace
