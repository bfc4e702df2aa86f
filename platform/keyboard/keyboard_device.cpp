/*
 * Carries keystrokes from a waiting queue into a ring buffer held in the emulated memory. The
 * ring's offsets and bounds are read from memory at each use, with no copy kept here, so a change
 * made there takes effect at once. In the queue, script keys stand ahead of live ones, and a count
 * of the live ones marks where that tail begins; whatever adds or removes a live key must keep the
 * count in step.
 */
#include "platform/keyboard/keyboard_device.h"

#include "platform/memory.h"

namespace platform {

namespace {

// The linear address of segment 0040h. Head, tail and bounds are offsets from it, so it must be
// added before a ring slot is read or written.
constexpr std::uint32_t kDataArea = 0x400;
constexpr std::uint32_t kHeadWord = kDataArea + 0x1A;
constexpr std::uint32_t kTailWord = kDataArea + 0x1C;
constexpr std::uint32_t kBreakByte = kDataArea + 0x71;
constexpr std::uint32_t kStartWord = kDataArea + 0x80;
constexpr std::uint32_t kEndWord = kDataArea + 0x82;
constexpr std::uint8_t kBreakBit = 0x80;

}  // namespace

void KeyboardDevice::Type(const std::vector<KeyStroke>& keys) {
  // With one script key and two live ones waiting, this is index 3 - 2 = 1, the first live key.
  // Inserting into a deque invalidates its iterators, so the loop goes on from the one insert
  // returns, plus one to keep the keys in order.
  auto first_typed =
      waiting_.begin() + static_cast<std::ptrdiff_t>(waiting_.size() - typed_waiting_);
  for (const KeyStroke& key : keys) first_typed = waiting_.insert(first_typed, {key, false}) + 1;
}

bool KeyboardDevice::TypeLive(const std::vector<KeyStroke>& keys) {
  // The whole batch is searched before any key is queued, so a Ctrl-Break also discards the keys
  // before and after it in the same batch. Script keys stay in the queue.
  for (const KeyStroke& key : keys) {
    if (!key.ctrl_break) continue;
    set_break_flag(true);
    waiting_.resize(waiting_.size() - typed_waiting_);
    typed_waiting_ = 0;
    return true;
  }
  for (const KeyStroke& key : keys) {
    if (typed_waiting_ == kMaxTypedKeys) break;
    waiting_.push_back({key, true});
    ++typed_waiting_;
  }
  return false;
}

bool KeyboardDevice::TakeTyped(KeyStroke& key) {
  if (waiting_.empty() || !waiting_.front().typed) return false;
  key = waiting_.front().key;
  waiting_.pop_front();
  --typed_waiting_;
  return true;
}

void KeyboardDevice::FeedPending() {
  while (!waiting_.empty()) {
    // A copy, because the entry is used again after it has been popped.
    const WaitingKey waiting = waiting_.front();
    if (waiting.key.ctrl_break) {
      // Breaking earlier would overtake keys the program has yet to read, or split an extended key
      // between its 0 and its scan code.
      if (!BufferEmpty() || scan_held_) return;
    } else if (BufferFull()) {
      return;
    }
    Press(waiting.key);
    waiting_.pop_front();
    if (waiting.typed) --typed_waiting_;
    // The next read ends the program; what was typed after the break stays unread.
    if (waiting.key.ctrl_break) return;
  }
}

bool KeyboardDevice::Press(const KeyStroke& key) {
  if (key.ctrl_break) {
    set_break_flag(true);
    return true;
  }
  if (BufferFull()) return false;
  const std::uint16_t tail = Tail();
  // The character goes in the low byte and the scan code in the high one: Enter is stored as
  // 0x1C0D.
  memory_.PokeWord(kDataArea + tail, static_cast<std::uint16_t>(key.character | key.scan << 8));
  memory_.PokeWord(kTailWord, Advance(tail));
  return true;
}

void KeyboardDevice::TypeAhead() {
  // Live keys come after the script's.
  while (!waiting_.empty() && waiting_.front().typed && Press(waiting_.front().key)) {
    waiting_.pop_front();
    --typed_waiting_;
  }
}

// A tail behind the head means the ring has wrapped: head 0x3C and tail 0x20 give -28 + 32 = 4
// bytes, or 2 keys.
std::size_t KeyboardDevice::BufferCount() const {
  const int size = BufferEnd() - BufferStart();
  const int used = Tail() - Head();
  return static_cast<std::size_t>((used < 0 ? used + size : used) / 2);
}

// On an empty buffer this would return a stale word and move the head past the tail, which then
// reads as a full buffer.
KeyStroke KeyboardDevice::TakeFront() {
  const std::uint16_t head = Head();
  const std::uint16_t word = memory_.PeekWord(kDataArea + head);
  memory_.PokeWord(kHeadWord, Advance(head));
  return KeyStroke{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

// Only the ring is emptied: keys in the queue and a held scan code remain.
void KeyboardDevice::EmptyBuffer() {
  memory_.PokeWord(kHeadWord, Tail());
}

bool KeyboardDevice::break_flag() const {
  return (memory_.Peek(kBreakByte) & kBreakBit) != 0;
}

void KeyboardDevice::set_break_flag(bool on) {
  const std::uint8_t flags = memory_.Peek(kBreakByte);
  // Only bit 7 changes; the other bits of the byte are written back as read.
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
  // With the end at 0x3E, the slot after 0x3C is the start, 0x1E; the end itself is not a slot.
  return next >= BufferEnd() ? BufferStart() : next;
}

}  // namespace platform
