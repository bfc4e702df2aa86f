// A program's command line read from a table with one row per option (its names, whether it
// takes a value, its help text and group, what it sets), from which the parser, --help and
// the tests all come, so that an option is written once.
//
// "--name value" and "--name=value" are the same; a short name takes its value as "-j 4" or
// "-j4", and a short flag stands alone ("-h", never "-hx"). "--" ends the options and "-" is an
// operand (launcher/command_line.h). A table may be read as getopt_long reads a command line
// instead, grouped letters, abbreviations and all (launcher/gnu_command_line.h).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/command_line.h"
#include "launcher/help_text.h"

namespace launcher {

template <typename Options>
struct OptionRow {
  std::string_view long_name = {};   // "--min"; empty for an option with a short name only
  char short_name = 0;               // 'j' for "-j N" and "-jN"; 0 for none
  std::string_view value_name = {};  // "N" as --help shows it; empty for a flag, which takes none
  std::string_view help = {};        // what it does, with its default; '\n' between its lines
  std::string_view group = {};       // the heading --help lists it under; "" for none
  // What the option sets from its value ("" for a flag). False with the reason: for an option
  // with a value the message is "--name: reason", for a flag the reason alone.
  bool (*set)(Options& options, const std::string& value, std::string& why) = nullptr;
  Listing listing = Listing::kNames;
  // The rest of the command line is left unread (a --help that answers at once).
  bool ends_reading = false;
  // Read as getopt_long reads: an abbreviation this row shares only with rows that lack the
  // mark names this row, so that the abbreviations of another program's options keep working
  // beside options of one's own.
  bool claims_abbreviations = false;
  // Read as getopt_long reads: the options "-0" to "-9", as one ("-N", "-12"); `set` gets the
  // digits of an argument that is "-" and digits alone and stands before every operand, and
  // the argument as given otherwise ("-3f", or after an operand), once per argument.
  bool digits = false;
};

template <typename Options>
struct OptionTable {
  std::span<const OptionRow<Options>> rows;
  // An argument that is no option (required); false with the whole message.
  bool (*operand)(Options& options, const std::string& operand, std::string& why) = nullptr;
};

// The row an option argument ("--min", "-j", "-j4") names, and the value a short name carries
// ("4"); null when none does.
template <typename Options>
const OptionRow<Options>* FindOption(const OptionTable<Options>& table, const std::string& name,
                                     std::string& attached) {
  attached.clear();
  if (name.rfind("--", 0) == 0) {
    for (const OptionRow<Options>& row : table.rows)
      if (name == row.long_name) return &row;
    return nullptr;
  }
  for (const OptionRow<Options>& row : table.rows) {
    if (row.short_name == 0 || name[1] != row.short_name) continue;
    if (name.size() == 2) return &row;
    if (row.value_name.empty()) return nullptr;
    attached = name.substr(2);
    return &row;
  }
  return nullptr;
}

// Reads the command line into `options`, argument by argument, in order. False at the first
// bad argument, with the message (no program name, no line end) in `error`.
template <typename Options>
bool ReadCommandLine(int argc, char** argv, const OptionTable<Options>& table, Options& options,
                     std::string& error) {
  CommandLine command_line(argc, argv);
  Argument arg;
  std::string value, why;
  while (command_line.Next(arg)) {
    if (!arg.is_option) {
      if (!table.operand(options, arg.name, error)) return false;
      continue;
    }
    std::string attached;
    const OptionRow<Options>* row = FindOption(table, arg.name, attached);
    if (row == nullptr) {
      error = "unknown option " + arg.name;
      return false;
    }
    value.clear();
    if (row->value_name.empty()) {
      if (arg.inline_value) {
        error = arg.name + " takes no value";
        return false;
      }
    } else if (!attached.empty()) {
      value = attached;
    } else if (!command_line.TakeValue(arg, value)) {
      error = arg.name + " needs a value";
      return false;
    }
    why.clear();
    if (!row->set(options, value, why)) {
      error = row->value_name.empty() ? why : std::string(row->long_name) + ": " + why;
      return false;
    }
    if (row->ends_reading) return true;
  }
  return true;
}

// The lines of --help for the page's operands and the table's options.
template <typename Options>
std::vector<HelpLine> HelpLines(const HelpPage& page, const OptionTable<Options>& table) {
  std::vector<HelpLine> lines;
  for (const HelpOperand& operand : page.operands)
    lines.push_back({std::string(operand.name), operand.help, operand.group});
  for (const OptionRow<Options>& row : table.rows) {
    if (row.listing == Listing::kUnlisted) continue;
    std::string names = "-";
    if (row.digits)
      names += row.value_name;
    else
      names = ListedNames(row.short_name, row.long_name, row.value_name, row.listing);
    if (row.listing == Listing::kBesidePrevious && !lines.empty())
      lines.back().names += ", " + names;
    else
      lines.push_back({names, row.help, row.group});
  }
  return lines;
}

template <typename Options>
std::string HelpText(const HelpPage& page, const OptionTable<Options>& table) {
  return FormatHelp(page.intro, HelpLines(page, table), page.closing);
}

}  // namespace launcher
