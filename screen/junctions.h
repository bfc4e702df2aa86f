// How box-drawing characters join. Every box character of code page 866 (0xB3..0xDA) has arms
// up, right, down and left, each single or double; a line drawn over a frame merges its arms
// with those already on the screen and draws the character that has them all.
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

// Two bits per direction: 0 no arm, 1 single, 3 double.
inline constexpr std::uint8_t kArmUpShift = 0;
inline constexpr std::uint8_t kArmRightShift = 2;
inline constexpr std::uint8_t kArmDownShift = 4;
inline constexpr std::uint8_t kArmLeftShift = 6;

namespace junctions {

inline constexpr std::uint8_t kFirstBox = 0xB3;
inline constexpr std::uint8_t kLastBox = 0xDA;

// Arms of 0xB3..0xDA.
inline constexpr std::array<std::uint8_t, kLastBox - kFirstBox + 1> kBoxArms = {
    17,  81,  209, 115, 112, 208, 243, 51,  240, 195,  // B3..BC
    67,  193, 80,  5,   69,  84,  21,  68,  85,  29,   // BD..C6
    55,  15,  60,  207, 252, 63,  204, 255, 205, 71,   // C7..D0
    220, 116, 7,   13,  28,  52,  119, 221, 65,  20,   // D1..DA
};

constexpr std::uint8_t Field(std::uint8_t mask, std::uint8_t shift) {
  return (mask >> shift) & 3;
}

// Rules 1 and 2: a lone arm is the straight line through the cell; otherwise an axis whose two
// arms differ in weight becomes double, and the character with exactly those arms is taken.
// Masks with a field of 2 cannot arise from combining real characters; 2 counts as double.
constexpr std::uint8_t JunctionOf(std::uint8_t mask) {
  std::uint8_t up = Field(mask, kArmUpShift), right = Field(mask, kArmRightShift);
  std::uint8_t down = Field(mask, kArmDownShift), left = Field(mask, kArmLeftShift);
  if (up == 2) up = 3;
  if (right == 2) right = 3;
  if (down == 2) down = 3;
  if (left == 2) left = 3;
  const int arms = (up != 0) + (right != 0) + (down != 0) + (left != 0);
  if (arms == 0) return 0;
  if (arms == 1) {
    if (up != 0 || down != 0) return (up | down) == 1 ? 0xB3 : 0xBA;
    return (left | right) == 1 ? 0xC4 : 0xCD;
  }
  if (up != 0 && down != 0 && up != down) up = down = 3;
  if (left != 0 && right != 0 && left != right) left = right = 3;
  const std::uint8_t want = static_cast<std::uint8_t>(
      up << kArmUpShift | right << kArmRightShift | down << kArmDownShift | left << kArmLeftShift);
  for (std::size_t i = 0; i < kBoxArms.size(); ++i)
    if (kBoxArms[i] == want) return static_cast<std::uint8_t>(kFirstBox + i);
  return 0;
}

constexpr std::array<std::uint8_t, 256> MakeJunctionTable() {
  std::array<std::uint8_t, 256> table{};
  for (int m = 1; m < 256; ++m) table[m] = JunctionOf(static_cast<std::uint8_t>(m));
  // Two fixed exceptions: up double with right single, and up single with right double, are
  // drawn as the tees 0xC7 and 0xCF.
  table[7] = 0xC7;
  table[13] = 0xCF;
  return table;
}

}  // namespace junctions

// The arms of a character; 0 for every character that is not box drawing.
constexpr std::uint8_t ArmMask(std::uint8_t ch) {
  if (ch < junctions::kFirstBox || ch > junctions::kLastBox) return 0;
  return junctions::kBoxArms[ch - junctions::kFirstBox];
}

// The character drawn for a combination of arms. Entry 0 is never used.
inline constexpr std::array<std::uint8_t, 256> JunctionTable = junctions::MakeJunctionTable();

static_assert(
    [] {
      for (int m = 1; m < 256; ++m)
        if (JunctionTable[m] == 0) return false;
      return true;
    }(),
    "every combination of arms has a character");

}  // namespace vantrel
