#include "ui/input_line.h"

#include "base/cp866.h"
#include "platform/services.h"
#include "screen/state_stack.h"
#include "support/error_registry.h"
#include "support/strings.h"
#include "ui/keyboard.h"

using namespace base;

namespace vantrel {

namespace {

constexpr Text kMsgTooNarrow = "( окно ввода слишком узко )"_cp866;
constexpr Text kMsgBadJust = "( некорректное значение Just )"_cp866;

constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint8_t kFillerChar = 0xB0;

void NoHook(Text&, std::uint8_t&, bool&) {}

// The keys that leave the proposed text in place when they come first (besides Backspace and
// Enter): the ones that move the cursor or change the case.
KeySet NavigationKeys() {
  KeySet keys;
  for (const KeyCode key :
       {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyDel, kKeyHome, kKeyEnd, kKeyPgUp, kKeyPgDn})
    keys.Add(ScanOf(key));
  return keys;
}

// A code that is neither a character nor an extended key (a replaced GetKeyProc may return
// one) is no key typed: it erases nothing.
bool ErasesProposedText(KeyCode key, const KeySet& navigation) {
  if (IsExtendedKey(key)) return !navigation.Has(ScanOf(key));
  return IsCharacterKey(key) && key != kKeyBackspace && key != kKeyEnter;
}

// The text never outgrows MaxLen and the cursor never leaves it, so that the row always fits
// the interior (at least MaxLen + 2 columns wide).
void KeepInBounds(Text& text, std::uint8_t& cursor, std::uint8_t max_len) {
  text.Truncate(max_len);
  if (cursor > text.size()) cursor = static_cast<std::uint8_t>(text.size());
}

struct EditState {
  Text text;
  std::uint8_t cursor = 0;
  bool done = false;
};

// The column before the first character of the text, or 0 for an unknown Just (a known one
// never gives 0: the interior holds the text and two columns more).
int TextOffset(std::int8_t just, int span, int length) {
  switch (just) {
    case kJustifyLeft:
      return 1;
    case kJustifyRight:
      return span - length;
    case kJustifyCenter:
      return (span + 1 - length) / 2;
    default:
      return 0;
  }
}

// Row 1 of the interior, in window-relative columns: a blank column at each end, the text and
// its filler between them, the cursor cell over them.
void DrawRow(const InputWindow& w, const EditState& s, bool changed, int offset) {
  const int span = w.Win.X2 - w.Win.X1;  // the interior is span + 1 columns wide
  const int length = static_cast<int>(s.text.size());
  PutChar(' ', 1, 1, w.Win.Attr);
  PutChar(' ', static_cast<std::uint8_t>(span + 1), 1, w.Win.Attr);
  const auto filler = [&](int count) {
    return changed ? RepeatChar(static_cast<std::uint8_t>(count), w.Win.FillChar)
                   : Spaces(static_cast<std::uint8_t>(count));
  };
  const ColorAttr filler_color = changed ? w.FillerColor : w.UnchangedColor;
  Print(filler(offset - 1), 2, 1, filler_color);
  Print(s.text, static_cast<std::uint8_t>(offset + 1), 1,
        changed ? w.EditedColor : w.UnchangedColor);
  Print(filler(span - length - offset), static_cast<std::uint8_t>(length + offset + 1), 1,
        filler_color);
  const std::uint8_t under_cursor = s.cursor < length ? s.text[s.cursor] : ' ';
  PutChar(under_cursor, static_cast<std::uint8_t>(s.cursor + offset + 1), 1, w.CursorColor);
}

void HandleKey(KeyCode key, EditState& s, const Text& initial, std::uint8_t max_len,
               InputWindow& w) {
  const std::size_t length = s.text.size();
  const bool at_end = s.cursor >= length;
  switch (key) {
    case kKeyCtrlY:
      s.text.clear();
      s.cursor = 0;
      break;
    case kKeyBackspace:
      if (s.cursor > 0) {
        --s.cursor;
        s.text = DeleteText(s.text, static_cast<std::uint8_t>(s.cursor + 1), 1);
      }
      break;
    case kKeyDel:
      if (!at_end) s.text = DeleteText(s.text, static_cast<std::uint8_t>(s.cursor + 1), 1);
      break;
    case kKeyLeft:
      if (s.cursor > 0) --s.cursor;
      break;
    case kKeyRight:
      if (!at_end) ++s.cursor;
      break;
    case kKeyHome:
      s.cursor = 0;
      break;
    case kKeyEnd:
      s.cursor = static_cast<std::uint8_t>(length);
      break;
    case kKeyUp:
      if (!at_end) s.text[s.cursor] = UpCaseChar(s.text[s.cursor]);
      break;
    case kKeyDown:
      if (!at_end) s.text[s.cursor] = LoCaseChar(s.text[s.cursor]);
      break;
    case kKeyPgUp:
      s.text = UpperText(s.text);
      break;
    case kKeyPgDn:
      s.text = LowerText(s.text);
      break;
    case kKeyEnter:
      s.done = true;
      break;
    case kKeyEsc:
      w.Cancelled = 1;
      s.done = true;
      s.text = initial;
      break;
    default:
      if (IsCharacterKey(key) && length < max_len) {
        s.text = InsertText(Text::Repeat(1, static_cast<std::uint8_t>(key)), s.text,
                            static_cast<std::uint8_t>(s.cursor + 1));
        ++s.cursor;
      }
      break;
  }
}

}  // namespace

void InitInputWindow(InputWindow& w) {
  InitWindow(w.Win);
  w.Win.Kind = kInputWindowKind;
  if (platform::BiosVideoMode() == kMonochromeMode) {
    SetInputColors(w, 7, 112, 7, 7, kFillerChar);
  } else {
    SetInputColors(w, MakeAttr(15, 1), MakeAttr(15, 0), MakeAttr(15, 7), MakeAttr(15, 1),
                   kFillerChar);
  }
  w.Hook = NoHook;
  w.Cancelled = 0;
  w.KeepText = 0;
}

void PlaceInputWindow(InputWindow& w, std::uint8_t row, std::uint8_t from_column,
                      std::uint8_t to_column) {
  SetWindowRect(from_column, row, to_column, row, w.Win);
}

void SetInputColors(InputWindow& w, ColorAttr unchanged, ColorAttr edited, ColorAttr cursor,
                    ColorAttr filler, std::uint8_t fill_char) {
  w.UnchangedColor = unchanged;
  w.EditedColor = edited;
  w.CursorColor = cursor;
  w.FillerColor = filler;
  w.Win.FillChar = fill_char;
}

void SetInputHook(InputWindow& w, InputHook hook) {
  w.Hook = hook;
}

Text InputLine(InputWindow& w, const Text& initial, std::uint8_t max_len, std::int8_t just) {
  PushScreenState();
  ScreenApi.CharDelay = 0;
  ScreenApi.RowDelay = 0;
  w.Cancelled = 0;

  // A proposed text longer than MaxLen is cut to it: the editor never holds more than the user
  // could type, so the row always fits, and the text shows as changed from the start.
  EditState s;
  s.text = initial;
  s.cursor = static_cast<std::uint8_t>(s.text.size());
  KeepInBounds(s.text, s.cursor, max_len);
  bool first_key = true;

  const int span = w.Win.X2 - w.Win.X1;
  if (span - 1 < max_len) {
    PopScreenState();
    RegisterError(kErrorTextTooLong, kMsgTooNarrow);
    return initial;
  }
  OpenWindow(w.Win);
  if (ErrorPending()) {
    // A window whose title did not fit is drawn but not on the stack: close it, so that its
    // memory comes back and the record can open again.
    if (w.Win.IsOpen) CloseWindow(w.Win);
    PopScreenState();
    return initial;
  }
  SetAbsolute(false);

  const KeySet navigation = NavigationKeys();
  while (!s.done) {
    const int offset = TextOffset(just, span, static_cast<int>(s.text.size()));
    if (offset == 0) {
      // Closed before the report: while an error is pending the driver puts nothing back.
      CloseWindow(w.Win);
      PopScreenState();
      RegisterError(kErrorBadParameter, kMsgBadJust);
      return initial;
    }
    DrawRow(w, s, !(s.text == initial), offset);

    const KeyCode key = Keyboard.GetKeyProc();
    if (first_key && w.KeepText == 0 && ErasesProposedText(key, navigation)) {
      s.text.clear();
      s.cursor = 0;
    }
    first_key = false;
    HandleKey(key, s, initial, max_len, w);

    if (w.Hook != nullptr) {
      PushScreenState();
      w.Hook(s.text, s.cursor, s.done);
      PopScreenState();
    }
    // Only a text still to be drawn needs to fit; Esc gives Initial back whole.
    if (!s.done) KeepInBounds(s.text, s.cursor, max_len);
  }
  CloseWindow(w.Win);
  PopScreenState();
  return s.text;
}

}  // namespace vantrel
