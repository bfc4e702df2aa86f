/*
 * Times tones on a virtual clock, which moves only when a delay is asked for, so starts and
 * durations can be compared exactly. The speaker holds at most one current tone and adds it to its
 * record when another tone or Off ends it. One test uses the real clock, and the last goes through
 * the free functions that act on the machine in scope.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "platform/speaker.h"

namespace {

using platform::Clock;
using platform::Speaker;

TEST(Clock, VirtualClockOnlyAdvances) {
  Clock clock(true);
  EXPECT_TRUE(clock.is_virtual());
  EXPECT_EQ(clock.NowMs(), 0u);
  // Ten minutes of delays: a clock that slept here would time the test out.
  for (int k = 0; k < 12; ++k) clock.Delay(50000);
  clock.Delay(0);
  EXPECT_EQ(clock.NowMs(), 600000u);
}

TEST(Clock, RealClockSleepsAtLeastTheDelay) {
  Clock clock(false);
  const std::uint64_t before = clock.NowMs();
  clock.Delay(30);
  // Only a lower bound is tested, as a real sleep may run over.
  EXPECT_GE(clock.NowMs() - before, 30u);
}

class SpeakerTest : public ::testing::Test {
 protected:
  // Declared before the speaker, which is constructed with it: members are built in this order.
  Clock clock_{true};
  Speaker speaker_{clock_};
};

TEST_F(SpeakerTest, RecordsEachToneWithStartAndDuration) {
  clock_.Delay(100);
  speaker_.Tone(440);
  EXPECT_TRUE(speaker_.sounding());
  EXPECT_EQ(speaker_.current_hz(), 440);
  EXPECT_EQ(speaker_.divisor(), platform::kPitClockHz / 440);
  EXPECT_TRUE(speaker_.tones().empty()) << "a tone is recorded when it ends";
  clock_.Delay(250);
  speaker_.Tone(880);  // replaces the first
  clock_.Delay(50);
  speaker_.Off();
  EXPECT_FALSE(speaker_.sounding());
  EXPECT_EQ(speaker_.current_hz(), 0);
  EXPECT_EQ(speaker_.divisor(), 0);

  ASSERT_EQ(speaker_.tones().size(), 2u);
  EXPECT_EQ(speaker_.tones()[0].start_ms, 100u);
  EXPECT_EQ(speaker_.tones()[0].hz, 440);
  EXPECT_EQ(speaker_.tones()[0].duration_ms, 250u);
  // The second tone starts as the first ends: 100 + 250 = 350.
  EXPECT_EQ(speaker_.tones()[1].start_ms, 350u);
  EXPECT_EQ(speaker_.tones()[1].hz, 880);
  EXPECT_EQ(speaker_.tones()[1].duration_ms, 50u);
}

TEST_F(SpeakerTest, FrequenciesOf18OrLessLeaveTheSpeakerAsItWas) {
  speaker_.Tone(18);
  EXPECT_FALSE(speaker_.sounding());
  speaker_.Tone(19);
  // The PC timer's divisor has 16 bits: about 1.19 MHz over 19 is near 62,800 and fits, over 18 it
  // is past 66,000 and does not.
  EXPECT_EQ(speaker_.divisor(), platform::kPitClockHz / 19);
  speaker_.Tone(0);
  speaker_.Tone(1);
  EXPECT_EQ(speaker_.current_hz(), 19);
  speaker_.Off();
  speaker_.Off();  // already silent: nothing more is recorded
  EXPECT_EQ(speaker_.tones().size(), 1u);
}

TEST_F(SpeakerTest, ListenerHearsEveryChange) {
  std::vector<std::uint16_t> heard;
  speaker_.OnChange([&heard](std::uint16_t hz) { heard.push_back(hz); });
  speaker_.Tone(500);
  speaker_.Tone(10);
  speaker_.Tone(600);
  speaker_.Off();
  speaker_.Off();
  // The 10 Hz tone and the second Off change nothing, so neither is reported; silence is reported
  // as 0.
  EXPECT_EQ(heard, (std::vector<std::uint16_t>{500, 600, 0}));
}

TEST(SoundServices, ActOnTheCurrentMachine) {
  platform::MachineConfig config;
  config.virtual_clock = true;
  platform::Machine machine(config);
  platform::MachineScope scope(machine);
  platform::DelayMs(40);
  platform::SpeakerTone(1000);
  platform::DelayMs(200);
  platform::SpeakerOff();
  EXPECT_EQ(machine.clock().NowMs(), 240u);
  ASSERT_EQ(machine.speaker().tones().size(), 1u);
  EXPECT_EQ(machine.speaker().tones()[0].start_ms, 40u);
  EXPECT_EQ(machine.speaker().tones()[0].duration_ms, 200u);
}

}  // namespace
