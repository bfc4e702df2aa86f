#include "platform/terminal/key_decoder.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard/key_script.h"

namespace platform {

namespace {

// The BIOS codes exist once, in the key scripts' tables (key_script.h): a key the terminal
// sends is the key a script of the same name types.
KeyStroke Named(std::string_view name) {
  return NamedKey(name).value_or(KeyStroke{});
}

const KeyStroke kEsc = Named("Esc");
const KeyStroke kEnter = Named("Enter");
const KeyStroke kTab = Named("Tab");
const KeyStroke kBackspace = Named("Bksp");
const KeyStroke kCtrlBreak = Named("Ctrl-Break");

// The scan code of the key that types a character on the US or the Russian layout; 0 for
// other characters (as Alt and the keypad type them).
std::uint8_t CharacterScan(char32_t cp) {
  const std::optional<KeyStroke> key = KeyForCharacter(cp);
  return key ? key->scan : 0;
}

// Ctrl with a letter gives its position in the alphabet and the letter's scan code; the four
// codes after Ctrl+Z come from the keys that have them.
KeyStroke ControlKey(std::uint8_t byte) {
  switch (byte) {
    case 0x1C:
      return {byte, CharacterScan('\\')};
    case 0x1D:
      return {byte, CharacterScan(']')};
    case 0x1E:
      return {byte, CharacterScan('6')};
    case 0x1F:
      return {byte, CharacterScan('-')};
    default:
      return {byte, CharacterScan(static_cast<char32_t>('a' + byte - 1))};
  }
}

// xterm's modifier parameter: 1 none, 2 Shift; others (Alt, Ctrl, Meta) have no key here.
enum class Modifier { kNone, kShift, kOther };

Modifier ModifierOf(int parameter) {
  if (parameter <= 1) return Modifier::kNone;
  return parameter == 2 ? Modifier::kShift : Modifier::kOther;
}

// Shift+F1..F10 have codes of their own, which no key script names.
constexpr std::uint8_t kScanShiftF1 = 0x54;

// F1..F10 with their Shift forms.
KeyStroke FunctionKey(int number, Modifier modifier) {
  static constexpr std::string_view kNames[] = {"F1", "F2", "F3", "F4", "F5",
                                                "F6", "F7", "F8", "F9", "F10"};
  if (modifier == Modifier::kShift)
    return {0, static_cast<std::uint8_t>(kScanShiftF1 + number - 1)};
  return Named(kNames[number - 1]);
}

// The final letter shared by CSI and SS3 cursor forms; no key when the letter names none.
KeyStroke CursorLetterKey(std::uint8_t letter) {
  switch (letter) {
    case 'A':
      return Named("Up");
    case 'B':
      return Named("Down");
    case 'C':
      return Named("Right");
    case 'D':
      return Named("Left");
    case 'H':
      return Named("Home");
    case 'F':
      return Named("End");
    default:
      return {};
  }
}

// The keypad in application mode: ESC O and a letter for each key; no key when not a keypad
// key. The keypad's keys have scan codes of their own.
KeyStroke KeypadKey(std::uint8_t letter) {
  static constexpr std::string_view kDigitScans = "\x52\x4F\x50\x51\x4B\x4C\x4D\x47\x48\x49";
  if (letter >= 'p' && letter <= 'y') {
    const int digit = letter - 'p';
    return {static_cast<std::uint8_t>('0' + digit), static_cast<std::uint8_t>(kDigitScans[digit])};
  }
  switch (letter) {
    case 'M':
      return kEnter;
    case 'j':
      return {'*', 0x37};
    case 'k':
      return {'+', 0x4E};
    case 'l':
      return {',', 0x33};
    case 'm':
      return {'-', 0x4A};
    case 'n':
      return {'.', 0x53};
    case 'o':
      return {'/', 0x35};
    case 'X':
      return {'=', CharacterScan('=')};
    default:
      return {};
  }
}

// The VT220 and rxvt "ESC [ n ~" keys.
KeyStroke TildeKey(int number, Modifier modifier) {
  switch (number) {
    case 1:
    case 7:
      return Named("Home");
    case 2:
      return Named("Ins");
    case 3:
      return Named("Del");
    case 4:
    case 8:
      return Named("End");
    case 5:
      return Named("PgUp");
    case 6:
      return Named("PgDn");
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10, modifier);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(number - 11, modifier);
    default:
      return {};
  }
}

bool IsNone(const KeyStroke& key) {
  return key == KeyStroke{};
}

// Up to two numeric parameters "a;b" (missing ones -1); false for anything else.
bool ParseParameters(const std::string& params, int& first, int& second) {
  first = second = -1;
  int* target = &first;
  for (const char c : params) {
    if (c == ';') {
      if (target == &second) return false;
      target = &second;
    } else if (c >= '0' && c <= '9') {
      *target = (*target < 0 ? 0 : *target) * 10 + (c - '0');
      if (*target > 9999) return false;
    } else {
      return false;
    }
  }
  return true;
}

constexpr std::size_t kMaxSequence = 32;

}  // namespace

// The byte after an Esc: a sequence begins, or the Esc stands alone or as Alt.
void KeyDecoder::AfterEscape(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  if (byte == '[') {
    state_ = State::kCsi;
    params_.clear();
  } else if (byte == 'O') {
    state_ = State::kSs3;
    params_.clear();
  } else if (byte == 0x1B) {
    SequenceKey(kEsc, keys);  // the first of two Escs; the second waits
  } else if (byte < 0x20 || byte == 0x7F) {
    SequenceKey(kEsc, keys);
    state_ = State::kGround;
    Ground(byte, keys);
  } else if (byte < 0x80) {
    state_ = State::kGround;  // an Alt chord
  } else {
    state_ = State::kGround;
    drop_next_ = true;  // Alt with a non-ASCII character
    Ground(byte, keys);
  }
}

// A byte of a control sequence (Esc [).
void KeyDecoder::InCsi(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  if (params_.empty() && byte == '[') {
    state_ = State::kLinuxFkey;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    params_ += static_cast<char>(byte);
    if (params_.size() > kMaxSequence) state_ = State::kCsiSkip;
  } else if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) {
    state_ = State::kGround;
    FinishCsi(byte, keys);
  } else if (byte >= 0x20 && byte <= 0x2F) {
    params_ += static_cast<char>(byte);  // intermediates: no key of ours has them
    if (params_.size() > kMaxSequence) state_ = State::kCsiSkip;
  } else {
    state_ = State::kGround;  // broken off: the byte stands by itself
    Ground(byte, keys);
  }
}

// A control sequence too long for any key, skipped to its end.
void KeyDecoder::SkippingCsi(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
  } else if (byte < 0x20 || byte >= 0x7F) {
    state_ = State::kGround;
    Ground(byte, keys);
  }
}

// The byte after the Linux console's Esc [ [.
void KeyDecoder::InLinuxFkey(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  state_ = State::kGround;
  if (byte >= 'A' && byte <= 'E') {
    SequenceKey(FunctionKey(byte - 'A' + 1, Modifier::kNone), keys);
  } else if (byte < 0x20 || byte >= 0x7F) {
    Ground(byte, keys);
  }
}

// A byte of an SS3 sequence (Esc O).
void KeyDecoder::InSs3(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  if (byte >= '0' && byte <= '9' && params_.size() < 4) {
    params_ += static_cast<char>(byte);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    FinishSs3(byte, keys);
  } else {
    state_ = State::kGround;
    Ground(byte, keys);
  }
}

// A continuation byte of a UTF-8 character, or the byte that breaks it off.
void KeyDecoder::InUtf8(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  if ((byte & 0xC0) == 0x80) {
    utf8_cp_ = (utf8_cp_ << 6) | (byte & 0x3F);
    if (--utf8_left_ == 0) {
      state_ = State::kGround;
      const bool valid =
          utf8_cp_ >= utf8_min_ && utf8_cp_ <= 0x10FFFF && (utf8_cp_ < 0xD800 || utf8_cp_ > 0xDFFF);
      if (valid) Character(utf8_cp_, keys);
      drop_next_ = false;
    }
  } else {
    state_ = State::kGround;  // a broken character is dropped
    drop_next_ = false;
    Ground(byte, keys);
  }
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyStroke>& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kGround:
        Ground(byte, keys);
        break;
      case State::kEscape:
        AfterEscape(byte, keys);
        break;
      case State::kCsi:
        InCsi(byte, keys);
        break;
      case State::kCsiSkip:
        SkippingCsi(byte, keys);
        break;
      case State::kLinuxFkey:
        InLinuxFkey(byte, keys);
        break;
      case State::kSs3:
        InSs3(byte, keys);
        break;
      case State::kUtf8:
        InUtf8(byte, keys);
        break;
    }
  }
}

void KeyDecoder::Timeout(std::vector<KeyStroke>& keys) {
  if (state_ == State::kEscape) SequenceKey(kEsc, keys);
  state_ = State::kGround;
  drop_next_ = false;
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  const bool after_cr = paste_cr_;
  paste_cr_ = false;
  if (byte < 0x20 || byte == 0x7F) {
    if (in_paste_ && byte != 0x1B) {
      // Pasted text types its characters, tabs and line ends; other control codes in it
      // are not keys anybody pressed.
      if (byte == 0x09) {
        keys.push_back(kTab);
      } else if (byte == 0x0D || (byte == 0x0A && !after_cr)) {
        keys.push_back(kEnter);
        paste_cr_ = byte == 0x0D;
      }
      return;
    }
    Control(byte, keys);
  } else if (byte < 0x80) {
    keys.push_back({byte, CharacterScan(byte)});
  } else {
    if (byte >= 0xC2 && byte <= 0xDF) {
      utf8_left_ = 1;
      utf8_cp_ = byte & 0x1F;
      utf8_min_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      utf8_left_ = 2;
      utf8_cp_ = byte & 0x0F;
      utf8_min_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      utf8_left_ = 3;
      utf8_cp_ = byte & 0x07;
      utf8_min_ = 0x10000;
    } else {
      drop_next_ = false;  // not a lead byte
      return;
    }
    state_ = State::kUtf8;
  }
}

void KeyDecoder::Control(std::uint8_t byte, std::vector<KeyStroke>& keys) {
  switch (byte) {
    case 0x00:
      return;  // Ctrl+Space: no BIOS character
    case 0x03:
      keys.push_back(kCtrlBreak);
      return;
    case 0x08:
    case 0x7F:
      keys.push_back(kBackspace);
      return;
    case 0x09:
      keys.push_back(kTab);
      return;
    case 0x0A:
      keys.push_back({0x0A, 0x1C});  // Ctrl+Enter
      return;
    case 0x0D:
      keys.push_back(kEnter);
      return;
    case 0x1B:
      state_ = State::kEscape;
      return;
    default:
      keys.push_back(ControlKey(byte));
      return;
  }
}

void KeyDecoder::Character(char32_t cp, std::vector<KeyStroke>& keys) {
  if (drop_next_) return;
  // Nothing for a character without a code page 866 code (ASCII never comes this way).
  const std::optional<KeyStroke> key = KeyForCharacter(cp);
  if (key && key->character >= 0x80) keys.push_back(*key);
}

void KeyDecoder::SequenceKey(KeyStroke key, std::vector<KeyStroke>& keys) {
  if (!in_paste_ && !IsNone(key)) keys.push_back(key);
}

void KeyDecoder::FinishCsi(std::uint8_t final_byte, std::vector<KeyStroke>& keys) {
  int number = 0, modifier_parameter = 0;
  if (!ParseParameters(params_, number, modifier_parameter)) return;
  Modifier modifier = ModifierOf(modifier_parameter);
  if (final_byte == '~' || final_byte == '$') {
    if (final_byte == '$') {
      if (modifier_parameter >= 0) return;
      modifier = Modifier::kShift;  // rxvt's Shift form
    }
    if (number == 200 || number == 201) {
      in_paste_ = number == 200;
      paste_cr_ = false;
      return;
    }
    if (modifier == Modifier::kOther) return;
    SequenceKey(TildeKey(number, modifier), keys);
    return;
  }
  if (number > 1 || modifier == Modifier::kOther) return;
  if (final_byte >= 'a' && final_byte <= 'd') {
    SequenceKey(CursorLetterKey(static_cast<std::uint8_t>(final_byte - 'a' + 'A')),
                keys);  // rxvt's Shift+arrows
  } else if (final_byte >= 'P' && final_byte <= 'S') {
    SequenceKey(FunctionKey(final_byte - 'P' + 1, modifier), keys);
  } else if (final_byte == 'Z') {
    SequenceKey({0, kTab.scan}, keys);  // Shift+Tab
  } else {
    SequenceKey(CursorLetterKey(final_byte), keys);
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final_byte, std::vector<KeyStroke>& keys) {
  int parameter = 0, unused = 0;
  if (!ParseParameters(params_, parameter, unused)) return;
  const Modifier modifier = ModifierOf(parameter);
  if (modifier == Modifier::kOther) return;
  if (final_byte >= 'P' && final_byte <= 'S') {
    SequenceKey(FunctionKey(final_byte - 'P' + 1, modifier), keys);
    return;
  }
  if (const KeyStroke cursor = CursorLetterKey(final_byte); !IsNone(cursor)) {
    SequenceKey(cursor, keys);
    return;
  }
  if (modifier == Modifier::kNone) SequenceKey(KeypadKey(final_byte), keys);
}

}  // namespace platform
