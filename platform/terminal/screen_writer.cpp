/*
 * Builds strings of escape sequences and UTF-8 text that the caller sends. RenderFrameUpdate walks
 * the cells row by row, skips those equal to the previous frame, and for each of the rest moves
 * the cursor if needed, selects the attributes and adds the glyph. The cursor position and
 * SgrState are local to one call and start as unknown, so no update relies on attributes an
 * earlier one selected. Only the glyph table, filled on first use, lasts between calls.
 */
#include "platform/terminal/screen_writer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "platform/video/screen_charset.h"

using namespace base;

namespace platform {

namespace {

// The glyphs of all 256 codes, encoded once.
const std::array<std::string, 256>& Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> table;
    for (int code = 0; code < 256; ++code) {
      char32_t cp = ScreenCharToUnicode(static_cast<std::uint8_t>(code));
      const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
      // Surrogates and values past 0x10FFFF have no valid UTF-8 form; 0x7F to 0x9F are DEL and the
      // C1 controls, among them 0x9B, a one-character CSI.
      if (control || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'?';
      cp866::AppendUtf8(table[code], cp);
    }
    return table;
  }();
  return glyphs;
}

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

// ESC [ row ; column H, 0-based arguments.
void AppendCursorTo(std::string& out, int column, int row) {
  out += "\x1b[";
  // CUP takes a missing parameter as 1, so a zero coordinate is left out: column 0 of row 0 gives
  // ESC[H, column 4 of row 0 gives ESC[;5H and column 0 of row 2 gives ESC[3H.
  if (row > 0) AppendNumber(out, row + 1);
  if (column > 0) {
    out += ';';
    AppendNumber(out, column + 1);
  }
  out += 'H';
}

// The attributes the terminal draws with, as far as this update knows them.
class SgrState {
 public:
  explicit SgrState(ColorMode mode) : mode_(mode) {}

  bool Matches(const TerminalCell& cell) const {
    return known_ && cell.foreground == current_.foreground &&
           cell.background == current_.background && cell.lines == current_.lines;
  }

  void Select(std::string& out, const TerminalCell& cell) {
    if (Matches(cell)) return;
    std::string params;
    // The reset turns both lines off, so after it only the lines the cell has need a code; once
    // the state is known, just the differences from current_ are sent.
    if (!known_) params = "0;";
    if (!known_ || cell.foreground != current_.foreground) {
      AppendSgrColor(params, cell.foreground, false, mode_);
      params += ';';
    }
    if (!known_ || cell.background != current_.background) {
      AppendSgrColor(params, cell.background, true, mode_);
      params += ';';
    }
    const bool underline = (cell.lines & kUnderline) != 0;
    const bool overline = (cell.lines & kOverline) != 0;
    if (!known_ ? underline : underline != ((current_.lines & kUnderline) != 0))
      params += underline ? "4;" : "24;";
    if (!known_ ? overline : overline != ((current_.lines & kOverline) != 0))
      params += overline ? "53;" : "55;";
    // The separator after the last parameter goes: from underlined to plain in the same colours,
    // only ESC[24m is sent.
    params.pop_back();
    out += "\x1b[";
    out += params;
    out += 'm';
    current_ = cell;
    known_ = true;
  }

 private:
  ColorMode mode_;
  bool known_ = false;
  TerminalCell current_;
};

// Unchanged cells rewritten rather than jumped over when the gap is this short and needs no
// change of attributes: a cursor move costs four bytes or more.
constexpr int kMaxRewrittenGap = 3;

}  // namespace

bool FrameFits(const TerminalFrame& frame, TerminalSize size) {
  return size.columns >= frame.columns && size.rows >= frame.rows;
}

void AppendCellGlyph(std::string& out, std::uint8_t code) {
  out += Glyphs()[code];
}

std::string RenderFrameUpdate(const TerminalFrame* previous, const TerminalFrame& next,
                              TerminalSize size, ColorMode mode) {
  std::string out;
  const bool full =
      previous == nullptr || previous->columns != next.columns || previous->rows != next.rows;
  if (full) {
    out.reserve(static_cast<std::size_t>(next.columns) * next.rows * 3 + 512);
    // Attributes are reset before the erase because many terminals fill erased cells with the
    // current background.
    out += "\x1b[0m\x1b[2J";
  }
  // An odd spare column or row falls to the right or bottom: 85 columns for a frame of 80 give
  // left = 2. A frame that does not fit could make these negative.
  const int left = (size.columns - next.columns) / 2;
  const int top = (size.rows - next.rows) / 2;
  SgrState sgr(mode);
  int cursor_column = -1, cursor_row = -1;  // terminal cell; -1 unknown

  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const TerminalCell& cell = next.At(column, row);
      if (!full && previous->At(column, row) == cell) continue;
      const int x = left + column, y = top + row;
      if (cursor_row != y || cursor_column < 0 || cursor_column > x) {
        AppendCursorTo(out, x, y);
      } else if (const int gap = x - cursor_column; gap > 0) {
        // column - gap is the frame column under the cursor. With changes in columns 10 and 13,
        // the cursor is left over 11 and gap is 2: columns 11 and 12 are sent again if their
        // attributes are the selected ones, else ESC[2C jumps them.
        bool rewrite = gap <= kMaxRewrittenGap;
        for (int c = column - gap; rewrite && c < column; ++c)
          rewrite = sgr.Matches(next.At(c, row));
        if (rewrite) {
          for (int c = column - gap; c < column; ++c) AppendCellGlyph(out, next.At(c, row).code);
        } else {
          out += "\x1b[";
          if (gap > 1) AppendNumber(out, gap);
          out += 'C';
        }
      }
      sgr.Select(out, cell);
      AppendCellGlyph(out, cell.code);
      cursor_row = y;
      // After the terminal's last column the cursor waits to wrap: its place is not known.
      cursor_column = x + 1 < size.columns ? x + 1 : -1;
    }
  }
  return out;
}

std::string RenderTooSmallMessage(TerminalSize size, int needed_columns, int needed_rows) {
  const std::vector<std::string> paragraphs = {
      "Tolvern needs a terminal of " + std::to_string(needed_columns) + "x" +
          std::to_string(needed_rows) + " characters;",
      "this one is " + std::to_string(size.columns) + "x" + std::to_string(size.rows) + ".",
      "Please enlarge it.",
  };
  // Each paragraph wrapped at word ends to the terminal's width (long words are cut).
  std::vector<std::string> lines;
  // At least 1: a width of 0 would cut nothing off a word and the loop below would not end.
  const std::size_t width = size.columns > 0 ? static_cast<std::size_t>(size.columns) : 1;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
      std::size_t end = paragraph.find(' ', at);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(at, end - at);
      at = end + 1;
      while (!word.empty()) {
        // One place goes to the space before the word; std::min keeps the unsigned difference from
        // wrapping when the line is full. At width 10, "this one" leaves room for 1, so "is"
        // starts the next line.
        const std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
        if (word.size() <= room) {
          if (!line.empty()) line += ' ';
          line += word;
          word.clear();
        } else if (line.empty()) {
          lines.push_back(word.substr(0, width));
          word.erase(0, width);
        } else {
          lines.push_back(line);
          line.clear();
        }
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  if (size.rows > 0 && lines.size() > static_cast<std::size_t>(size.rows)) lines.resize(size.rows);

  std::string out = "\x1b[0m\x1b[2J";
  const int top = std::max(0, (size.rows - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The text is ASCII, so its bytes count as columns.
    const int column = std::max(0, (size.columns - static_cast<int>(lines[i].size())) / 2);
    AppendCursorTo(out, column, top + static_cast<int>(i));
    out += lines[i];
  }
  return out;
}

}  // namespace platform
