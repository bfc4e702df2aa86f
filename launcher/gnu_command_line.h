// A command line read from a table of options (launcher/option_table.h) as GNU getopt_long
// reads one, so that a program standing in for a GNU tool takes that tool's command lines:
//
// - "@FILE" is replaced by the words of FILE first (launcher/argument_files.h);
// - options and operands may come in any order ("FILE -n 3"), until "--"; with POSIXLY_CORRECT
//   in the environment the options end at the first operand;
// - short options group: "-fn4", "-an 4", "-wtx" (a letter with a value takes the rest of the
//   argument, else the next argument, whatever it is);
// - a long name may be cut to any prefix that names one option ("--rad=x"), or that names one
//   row with claims_abbreviations among others without it; the full name always wins;
// - "--name=value" and "--name value" are the same for an option with a value.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/argument_files.h"
#include "launcher/option_table.h"
#include "launcher/option_values.h"

namespace launcher {

// The row a long name ("--rad", without "=value") names as getopt_long reads it; null when
// none does, with the reason ("unknown option --x", or the rows it could name).
template <typename Options>
const OptionRow<Options>* FindLongOption(const OptionTable<Options>& table, const std::string& name,
                                         std::string& why) {
  if (name == "--") {
    why = "an option without a name: --";
    return nullptr;
  }
  std::vector<const OptionRow<Options>*> matches, claimed;
  for (const OptionRow<Options>& row : table.rows) {
    if (row.long_name.empty()) continue;
    if (row.long_name == name) return &row;
    if (row.long_name.substr(0, name.size()) != name) continue;
    matches.push_back(&row);
    if (row.claims_abbreviations) claimed.push_back(&row);
  }
  if (matches.size() == 1) return matches.front();
  if (claimed.size() == 1) return claimed.front();
  if (matches.empty()) {
    why = "unknown option " + name;
    return nullptr;
  }
  std::vector<std::string_view> names;
  for (const OptionRow<Options>* row : matches) names.push_back(row->long_name);
  why = "ambiguous option " + name + " (" + JoinedNames(names) + ")";
  return nullptr;
}

// Reads the command line into `options`, argument by argument, as above. False at the first
// bad argument, with the message (no program name, no line end) in `error`.
template <typename Options>
bool ReadGnuCommandLine(int argc, char** argv, const OptionTable<Options>& table, Options& options,
                        std::string& error) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ExpandArgumentFiles(args, error)) return false;
  const bool options_end_at_operand = std::getenv("POSIXLY_CORRECT") != nullptr;
  bool options_done = false, operand_seen = false;
  std::string value, why;
  // Sets the row's value, naming the option by its long name, else as typed.
  const auto set = [&](const OptionRow<Options>& row, const std::string& typed) {
    why.clear();
    if (row.set(options, value, why)) return true;
    const std::string name = row.long_name.empty() ? typed : std::string(row.long_name);
    error = row.value_name.empty() || row.digits ? why : name + ": " + why;
    return false;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      options_done = options_done || options_end_at_operand;
      operand_seen = true;
      if (!table.operand(options, arg, error)) return false;
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg[1] == '-') {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(0, eq);
      const OptionRow<Options>* row = FindLongOption(table, name, error);
      if (row == nullptr) return false;
      const std::string full(row->long_name);
      value.clear();
      if (row->value_name.empty()) {
        if (eq != std::string::npos) {
          error = full + " takes no value";
          return false;
        }
      } else if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = full + " needs a value";
        return false;
      }
      if (!set(*row, full)) return false;
      if (row->ends_reading) return true;
      continue;
    }
    // A group of short options; the digits among them make one option of the argument.
    const OptionRow<Options>* digits_row = nullptr;
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const char letter = arg[at];
      const std::string typed = std::string("-") + letter;
      const OptionRow<Options>* row = nullptr;
      for (const OptionRow<Options>& candidate : table.rows) {
        const bool digit = letter >= '0' && letter <= '9';
        if ((candidate.short_name != 0 && candidate.short_name == letter) ||
            (candidate.digits && digit)) {
          row = &candidate;
          break;
        }
      }
      if (row == nullptr) {
        error = "unknown option " + typed;
        return false;
      }
      if (row->digits) {
        digits_row = row;
        continue;
      }
      value.clear();
      const bool takes_value = !row->value_name.empty();
      if (takes_value) {
        if (at + 1 < arg.size()) {
          value = arg.substr(at + 1);
        } else if (i + 1 < args.size()) {
          value = args[++i];
        } else {
          error = typed + " needs a value";
          return false;
        }
      }
      if (!set(*row, typed)) return false;
      if (row->ends_reading) return true;
      if (takes_value) break;
    }
    if (digits_row != nullptr) {
      const bool alone = arg.find_first_not_of("0123456789", 1) == std::string::npos;
      value = alone && !operand_seen ? arg.substr(1) : arg;
      if (!set(*digits_row, arg)) return false;
    }
  }
  return true;
}

}  // namespace launcher
