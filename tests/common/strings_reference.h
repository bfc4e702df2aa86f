// What GNU strings 2.40 writes, as a plain model of its observed behaviour: given the options
// as its command line leaves them and the inputs it opens, the bytes of its standard output,
// its exit status and the gist of each message on standard error. Written byte by byte for
// clarity; it holds no state and does no I/O, so a fuzz target can take it as its oracle.
// docs/strings-compat.md tells the same rules with examples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strings_reference {

// -U / --unicode: how a UTF-8 sequence counts and shows. Every mode but kDefault scans bytes as
// -e S does, whatever -e says.
enum class Unicode { kDefault, kInvalid, kLocale, kEscape, kHex, kHighlight };

// strings sets aside min + 1 bytes (4 * min + 1 under -U), cut to 32 bits, before it reads:
// a minimum the memory cannot hold ends it with "out of memory", and 4294967295 without -U
// leaves it no room, so that a run of 25 characters or more corrupts its heap. The model knows
// no memory; it writes what strings writes when that goes well.
struct Options {
  std::uint32_t min = 4;  // -n, --bytes, -N: the value cut to 32 bits; 0 is refused
  char encoding = 's';    // -e: s S b l B L; another letter is refused unless -U is not kDefault
  char radix = '\0';      // -t, -o: '\0' for none, 'o' 'd' 'x'; another letter is refused
  bool print_file_name = false;         // -f
  bool include_all_whitespace = false;  // -w
  std::string separator = "\n";         // -s: written after each string instead of the line end
  Unicode unicode = Unicode::kDefault;
  bool output_is_terminal = false;  // -U highlight colours its escapes only on a terminal
};

// The name -f prints for standard input, which strings reads when no file is named.
inline constexpr std::string_view kStandardInputName = "{standard input}";

enum class InputKind {
  kReadable,     // bytes holds what it reads
  kMissing,      // stat: no such file
  kUnlocatable,  // stat fails otherwise (ENOTDIR, ELOOP, EACCES on a directory on the way, ...)
  kDirectory,
  kUnreadable,  // stat works, open does not
};

struct Input {
  std::string name;  // the operand as given, or kStandardInputName
  InputKind kind = InputKind::kReadable;
  std::string bytes;
  std::string reason = "Permission denied";  // strerror text for kUnlocatable and kUnreadable
};

struct Outcome {
  std::string out;
  int exit_status = 0;
  // Each message on standard error, after the "PROGRAM: " that begins it (PROGRAM: the name
  // strings was started by).
  std::vector<std::string> messages;
};

// What follows the program's name in the first line of the usage text strings writes to
// standard error for a refused value: "Usage: PROGRAM [option(s)] [file(s)]".
inline constexpr std::string_view kUsage = " [option(s)] [file(s)]";

// -n's text as strtoul reads it, with 0x for hexadecimal and a leading 0 for octal, spaces
// and a sign in front allowed, an empty text taken as 0, a value too large taken as the
// largest, then cut to 32 bits; nullopt ("invalid integer argument") when anything follows the
// number.
inline std::optional<std::uint32_t> MinimumFromText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const auto digit_at = [&](std::size_t i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 16u;
  };
  unsigned base = 10;
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
      digit_at(at + 2) < 16) {
    base = 16;
    at += 2;
  } else if (at < text.size() && text[at] == '0') {
    base = 8;
  }
  const std::size_t digits_start = at;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; at < text.size(); ++at) {
    const unsigned digit = digit_at(at);
    if (digit >= base) break;
    if (value > (UINT64_MAX - digit) / base) overflow = true;
    value = value * base + digit;
  }
  if (at == digits_start) at = 0;  // no number: the whole text is left over
  if (at != text.size()) return std::nullopt;
  if (overflow) return UINT32_MAX;
  if (negative) value = 0 - value;
  return static_cast<std::uint32_t>(value);
}

// -U's argument: one letter or the whole name, exactly; nullopt ("invalid argument to
// -U/--unicode") for anything else, "show" and "s" among them.
inline std::optional<Unicode> UnicodeNamed(std::string_view name) {
  struct Name {
    std::string_view letter, word;
    Unicode mode;
  };
  static constexpr Name kNames[] = {
      {"d", "default", Unicode::kDefault}, {"i", "invalid", Unicode::kInvalid},
      {"l", "locale", Unicode::kLocale},   {"e", "escape", Unicode::kEscape},
      {"x", "hex", Unicode::kHex},         {"h", "highlight", Unicode::kHighlight},
  };
  for (const Name& n : kNames)
    if (name == n.letter || name == n.word) return n.mode;
  return std::nullopt;
}

// A byte, or a 16- or 32-bit unit's value, that belongs in a string: ASCII printable, TAB, the
// other whitespace under -w, any byte above 7Fh under -e S. A wider unit counts only when its
// value fits a byte, and never above 7Fh.
inline bool IsStringCharacter(std::uint32_t value, char encoding, bool include_all_whitespace) {
  if (value > 0xFF) return false;
  if (value == '\t' || (value >= 0x20 && value <= 0x7E)) return true;
  if (encoding == 'S' && value > 0x7F) return true;
  return include_all_whitespace && value >= '\t' && value <= '\r';
}

inline std::size_t UnitWidth(char encoding) {
  switch (encoding) {
    case 'b':
    case 'l':
      return 2;
    case 'B':
    case 'L':
      return 4;
    default:
      return 1;
  }
}

inline bool IsKnownEncoding(char encoding) {
  return std::string_view("sSblBL").find(encoding) != std::string_view::npos;
}

// The unit at `at` in the encoding's byte order (s, S, b and B read big-endian).
inline std::uint32_t UnitAt(std::string_view bytes, std::size_t at, char encoding) {
  const std::size_t width = UnitWidth(encoding);
  const bool little = encoding == 'l' || encoding == 'L';
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < width; ++k) {
    const auto b = static_cast<unsigned char>(bytes[at + (little ? width - 1 - k : k)]);
    value = value << 8 | b;
  }
  return value;
}

// printf's "%7lo ", "%7ld " or "%7lx ".
inline std::string OffsetColumn(std::uint64_t offset, char radix) {
  const unsigned base = radix == 'o' ? 8 : radix == 'd' ? 10 : 16;
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[offset % base]);
    offset /= base;
  } while (offset != 0);
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), ' ');
  return digits + ' ';
}

// What goes in front of a string: "NAME: " under -f, then the offset column under -t.
inline std::string StringPrefix(const std::string& name, std::uint64_t offset,
                                const Options& options) {
  std::string prefix;
  if (options.print_file_name) prefix += name + ": ";
  if (options.radix != '\0') prefix += OffsetColumn(offset, options.radix);
  return prefix;
}

// Strings of 8-, 16- or 32-bit units: a run of characters is a string when it has at least
// `min` of them; it ends at the first unit that is no character or at the end of the input,
// where a unit cut short counts as the end. The search goes on one byte past the start of the
// unit that ended it, so wide strings are found at any byte offset.
inline void FindUnitStrings(const std::string& name, std::string_view bytes, const Options& options,
                            std::string& out) {
  const std::size_t width = UnitWidth(options.encoding);
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = at;
    std::string text;
    while (at + width <= bytes.size()) {
      const std::uint32_t value = UnitAt(bytes, at, options.encoding);
      if (!IsStringCharacter(value, options.encoding, options.include_all_whitespace)) break;
      text += static_cast<char>(value);
      at += width;
    }
    if (text.size() >= options.min)
      out += StringPrefix(name, start, options) + text + options.separator;
    if (at + width > bytes.size()) return;
    at += 1;
  }
}

// What a position holds for the -U scan.
enum class Utf8Kind {
  kCharacter,     // ASCII string character, or a whole UTF-8 sequence
  kOther,         // a byte below 80h that is no character
  kContinuation,  // 80h-BFh where no sequence starts
  kBadLead,       // C0h-FFh not followed by the continuation bytes its sequence needs
  kRefused,       // a whole sequence under -U invalid
};

struct Utf8Unit {
  Utf8Kind kind;
  std::size_t length;
};

// The length of the sequence whose lead byte is at `at`: C0h-DFh lead 2 bytes, E0h-EFh 3 and
// F0h-FFh 4, each followed by 80h-BFh. Overlong forms, surrogates and values past 10FFFFh pass;
// 0 when the continuation bytes are missing or the input ends first.
inline std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return 0;
  return length;
}

inline Utf8Unit Utf8UnitAt(std::string_view bytes, std::size_t at, const Options& options) {
  const auto b = static_cast<unsigned char>(bytes[at]);
  if (b < 0x80) {
    const bool character = b != 0x7F && IsStringCharacter(b, 'S', options.include_all_whitespace);
    return {character ? Utf8Kind::kCharacter : Utf8Kind::kOther, 1};
  }
  if (b < 0xC0) return {Utf8Kind::kContinuation, 1};
  const std::size_t length = Utf8SequenceLength(bytes, at);
  if (length == 0) return {Utf8Kind::kBadLead, 1};
  if (options.unicode == Unicode::kInvalid) return {Utf8Kind::kRefused, length};
  return {Utf8Kind::kCharacter, length};
}

// A sequence as -U shows it. The 4-byte escape puts the value's bits in the wrong places
// (F0 9F 98 80, U+1F600, shows as \u07c600) and may take 7 hex digits; that is what is written.
inline std::string ShownSequence(std::string_view seq, const Options& options) {
  const auto b = [&](std::size_t k) {
    return static_cast<unsigned>(static_cast<unsigned char>(seq[k]));
  };
  static constexpr char kHex[] = "0123456789abcdef";
  const auto hex = [](unsigned value, std::size_t at_least) {
    std::string digits;
    do {
      digits.insert(digits.begin(), kHex[value % 16]);
      value /= 16;
    } while (value != 0);
    if (digits.size() < at_least) digits.insert(0, at_least - digits.size(), '0');
    return digits;
  };
  switch (options.unicode) {
    case Unicode::kLocale:
      return std::string(seq.substr(0, 1));  // the lead byte alone, in every locale
    case Unicode::kHex: {
      std::string shown = "<0x";
      for (std::size_t k = 0; k < seq.size(); ++k) shown += hex(b(k), 2);
      return shown + ">";
    }
    default:
      break;
  }
  std::string escape = "\\u";
  if (seq.size() == 2) {
    escape += hex((b(0) & 0x1F) << 6 | (b(1) & 0x3F), 4);
  } else if (seq.size() == 3) {
    escape += hex((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F), 4);
  } else {
    escape += hex((b(0) & 0x07) << 6 | (b(1) & 0x3F) >> 2, 2);
    escape += hex((b(1) & 0x03) << 6 | (b(2) & 0x3C) >> 2, 2);
    escape += hex((b(2) & 0x03) << 6 | (b(3) & 0x3F), 2);
  }
  if (options.unicode == Unicode::kHighlight && options.output_is_terminal)
    return "\033[31;47m" + escape + "\033[0m";
  return escape;
}

// The -U scan: a UTF-8 sequence is one character toward the minimum (none under -U invalid);
// a byte above 7Fh outside a whole sequence ends a string. After a string that ended at a bad
// lead byte, the next string's offset is printed 2^32 too large when nothing but continuation
// bytes lies between that lead byte and it.
inline void FindUtf8Strings(const std::string& name, std::string_view bytes, const Options& options,
                            std::string& out) {
  constexpr std::uint64_t kShift = std::uint64_t{1} << 32;
  std::size_t at = 0;
  bool after_bad_lead = false;
  while (at < bytes.size()) {
    std::uint32_t count = 0;
    std::size_t start = 0;
    bool shifted = false;
    while (at < bytes.size() && count < options.min) {
      const Utf8Unit unit = Utf8UnitAt(bytes, at, options);
      if (unit.kind == Utf8Kind::kCharacter) {
        if (count == 0) {
          start = at;
          shifted = after_bad_lead;
        }
        ++count;
        after_bad_lead = false;
      } else {
        count = 0;
        if (unit.kind != Utf8Kind::kContinuation) after_bad_lead = false;
      }
      at += unit.length;
    }
    if (count < options.min) return;
    out += StringPrefix(name, start + (shifted ? kShift : 0), options);
    at = start;
    while (at < bytes.size()) {
      const Utf8Unit unit = Utf8UnitAt(bytes, at, options);
      if (unit.kind != Utf8Kind::kCharacter) break;
      if (unit.length == 1)
        out += bytes[at];
      else
        out += ShownSequence(bytes.substr(at, unit.length), options);
      at += unit.length;
    }
    out += options.separator;
    after_bad_lead = at < bytes.size() && Utf8UnitAt(bytes, at, options).kind == Utf8Kind::kBadLead;
    if (after_bad_lead) ++at;
  }
}

// The refusals found once every option is read, in the order strings checks them; the
// command line's own errors (an unknown option, a bad number or -U name) come before these
// and are no part of the model.
inline std::optional<std::string> RefusedOptions(const Options& options) {
  if (options.radix != '\0' && options.radix != 'o' && options.radix != 'd' && options.radix != 'x')
    return std::string(kUsage);
  if (options.min == 0) return "invalid minimum string length 0";
  if (options.unicode == Unicode::kDefault && !IsKnownEncoding(options.encoding))
    return std::string(kUsage);
  return std::nullopt;
}

inline Outcome Run(const Options& options, const std::vector<Input>& inputs) {
  Outcome outcome;
  if (const std::optional<std::string> refusal = RefusedOptions(options)) {
    outcome.exit_status = 1;
    outcome.messages.push_back(*refusal);
    return outcome;
  }
  for (const Input& input : inputs) {
    switch (input.kind) {
      case InputKind::kReadable:
        if (options.unicode == Unicode::kDefault)
          FindUnitStrings(input.name, input.bytes, options, outcome.out);
        else
          FindUtf8Strings(input.name, input.bytes, options, outcome.out);
        continue;
      case InputKind::kMissing:
        outcome.messages.push_back("'" + input.name + "': No such file");
        break;
      case InputKind::kUnlocatable:
        outcome.messages.push_back("Warning: could not locate '" + input.name +
                                   "'.  reason: " + input.reason);
        break;
      case InputKind::kDirectory:
        outcome.messages.push_back("Warning: '" + input.name + "' is a directory");
        break;
      case InputKind::kUnreadable:
        outcome.messages.push_back(input.name + ": " + input.reason);
        break;
    }
    outcome.exit_status = 1;
  }
  return outcome;
}

}  // namespace strings_reference
