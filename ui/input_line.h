// The input line: one line of text edited in its own one-row window.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/text.h"
#include "screen/screen_api.h"
#include "screen/windows.h"

namespace vantrel {

inline constexpr std::uint8_t kInputWindowKind = 6;

// Called after every key with the text, the cursor and the done flag; may change all three.
using InputHook = void (*)(base::Text& text, std::uint8_t& cursor, bool& done);

struct InputWindow {
  Window Win;  // Kind 6
  ColorAttr UnchangedColor = 0;
  ColorAttr CursorColor = 0;
  ColorAttr EditedColor = 0;
  ColorAttr FillerColor = 0;
  std::uint8_t Cancelled = 0;  // set when editing ended with Esc
  std::uint8_t KeepText = 0;   // nonzero: the first key never erases the initial text
  InputHook Hook = nullptr;
};
static_assert(std::is_standard_layout_v<InputWindow>);

void InitInputWindow(InputWindow& w);
void PlaceInputWindow(InputWindow& w, std::uint8_t row, std::uint8_t from_column,
                      std::uint8_t to_column);
// Note the order: it differs from the fields'.
void SetInputColors(InputWindow& w, ColorAttr unchanged, ColorAttr edited, ColorAttr cursor,
                    ColorAttr filler, std::uint8_t fill_char);
void SetInputHook(InputWindow& w, InputHook hook);
// Opens the window, edits, closes it; Enter gives the edited text, Esc the initial one.
base::Text InputLine(InputWindow& w, const base::Text& initial, std::uint8_t max_len,
                     std::int8_t just);

}  // namespace vantrel
