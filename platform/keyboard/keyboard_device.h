// The emulated keyboard: the BIOS keyboard buffer in the data area, the break flag, and the
// keys of a script still waiting to be typed.
//
// The buffer is kept where and as the BIOS keeps it, so the memory image shows it live: head
// and tail words at 0040:001A and 0040:001C, offsets (from segment 0040h) into the ring of
// character and scan code words that the words at 0040:0080 and 0040:0082 bound (001Eh to
// 003Eh: 16 words, of which 15 can hold keys, since head = tail means empty). Bit 7 of
// 0040:0071 is the break flag that Ctrl-Break sets.
//
// Every key on its way to the buffer waits in one queue, the script's first and the keys typed
// live behind them, and moves into the buffer only as it has room, so no key of a script is
// lost. A scripted Ctrl-Break is pressed only once every key before it has been read; a live one
// sets the break flag at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/front_end.h"

namespace platform {

class Memory;

// The most keys typed live that wait for the buffer.
inline constexpr std::size_t kMaxTypedKeys = 4096;

class KeyboardDevice {
 public:
  explicit KeyboardDevice(Memory& memory) : memory_(memory) {}

  // Adds keys behind those of earlier scripts that are still waiting, ahead of any typed live.
  void Type(const std::vector<KeyStroke>& keys);
  // Keys typed live (a front end's): they wait behind every other key, at most kMaxTypedKeys
  // of them (more, as from a huge paste, are dropped, as a full buffer drops them). A
  // Ctrl-Break among them sets the break flag at once and drops the typed keys still waiting
  // with it, as the break drops what was typed ahead; true when there was one.
  bool TypeLive(const std::vector<KeyStroke>& keys);
  // The first key typed live, taken off the queue for a front end that hands keys over one at
  // a time (PollKey, WaitKey); false when none waits, or a key of the script is ahead of it.
  bool TakeTyped(KeyStroke& key);
  // Keys not yet in the buffer, the script's and those typed live.
  std::size_t pending() const { return waiting_.size(); }

  // Moves waiting keys into the buffer while it has room. A Ctrl-Break at the front of the
  // queue enters only when the buffer is empty and no key is half read (BIOS read of an
  // extended key whose scan code the program has not yet taken); the keys behind it stay.
  void FeedPending();

  // What the keyboard interrupt does with a key pressed now: Ctrl-Break sets the break flag;
  // another key is stored at the tail. False when the buffer was full and the key was dropped,
  // as the BIOS drops it.
  bool Press(const KeyStroke& key);

  // Keys typed while the program runs on without reading them (a front end's Idle, after
  // TypeLive): they enter the buffer as the keyboard interrupt stores them, once no key of the
  // script waits; those that find no room wait for later.
  void TypeAhead();

  bool BufferEmpty() const { return Head() == Tail(); }
  bool BufferFull() const { return Advance(Tail()) == Head(); }
  // Keys in the buffer.
  std::size_t BufferCount() const;
  // Takes the key at the head; the buffer must not be empty.
  KeyStroke TakeFront();
  // Head := tail.
  void EmptyBuffer();

  bool break_flag() const;
  void set_break_flag(bool on);

  // The scan code of an extended key whose character 0 the program has read and whose scan
  // code it will read next.
  bool scan_held() const { return scan_held_; }
  void HoldScan(std::uint8_t scan) {
    held_scan_ = scan;
    scan_held_ = true;
  }
  std::uint8_t ReleaseScan() {
    scan_held_ = false;
    return held_scan_;
  }

 private:
  std::uint16_t Head() const;
  std::uint16_t Tail() const;
  std::uint16_t BufferStart() const;
  std::uint16_t BufferEnd() const;
  // The buffer offset after `offset`, wrapping at the buffer's end.
  std::uint16_t Advance(std::uint16_t offset) const;

  struct WaitingKey {
    KeyStroke key;
    bool typed = false;  // live, not the script's
  };

  Memory& memory_;
  std::deque<WaitingKey> waiting_;
  std::size_t typed_waiting_ = 0;
  bool scan_held_ = false;
  std::uint8_t held_scan_ = 0;
};

}  // namespace platform
