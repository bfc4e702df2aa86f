/*
 * Copies text one UTF-8 sequence at a time and puts '?' for what a terminal could obey or not
 * decode. ShownOnTerminal handles ASCII itself and asks SequenceLength about the rest;
 * WriteHostErrorLine uses it for one line on standard error.
 */
#include "launcher/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace launcher {

namespace {

bool IsContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[at], 0 when there is none. The second byte's
// range rules out overlong forms, surrogates and code points above U+10FFFF.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // U+D800 would be ED A0 80, so a second byte above 9F makes a surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so that byte(1) is not read past the end of a cut-off sequence.
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (!IsContinuation(byte(i))) return 0;
  return length;
}

}  // namespace

std::string ShownOnTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) {
      out += lead < 0x20 || lead == 0x7F ? '?' : static_cast<char>(lead);
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(text, at);
    // U+0080-U+009F: C2 80 to C2 9F.
    if (length == 0 || (lead == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) <= 0x9F)) {
      out += '?';
      // A bad byte is skipped alone, so that the next one is judged afresh: C3 41 gives "?A". The
      // two bytes of a C1 code give one '?'.
      at += length == 0 ? 1 : length;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

void WriteHostErrorLine(std::string_view line) {
  // Taken off first, or ShownOnTerminal would turn it into '?'; the "\n" added below also ends a
  // line that came without one.
  const bool line_end = !line.empty() && line.back() == '\n';
  if (line_end) line.remove_suffix(1);
  const std::string shown = ShownOnTerminal(line) + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
}

}  // namespace launcher
