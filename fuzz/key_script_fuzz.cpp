// The key-script parser on random scripts: nothing crashes or hangs; a refused script says
// where, inside the script, and gives no keys; and a script put together from known pieces
// gives exactly their keys, whatever line ends lie between them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keyboard/key_script.h"

namespace {

using platform::KeyStroke;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "key_script_fuzz: %s\n", what);
  std::abort();
}

// Pieces of a script with the key each stands for, as a PC BIOS gives it: written down here
// from the BIOS's tables, apart from the parser's.
struct Piece {
  const char* text;  // UTF-8
  KeyStroke key;
};
constexpr Piece kPieces[] = {
    {"<Enter>", {0x0D, 0x1C}},
    {"<Esc>", {0x1B, 0x01}},
    {"<Bksp>", {0x08, 0x0E}},
    {"<Tab>", {0x09, 0x0F}},
    {"<Space>", {0x20, 0x39}},
    {"<Up>", {0, 0x48}},
    {"<Down>", {0, 0x50}},
    {"<Left>", {0, 0x4B}},
    {"<Right>", {0, 0x4D}},
    {"<Home>", {0, 0x47}},
    {"<End>", {0, 0x4F}},
    {"<PgUp>", {0, 0x49}},
    {"<PgDn>", {0, 0x51}},
    {"<Ins>", {0, 0x52}},
    {"<Del>", {0, 0x53}},
    {"<F1>", {0, 0x3B}},
    {"<F10>", {0, 0x44}},
    {"<Ctrl-Y>", {0x19, 0x15}},
    {"<Ctrl-Break>", {0, 0, true}},
    {"a", {'a', 0x1E}},
    {"Z", {'Z', 0x2C}},
    {"5", {'5', 0x06}},
    {" ", {' ', 0x39}},
    {"<<", {'<', 0x33}},
    {"й", {0xA9, 0x10}},
    {"Я", {0x9F, 0x2C}},
    {"ж", {0xA6, 0x27}},
};

bool Same(const KeyStroke& a, const KeyStroke& b) {
  return a.ctrl_break == b.ctrl_break &&
         (a.ctrl_break || (a.character == b.character && a.scan == b.scan));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    // Any bytes at all.
    const std::string script = in.ConsumeBytesAsString(in.remaining_bytes());
    const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script);
    if (parsed.error) {
      Check(parsed.keys.empty(), "a refused script gave keys");
      Check(parsed.error->byte_offset < script.size() || script.empty(),
            "the error lies outside the script");
      Check(parsed.error->key_number >= 1, "the error names no key");
      Check(!parsed.error->reason.empty(), "the error gives no reason");
    } else {
      Check(parsed.keys.size() <= script.size(), "more keys than bytes");
    }
    return 0;
  }
  // A script of known pieces, with line ends between some of them.
  std::string script;
  std::vector<KeyStroke> want;
  while (in.remaining_bytes() > 0) {
    const Piece& p = kPieces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
    script += p.text;
    want.push_back(p.key);
    if (in.ConsumeBool()) script += in.ConsumeBool() ? "\n" : "\r\n";
  }
  const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script);
  Check(!parsed.error, "a script of known pieces was refused");
  Check(parsed.keys.size() == want.size(), "a script of known pieces gave another number of keys");
  for (std::size_t i = 0; i < want.size(); ++i)
    Check(Same(parsed.keys[i], want[i]), "a piece gave another key");
  return 0;
}
