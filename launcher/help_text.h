// The --help of a program, made from its table of options: the words before the options, the
// options with their help texts in one column, group by group, and the words after them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Where an option shows in --help.
enum class Listing {
  kNames,           // "-j, --jobs N" and its help text, on a line of its own
  kLongNameOnly,    // the same without its short name, which is accepted but not offered
  kBesidePrevious,  // its names after those of the option before, on that line and with its
                    // help text ("--help, --version")
  kUnlisted,        // told of in another option's help text
};

// The names of an option as --help lists them: "-j, --jobs N", "--help", "--min N".
std::string ListedNames(char short_name, std::string_view long_name, std::string_view value_name,
                        Listing listing);

// One line of the list: what is typed ("SOURCE", "-j, --jobs N"), what it does (its default
// included; '\n' between the lines it takes, which line up under the first), and the heading
// it is listed under ("" for none).
struct HelpLine {
  std::string names;
  std::string_view help;
  std::string_view group;
};

// Something that is no option but is listed with them, such as a program's operand.
struct HelpOperand {
  std::string_view name = {};
  std::string_view help = {};
  std::string_view group = {};
};

// The words around the list: `intro` before it ("Usage: ..." and what the program does),
// `closing` after it, each ending in a line end; a blank line goes between them and the list.
struct HelpPage {
  std::string_view intro = {};
  std::span<const HelpOperand> operands = {};  // listed first, each in its group
  std::string_view closing = {};
};

// The help: the groups in the order they first appear, a blank line between them and "Title:"
// heading each that has a title; in a group, the lines in the order given. The help texts begin
// in one column, two spaces after the longest names that have one.
std::string FormatHelp(std::string_view intro, const std::vector<HelpLine>& lines,
                       std::string_view closing);

}  // namespace launcher
