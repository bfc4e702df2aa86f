#include "launcher/help_text.h"

#include <algorithm>

namespace launcher {

std::string ListedNames(char short_name, std::string_view long_name, std::string_view value_name,
                        Listing listing) {
  std::string names;
  if (short_name != 0 && (listing != Listing::kLongNameOnly || long_name.empty())) {
    names += '-';
    names += short_name;
    if (!long_name.empty()) names += ", ";
  }
  names += long_name;
  if (!value_name.empty()) {
    names += ' ';
    names += value_name;
  }
  return names;
}

std::string FormatHelp(std::string_view intro, const std::vector<HelpLine>& lines,
                       std::string_view closing) {
  constexpr std::size_t kIndent = 2, kGap = 2;
  // Lines without help are not measured, so a long one does not push the column right. With "-j,
  // --jobs N" (12) as the widest, the column is 2 + 12 + 2 = 16 spaces.
  std::size_t widest = 0;
  for (const HelpLine& line : lines)
    if (!line.help.empty()) widest = std::max(widest, line.names.size());
  const std::string column(kIndent + widest + kGap, ' ');

  std::vector<std::string_view> groups;
  for (const HelpLine& line : lines)
    if (std::find(groups.begin(), groups.end(), line.group) == groups.end())
      groups.push_back(line.group);

  std::string text(intro);
  for (const std::string_view group : groups) {
    text += '\n';
    if (!group.empty()) {
      text += group;
      text += ":\n";
    }
    for (const HelpLine& line : lines) {
      if (line.group != group) continue;
      text += std::string(kIndent, ' ') + line.names;
      if (!line.help.empty()) {
        // Never underflows, because names with help are at most `widest` long. For "--min N" the
        // padding is 16 - 2 - 7 = 7.
        text += std::string(column.size() - kIndent - line.names.size(), ' ');
        std::size_t at = 0;
        for (;;) {
          const std::size_t end = line.help.find('\n', at);
          text += line.help.substr(at, end == std::string_view::npos ? end : end - at);
          text += '\n';
          if (end == std::string_view::npos) break;
          text += column;
          at = end + 1;
        }
      } else {
        text += '\n';
      }
    }
  }
  text += '\n';
  text += closing;
  return text;
}

}  // namespace launcher
