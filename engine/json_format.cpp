#include "engine/json_format.h"

#include "engine/run_text.h"
#include "engine/scan_kernel.h"

namespace tolvern {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned b = at(i);
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;   // overlong
    if (b == 0xED) high = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;   // overlong
    if (b == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string JsonStringOf(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) {
      const std::size_t length = Utf8SequenceAt(bytes, i);
      if (length == 0) {
        out += '?';
        ++i;
      } else if (b == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
        // U+0080-U+009F, the C1 controls, escaped as the C0 ones are: a terminal acts on them.
        static constexpr char kHex[] = "0123456789abcdef";
        const auto c = static_cast<unsigned char>(bytes[i + 1]);
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        i += 2;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

JsonFormat::JsonFormat(std::string_view name, Encoding encoding, unsigned min_length,
                       std::uint64_t origin)
    : before_offset_("{\"source\":\"" + JsonStringOf(name) + "\",\"offset\":"),
      after_offset_(std::string(",\"encoding\":\"") + EncodingName(encoding) + "\",\"text\":\""),
      min_(min_length),
      origin_(origin),
      as_read_(WritesBytesAsRead(encoding)),
      writing_(Utf8Writing(encoding)) {}

std::size_t JsonFormat::MaxOutput(std::size_t count) const {
  // A character is at most six bytes: a control character or a byte of "8bit" escaped.
  return 6 * count +
         MostRuns(count, min_) *
             (before_offset_.size() + kMostOffsetBytes + after_offset_.size() + 3) +
         kScanSlack;
}

std::uint8_t* JsonFormat::Open(std::uint8_t* out, std::uint64_t offset) const {
  out = PutBytes(out, before_offset_.data(), before_offset_.size());
  out = PutNumber(out, origin_ + offset, 10, 1);
  return PutBytes(out, after_offset_.data(), after_offset_.size());
}

std::uint8_t* JsonFormat::Piece(std::uint8_t* out, const std::uint8_t* bytes,
                                std::size_t count) const {
  // Escaped: '"' and '\', the control characters of the whitespace class, and the bytes above
  // 0x7F of strings' encodings, which are no text of a known encoding: each as \u00XX, the
  // byte's own value, whatever the chunks around it (a run's pieces decode alike however it is
  // cut). The rest are code page 866 characters, written in UTF-8, or ASCII.
  const auto escaped = [this](std::uint8_t b) {
    return b == '"' || b == '\\' || b < 0x20 || (as_read_ && b >= 0x80);
  };
  std::size_t from = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!escaped(bytes[i])) continue;
    out = PutChars(out, bytes + from, i - from, writing_);
    *out++ = '\\';
    if (bytes[i] == '"' || bytes[i] == '\\') {
      *out++ = bytes[i];
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      *out++ = 'u';
      *out++ = '0';
      *out++ = '0';
      *out++ = static_cast<std::uint8_t>(kHex[bytes[i] >> 4]);
      *out++ = static_cast<std::uint8_t>(kHex[bytes[i] & 15]);
    }
    from = i + 1;
  }
  return PutChars(out, bytes + from, count - from, writing_);
}

std::uint8_t* JsonFormat::Close(std::uint8_t* out) const {
  return PutBytes(out, "\"}\n", 3);
}

}  // namespace tolvern
