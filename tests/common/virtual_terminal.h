// A small terminal for tests: parses what a program writes to its terminal back into cells.
//
// It knows what the terminal front end uses (CUP, cursor moves, ED, EL, SGR with 16, 256 and
// true colours, underline 4 and overline 53, the DEC private modes 1049, 25, 7 and 2004,
// UTF-8 text, BEL, CAN) and records everything else in unknown(), so that a test can assert
// that nothing else was sent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "platform/terminal/color_mode.h"
#include "platform/video/palette.h"

namespace test_support {

// The defaulted comparison covers value and rgb whatever the kind, so the field a kind does not
// use has to stay at its default. Sgr() keeps to this: an RGB colour has value 0, the others an
// empty rgb.
struct VtColor {
  enum Kind { kDefault, kAnsi, kIndexed, kRgb };
  Kind kind = kDefault;
  int value = 0;  // kAnsi 0-15, kIndexed 0-255
  platform::Rgb rgb;
  friend bool operator==(const VtColor&, const VtColor&) = default;
};

// A default cell is what Resize() and the switch to the alternate screen leave behind; erasing
// instead leaves blanks in the colours set at that moment.
struct VtCell {
  char32_t ch = U' ';
  VtColor fg, bg;
  bool underline = false;
  bool overline = false;
};

// The VGA colour (0-15) a colour the front end sent stands for; -1 for the default colour or
// one no VGA colour maps to.
inline int VgaColorOf(const VtColor& color) {
  // Tried in ascending order, so if two VGA colours shared a sent value the lower one would be
  // returned.
  for (int vga = 0; vga < 16; ++vga) {
    switch (color.kind) {
      case VtColor::kDefault:
        return -1;
      case VtColor::kAnsi:
        if (platform::AnsiColorOf(vga) == color.value) return vga;
        break;
      case VtColor::kIndexed:
        if (platform::Palette256Of(vga) == color.value) return vga;
        break;
      case VtColor::kRgb:
        if (platform::kDefaultPalette[vga] == color.rgb) return vga;
        break;
    }
  }
  return -1;
}

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows) { Resize(columns, rows); }

  // Refills both screens, since Index() relies on each holding exactly columns * rows cells. Their
  // text is lost and the cursor goes home, but modes, colours and the parser's state stay as they
  // were.
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    for (auto* screen : {&main_, &alternate_})
      screen->assign(static_cast<std::size_t>(columns) * rows, VtCell{});
    cursor_column_ = cursor_row_ = 0;
  }

  // The parser's state lives in members, so a sequence or a UTF-8 character may be split between
  // two calls.
  void Feed(std::string_view bytes) {
    for (const char c : bytes) Byte(static_cast<std::uint8_t>(c));
  }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Column and row count from 0, unlike the parameters of CUP, and must lie inside the screen, as
  // nothing checks them here.
  const VtCell& At(int column, int row) const { return Screen()[Index(column, row)]; }
  // One row of the screen shown as UTF-8.
  std::string RowText(int row) const {
    // Blank cells are kept, trailing ones too, so the row has one character for each column.
    std::string out;
    for (int column = 0; column < columns_; ++column)
      base::cp866::AppendUtf8(out, At(column, row).ch);
    return out;
  }
  // Whether the text appears anywhere on the screen shown.
  bool Contains(std::string_view utf8) const {
    // Rows are searched one at a time, so text that wraps onto the next row is not found.
    for (int row = 0; row < rows_; ++row)
      if (RowText(row).find(utf8) != std::string::npos) return true;
    return false;
  }
  bool alternate() const { return in_alternate_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool autowrap() const { return autowrap_; }
  bool bracketed_paste() const { return bracketed_paste_; }
  int bells() const { return bells_; }
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  // Sequences and control codes this terminal does not know, as received.
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  enum class State { kGround, kEscape, kCsi, kUtf8 };

  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * columns_ + column;
  }
  std::vector<VtCell>& Screen() { return in_alternate_ ? alternate_ : main_; }
  const std::vector<VtCell>& Screen() const { return in_alternate_ ? alternate_ : main_; }

  void Byte(std::uint8_t byte) {
    // Tested before the state, so it also ends a half-received UTF-8 character. What was collected
    // is dropped without an entry in unknown().
    if (byte == 0x18 || byte == 0x1A) {  // CAN, SUB: break off any sequence
      state_ = State::kGround;
      return;
    }
    switch (state_) {
      case State::kGround:
        Ground(byte);
        break;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kCsi;
          sequence_.clear();
        } else {
          // Only ESC [ is understood. Of a longer escape such as ESC ( B, the first two bytes are
          // recorded and the B is then printed as text.
          state_ = State::kGround;
          unknown_.push_back(std::string("\x1b") + static_cast<char>(byte));
        }
        break;
      case State::kCsi:
        // A new ESC abandons the unfinished sequence; its parameters are cleared when the next '['
        // arrives.
        if (byte == 0x1B) {
          state_ = State::kEscape;
        } else if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::kGround;
          Csi(static_cast<char>(byte));
        } else if (byte >= 0x20 && byte < 0x40) {
          sequence_ += static_cast<char>(byte);
        } else {
          state_ = State::kGround;
          unknown_.push_back("CSI broken by " + std::to_string(byte));
        }
        break;
      case State::kUtf8:
        // The byte that cuts a character short is handled again from the ground state, so an ESC
        // or a letter there keeps its meaning.
        if ((byte & 0xC0) != 0x80) {
          state_ = State::kGround;
          unknown_.push_back("broken UTF-8");
          Ground(byte);
          return;
        }
        // Each continuation byte adds six bits. For E2 84 96 the lead leaves 2, then 2 << 6 | 0x04
        // = 0x84, then 0x84 << 6 | 0x16 = 0x2116, the sign №.
        utf8_ = (utf8_ << 6) | (byte & 0x3F);
        if (--utf8_left_ == 0) {
          state_ = State::kGround;
          Print(utf8_);
        }
        break;
    }
  }

  void Ground(std::uint8_t byte) {
    if (byte == 0x1B) {
      state_ = State::kEscape;
    } else if (byte == 0x07) {
      ++bells_;
    } else if (byte == 0x0D) {
      cursor_column_ = 0;
      wrap_pending_ = false;
    } else if (byte == 0x0A) {
      // Moves down only and keeps the column. On the last row the cursor stays put, as this
      // terminal does not scroll.
      if (cursor_row_ + 1 < rows_) ++cursor_row_;
    } else if (byte < 0x20 || byte == 0x7F) {
      unknown_.push_back("control " + std::to_string(byte));
    } else if (byte < 0x80) {
      Print(byte);
    } else if ((byte & 0xE0) == 0xC0) {
      Utf8(byte & 0x1F, 1);
    } else if ((byte & 0xF0) == 0xE0) {
      Utf8(byte & 0x0F, 2);
    } else if ((byte & 0xF8) == 0xF0) {
      Utf8(byte & 0x07, 3);
    } else {
      unknown_.push_back("bad UTF-8 lead");
    }
  }

  void Utf8(char32_t start, int left) {
    utf8_ = start;
    utf8_left_ = left;
    state_ = State::kUtf8;
  }

  void Print(char32_t ch) {
    // Recorded as unexpected, yet still stored in a cell like other characters.
    if (ch >= 0x80 && ch <= 0x9F) unknown_.push_back("C1 " + std::to_string(ch));
    // The wrap is deferred: on 80 columns the 80th character leaves the cursor on column 79, and
    // only the 81st moves to column 0 of the next row. On the last row it starts that same row
    // again. Without autowrap it overwrites column 79.
    if (wrap_pending_ && autowrap_) {
      cursor_column_ = 0;
      if (cursor_row_ + 1 < rows_) ++cursor_row_;
    }
    wrap_pending_ = false;
    VtCell& cell = Screen()[Index(cursor_column_, cursor_row_)];
    cell = {ch, fg_, bg_, underline_, overline_};
    if (cursor_column_ + 1 < columns_) {
      ++cursor_column_;
    } else {
      wrap_pending_ = true;
    }
  }

  // An omitted parameter becomes -1, so ";5" gives -1, 5. The added ';' flushes the last number,
  // and an empty sequence still gives one -1, so the result is never empty.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    std::string digits;
    const std::string body =
        !sequence_.empty() && sequence_[0] == '?' ? sequence_.substr(1) : sequence_;
    for (const char c : body + ";") {
      if (c == ';') {
        numbers.push_back(digits.empty() ? -1 : std::stoi(digits));
        digits.clear();
      } else {
        digits += c;
      }
    }
    return numbers;
  }

  void Csi(char final_byte) {
    const bool is_private = !sequence_.empty() && sequence_[0] == '?';
    const std::vector<int> n = Numbers();
    // Missing, omitted and zero parameters all take the fallback, so "CSI C" and "CSI 0 C" both
    // move one column.
    auto arg = [&](std::size_t i, int fallback) {
      return i < n.size() && n[i] > 0 ? n[i] : fallback;
    };
    wrap_pending_ = false;
    if (is_private && (final_byte == 'h' || final_byte == 'l')) {
      const bool on = final_byte == 'h';
      for (const int mode : n) {
        if (mode == 1049) {
          // Repeating the current mode changes nothing. Entering blanks the alternate screen;
          // leaving shows the main one with its cells untouched.
          if (on != in_alternate_) {
            in_alternate_ = on;
            if (on) alternate_.assign(alternate_.size(), VtCell{});
          }
        } else if (mode == 25) {
          cursor_visible_ = on;
        } else if (mode == 7) {
          autowrap_ = on;
        } else if (mode == 2004) {
          bracketed_paste_ = on;
        } else {
          unknown_.push_back("mode " + std::to_string(mode));
        }
      }
      return;
    }
    if (is_private) {
      unknown_.push_back("CSI " + sequence_ + final_byte);
      return;
    }
    switch (final_byte) {
      case 'H':
      case 'f':
        // Parameters count from 1 and are clamped to the screen: "100;200" on 80x30 gives row 29,
        // column 79.
        cursor_row_ = std::min(arg(0, 1), rows_) - 1;
        cursor_column_ = std::min(arg(1, 1), columns_) - 1;
        break;
      case 'A':
        cursor_row_ = std::max(0, cursor_row_ - arg(0, 1));
        break;
      case 'B':
        cursor_row_ = std::min(rows_ - 1, cursor_row_ + arg(0, 1));
        break;
      case 'C':
        cursor_column_ = std::min(columns_ - 1, cursor_column_ + arg(0, 1));
        break;
      case 'D':
        cursor_column_ = std::max(0, cursor_column_ - arg(0, 1));
        break;
      case 'J':
        if (arg(0, 0) == 2) {
          // Blanks take the current colours but no lines, even while underline or overline is on.
          // The cursor does not move.
          for (VtCell& cell : Screen()) cell = {U' ', fg_, bg_, false, false};
        } else {
          unknown_.push_back("ED " + sequence_);
        }
        break;
      case 'K':
        for (int c = cursor_column_; c < columns_; ++c)
          Screen()[Index(c, cursor_row_)] = {U' ', fg_, bg_, false, false};
        break;
      case 'm':
        Sgr(n);
        break;
      default:
        unknown_.push_back("CSI " + sequence_ + final_byte);
    }
  }

  // Parameters apply from left to right, so "0;31" ends in red and "31;0" in the default colours.
  void Sgr(const std::vector<int>& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
      // An omitted parameter counts as 0, which makes a bare "CSI m" a full reset.
      const int p = n[i] < 0 ? 0 : n[i];
      if (p == 0) {
        fg_ = bg_ = VtColor{};
        underline_ = overline_ = false;
      } else if (p == 4) {
        underline_ = true;
      } else if (p == 24) {
        underline_ = false;
      } else if (p == 53) {
        overline_ = true;
      } else if (p == 55) {
        overline_ = false;
      } else if (p >= 30 && p <= 37) {
        fg_ = {VtColor::kAnsi, p - 30, {}};
      } else if (p >= 90 && p <= 97) {
        // The bright colours follow the eight plain ones: 94 becomes 94 - 90 + 8 = 12.
        fg_ = {VtColor::kAnsi, p - 90 + 8, {}};
      } else if (p >= 40 && p <= 47) {
        bg_ = {VtColor::kAnsi, p - 40, {}};
      } else if (p >= 100 && p <= 107) {
        bg_ = {VtColor::kAnsi, p - 100 + 8, {}};
      } else if (p == 39) {
        fg_ = VtColor{};
      } else if (p == 49) {
        bg_ = VtColor{};
      } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
        (p == 38 ? fg_ : bg_) = {VtColor::kIndexed, n[i + 2], {}};
        // Steps over the parameters already used; otherwise the 4 in "38;5;4" would switch
        // underline on.
        i += 2;
      } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        (p == 38 ? fg_ : bg_) = {
            VtColor::kRgb,
            0,
            {static_cast<std::uint8_t>(n[i + 2]), static_cast<std::uint8_t>(n[i + 3]),
             static_cast<std::uint8_t>(n[i + 4])}};
        i += 4;
      } else {
        // A 38 or 48 without enough parameters also ends here, and the numbers after it are then
        // read as attributes of their own.
        unknown_.push_back("SGR " + std::to_string(p));
      }
    }
  }

  int columns_ = 0, rows_ = 0;
  std::vector<VtCell> main_, alternate_;
  bool in_alternate_ = false;
  bool cursor_visible_ = true;
  bool autowrap_ = true;
  bool bracketed_paste_ = false;
  // Set when the last column has been filled and the cursor still stands on it; a carriage return
  // or a CSI sequence clears it.
  bool wrap_pending_ = false;
  int cursor_column_ = 0, cursor_row_ = 0;
  // The colours and lines given to the next printed cell, shared by both screens.
  VtColor fg_, bg_;
  bool underline_ = false, overline_ = false;
  int bells_ = 0;
  State state_ = State::kGround;
  // The bytes between "ESC [" and the final byte, a leading '?' included.
  std::string sequence_;
  char32_t utf8_ = 0;
  int utf8_left_ = 0;
  std::vector<std::string> unknown_;
};

}  // namespace test_support
