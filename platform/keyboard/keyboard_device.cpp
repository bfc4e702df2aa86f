/*
 * Keeps the BIOS key ring in emulated memory and feeds it from a queue of scripted keys. Type
 * fills the queue, FeedPending moves keys on through Press, which writes at the tail, and
 * TakeFront reads at the head; positions and bounds are read from memory each time. A Ctrl-Break
 * takes no slot in the ring: it only sets a flag bit, which the caller has to check and clear.
 */
#include "platform/keyboard/keyboard_device.h"

#include "platform/memory.h"

namespace platform {

namespace {

constexpr std::uint32_t kDataArea = 0x400;
constexpr std::uint32_t kHeadWord = kDataArea + 0x1A;
constexpr std::uint32_t kTailWord = kDataArea + 0x1C;
constexpr std::uint32_t kBreakByte = kDataArea + 0x71;
constexpr std::uint32_t kStartWord = kDataArea + 0x80;
constexpr std::uint32_t kEndWord = kDataArea + 0x82;
constexpr std::uint8_t kBreakBit = 0x80;

}  // namespace

void KeyboardDevice::Type(const std::vector<KeyStroke>& keys) {
  pending_.insert(pending_.end(), keys.begin(), keys.end());
}

void KeyboardDevice::FeedPending() {
  while (!pending_.empty()) {
    const KeyStroke key = pending_.front();
    if (key.ctrl_break) {
      // A break ends the program at its next check of the flag, so a key or half-read scan code
      // still waiting would be lost.
      if (!BufferEmpty() || scan_held_) return;
    } else if (BufferFull()) {
      return;
    }
    Press(key);
    pending_.pop_front();
    // The next read ends the program; what was typed after the break stays unread.
    if (key.ctrl_break) return;
  }
}

bool KeyboardDevice::Press(const KeyStroke& key) {
  if (key.ctrl_break) {
    set_break_flag(true);
    return true;
  }
  if (BufferFull()) return false;
  const std::uint16_t tail = Tail();
  // Character in the low byte, scan code in the high one: 0Dh with scan 1Ch is stored as 1C0Dh.
  memory_.PokeWord(kDataArea + tail, static_cast<std::uint16_t>(key.character | key.scan << 8));
  memory_.PokeWord(kTailWord, Advance(tail));
  return true;
}

void KeyboardDevice::TypeAhead(std::deque<KeyStroke>& keys) {
  for (const KeyStroke& key : keys) {
    if (!key.ctrl_break) continue;
    // A break anywhere in `keys` wins, even over keys before it; `pending_` is left alone.
    set_break_flag(true);
    keys.clear();
    return;
  }
  // Live keys come after the script's.
  while (!keys.empty() && pending_.empty() && Press(keys.front())) keys.pop_front();
}

std::size_t KeyboardDevice::BufferCount() const {
  const int size = BufferEnd() - BufferStart();
  // Negative once the tail has wrapped: head 3Ah and tail 20h give -26, plus size 32 is 6 bytes,
  // so 3 keys.
  const int used = Tail() - Head();
  return static_cast<std::size_t>((used < 0 ? used + size : used) / 2);
}

KeyStroke KeyboardDevice::TakeFront() {
  const std::uint16_t head = Head();
  const std::uint16_t word = memory_.PeekWord(kDataArea + head);
  memory_.PokeWord(kHeadWord, Advance(head));
  return KeyStroke{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

void KeyboardDevice::EmptyBuffer() {
  memory_.PokeWord(kHeadWord, Tail());
}

bool KeyboardDevice::break_flag() const {
  return (memory_.Peek(kBreakByte) & kBreakBit) != 0;
}

void KeyboardDevice::set_break_flag(bool on) {
  const std::uint8_t flags = memory_.Peek(kBreakByte);
  memory_.Poke(kBreakByte, static_cast<std::uint8_t>(on ? flags | kBreakBit : flags & ~kBreakBit));
}

std::uint16_t KeyboardDevice::Head() const {
  return memory_.PeekWord(kHeadWord);
}
std::uint16_t KeyboardDevice::Tail() const {
  return memory_.PeekWord(kTailWord);
}
std::uint16_t KeyboardDevice::BufferStart() const {
  return memory_.PeekWord(kStartWord);
}
std::uint16_t KeyboardDevice::BufferEnd() const {
  return memory_.PeekWord(kEndWord);
}

std::uint16_t KeyboardDevice::Advance(std::uint16_t offset) const {
  const std::uint16_t next = static_cast<std::uint16_t>(offset + 2);
  // With the end at 3Eh, 3Ch + 2 wraps to 1Eh.
  return next >= BufferEnd() ? BufferStart() : next;
}

}  // namespace platform
