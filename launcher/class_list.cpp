/*
 * Turns a list of character classes from the command line into one bit word. A text of digits is
 * taken as the word itself; anything else is split at commas, looked up name by name and joined by
 * OR, so a repeated name changes nothing. flags is set only on success, why only on failure.
 */
#include "launcher/class_list.h"

#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "launcher/command_line.h"
#include "launcher/option_values.h"

using namespace tolvern;

namespace launcher {

namespace {

constexpr NamedValue<std::int32_t> kClassNames[] = {
    {"latin", kClassLatin},           {"cyrillic", kClassCyrillic}, {"space", kClassSpace},
    {"digits", kClassDigits},         {"punct", kClassPunctuation}, {"printable", kClassPrintable},
    {"whitespace", kClassWhitespace}, {"extended", kClassExtended}, {"all", kAllClasses}};

// Every bit a word may hold: the program's five and the shell's three.
constexpr std::int32_t kEveryClass =
    kAllClasses | kClassPrintable | kClassWhitespace | kClassExtended;

}  // namespace

bool ParseClassList(const std::string& list, std::int32_t& flags, std::string& why) {
  long word;
  if (ParseDecimal(list, word)) {
    // ParseDecimal takes digits only, at most 9, so word is never negative and only the top needs
    // a test; a longer number falls through and is refused as a name.
    if (word > kEveryClass) {
      why = "a bit word is 0.." + std::to_string(kEveryClass) + ", not " + list;
      return false;
    }
    flags = static_cast<std::int32_t>(word);
    return true;
  }
  std::int32_t bits = 0;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = list.find(',', at);
    // An empty list or a stray comma gives an empty item, which matches no name: "latin," is
    // refused.
    const std::string item = list.substr(at, comma == std::string::npos ? comma : comma - at);
    bool known = false;
    for (const NamedValue<std::int32_t>& named : kClassNames) {
      if (item == named.name) {
        bits |= named.value;
        known = true;
      }
    }
    if (!known) {
      std::vector<std::string_view> names;
      for (const NamedValue<std::int32_t>& named : kClassNames) names.push_back(named.name);
      const std::string word_range = "0.." + std::to_string(kEveryClass);
      // names holds views, so this text needs a variable that outlives the JoinedNames call.
      names.push_back(word_range);
      why = "unknown class '" + item + "' (use " + JoinedNames(names) + ")";
      return false;
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  flags = bits;
  return true;
}

}  // namespace launcher
