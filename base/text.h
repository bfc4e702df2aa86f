// Text: the system's one string type. A length-prefixed run of at most 255 bytes in code page
// 866, kept by value. Every lengthening operation cuts silently at 255 bytes.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

class Text {
 public:
  static constexpr std::size_t kMaxLength = 255;

  constexpr Text() = default;

  // Takes the first 255 bytes of [bytes, bytes + count).
  constexpr Text(const std::uint8_t* bytes, std::size_t count) { AppendBytes(bytes, count); }

  // Raw bytes taken as they are (no code page conversion); cut at 255.
  static Text FromBytes(std::string_view bytes) {
    return Text(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

  // A text of count copies of one byte (cut at 255).
  static constexpr Text Repeat(std::size_t count, std::uint8_t byte) {
    Text t;
    t.length_ = static_cast<std::uint8_t>(std::min(count, kMaxLength));
    for (std::size_t i = 0; i < t.length_; ++i) t.bytes_[i] = byte;
    return t;
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }

  // 0-based access; the byte must exist.
  constexpr std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  constexpr std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }

  constexpr const std::uint8_t* data() const { return bytes_.data(); }
  constexpr std::uint8_t* data() { return bytes_.data(); }
  constexpr const std::uint8_t* begin() const { return bytes_.data(); }
  constexpr const std::uint8_t* end() const { return bytes_.data() + length_; }

  constexpr std::uint8_t front() const { return bytes_[0]; }
  constexpr std::uint8_t back() const { return bytes_[length_ - 1]; }

  // Appending keeps what fits; the rest is dropped without report.
  constexpr Text& push_back(std::uint8_t byte) { return AppendBytes(&byte, 1); }
  constexpr Text& operator+=(const Text& other) { return AppendBytes(other.data(), other.size()); }
  constexpr Text& operator+=(std::uint8_t byte) { return push_back(byte); }

  // Shortens to at most n bytes.
  constexpr void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }
  constexpr void clear() { length_ = 0; }

  // The bytes as a view (valid while this text lives and is unchanged).
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), length_);
  }
  std::string str() const { return std::string(view()); }

  friend constexpr Text operator+(Text a, const Text& b) { return a += b; }
  friend constexpr Text operator+(Text a, std::uint8_t b) { return a.push_back(b); }

  friend constexpr bool operator==(const Text& a, const Text& b) {
    if (a.length_ != b.length_) return false;
    for (std::size_t i = 0; i < a.length_; ++i)
      if (a.bytes_[i] != b.bytes_[i]) return false;
    return true;
  }
  // Byte-wise ordering, as a DOS string compare.
  friend constexpr std::strong_ordering operator<=>(const Text& a, const Text& b) {
    const std::size_t n = std::min(a.length_, b.length_);
    for (std::size_t i = 0; i < n; ++i)
      if (a.bytes_[i] != b.bytes_[i]) return a.bytes_[i] <=> b.bytes_[i];
    return a.length_ <=> b.length_;
  }

 private:
  constexpr Text& AppendBytes(const std::uint8_t* bytes, std::size_t count) {
    const std::size_t n = std::min(count, kMaxLength - length_);
    for (std::size_t i = 0; i < n; ++i) bytes_[length_ + i] = bytes[i];
    length_ = static_cast<std::uint8_t>(length_ + n);
    return *this;
  }

  std::uint8_t length_ = 0;
  std::array<std::uint8_t, kMaxLength> bytes_{};
};

}  // namespace base
