// Turns the bytes a terminal sends for typed keys into the keys a PC keyboard would give.
//
// A pure state machine: Feed() takes whatever one read returned (a sequence may be split
// anywhere across reads) and appends the finished keys. A lone Esc looks like the start of a
// sequence, so the caller, when Pending() stays true for a short while with no more bytes,
// calls Timeout(): a waiting Esc then becomes the Esc key and any unfinished sequence is
// dropped.
//
// Forms understood: CSI and SS3 cursor and editing keys of xterm, VT220, rxvt and the Linux
// console, the keypad in application mode, F1-F10, Shift with those keys, UTF-8 text
// (Cyrillic becomes its code page 866 code with the scan code of its key in the Russian
// layout), control characters (Ctrl+C is Ctrl-Break) and bracketed paste (inside it only text,
// Tab and line ends count). Anything else, including Alt chords, is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end.h"

namespace platform {

class KeyDecoder {
 public:
  void Feed(std::string_view bytes, std::vector<KeyStroke>& keys);
  // True while bytes wait for the rest of a sequence or character.
  bool Pending() const { return state_ != State::kGround; }
  // No more bytes came: a waiting Esc is the Esc key; an unfinished sequence is dropped.
  void Timeout(std::vector<KeyStroke>& keys);
  bool in_paste() const { return in_paste_; }

 private:
  enum class State {
    kGround,
    kEscape,     // ESC seen
    kCsi,        // ESC [ and parameters
    kCsiSkip,    // an overlong CSI: dropped up to its final byte
    kLinuxFkey,  // ESC [ [ (Linux console F1-F5)
    kSs3,        // ESC O and parameters
    kUtf8,       // a multi-byte character
  };

  void Ground(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void AfterEscape(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void InCsi(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void SkippingCsi(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void InLinuxFkey(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void InSs3(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void InUtf8(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void Control(std::uint8_t byte, std::vector<KeyStroke>& keys);
  void Character(char32_t cp, std::vector<KeyStroke>& keys);
  void FinishCsi(std::uint8_t final_byte, std::vector<KeyStroke>& keys);
  void FinishSs3(std::uint8_t final_byte, std::vector<KeyStroke>& keys);
  // A key from a sequence: inside a paste sequences type nothing.
  void SequenceKey(KeyStroke key, std::vector<KeyStroke>& keys);

  State state_ = State::kGround;
  std::string params_;  // parameter and intermediate bytes of the sequence being read
  char32_t utf8_cp_ = 0;
  int utf8_left_ = 0;
  char32_t utf8_min_ = 0;   // the smallest code point that needs this many bytes
  bool drop_next_ = false;  // the character after ESC is an Alt chord
  bool in_paste_ = false;
  bool paste_cr_ = false;  // the last pasted byte was CR (CR LF is one line end)
};

}  // namespace platform
