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
#include <utility>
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

// One reading of a command line: the arguments, where it stands, and the value being set.
template <typename Options>
class GnuCommandLine {
 public:
  // What an argument leaves: read on, the reading ended (--help, --version), or an error.
  enum class Step { kOn, kEnd, kFailed };

  GnuCommandLine(std::vector<std::string> args, const OptionTable<Options>& table, Options& options,
                 std::string& error)
      : args_(std::move(args)), table_(table), options_(options), error_(error) {}

  bool Read() {
    const bool options_end_at_operand = std::getenv("POSIXLY_CORRECT") != nullptr;
    bool options_done = false;
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const std::string arg = args_[i_];
      if (options_done || arg.size() < 2 || arg[0] != '-') {
        options_done = options_done || options_end_at_operand;
        operand_seen_ = true;
        if (!table_.operand(options_, arg, error_)) return false;
        continue;
      }
      if (arg == "--") {
        options_done = true;
        continue;
      }
      const Step step = arg[1] == '-' ? ReadLong(arg) : ReadShortGroup(arg);
      if (step != Step::kOn) return step == Step::kEnd;
    }
    return true;
  }

 private:
  // Sets the row's value, naming the option by its long name, else as typed.
  bool Set(const OptionRow<Options>& row, const std::string& typed) {
    why_.clear();
    if (row.set(options_, value_, why_)) return true;
    const std::string name = row.long_name.empty() ? typed : std::string(row.long_name);
    error_ = row.value_name.empty() || row.digits ? why_ : name + ": " + why_;
    return false;
  }

  Step Failed(std::string message) {
    error_ = std::move(message);
    return Step::kFailed;
  }

  Step After(const OptionRow<Options>& row, const std::string& typed) {
    if (!Set(row, typed)) return Step::kFailed;
    return row.ends_reading ? Step::kEnd : Step::kOn;
  }

  // "--name", "--name=value" or "--name value".
  Step ReadLong(const std::string& arg) {
    const std::size_t eq = arg.find('=');
    const OptionRow<Options>* row = FindLongOption(table_, arg.substr(0, eq), error_);
    if (row == nullptr) return Step::kFailed;
    const std::string full(row->long_name);
    value_.clear();
    if (row->value_name.empty()) {
      if (eq != std::string::npos) return Failed(full + " takes no value");
    } else if (eq != std::string::npos) {
      value_ = arg.substr(eq + 1);
    } else if (i_ + 1 < args_.size()) {
      value_ = args_[++i_];
    } else {
      return Failed(full + " needs a value");
    }
    return After(*row, full);
  }

  const OptionRow<Options>* ShortRow(char letter) const {
    const bool digit = letter >= '0' && letter <= '9';
    for (const OptionRow<Options>& candidate : table_.rows)
      if ((candidate.short_name != 0 && candidate.short_name == letter) ||
          (candidate.digits && digit))
        return &candidate;
    return nullptr;
  }

  // A group of short options; the digits among them make one option of the argument.
  Step ReadShortGroup(const std::string& arg) {
    const OptionRow<Options>* digits_row = nullptr;
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const std::string typed = std::string("-") + arg[at];
      const OptionRow<Options>* row = ShortRow(arg[at]);
      if (row == nullptr) return Failed("unknown option " + typed);
      if (row->digits) {
        digits_row = row;
        continue;
      }
      value_.clear();
      const bool takes_value = !row->value_name.empty();
      if (takes_value) {
        if (at + 1 < arg.size())
          value_ = arg.substr(at + 1);
        else if (i_ + 1 < args_.size())
          value_ = args_[++i_];
        else
          return Failed(typed + " needs a value");
      }
      if (const Step step = After(*row, typed); step != Step::kOn) return step;
      if (takes_value) break;
    }
    if (digits_row == nullptr) return Step::kOn;
    const bool alone = arg.find_first_not_of("0123456789", 1) == std::string::npos;
    value_ = alone && !operand_seen_ ? arg.substr(1) : arg;
    return Set(*digits_row, arg) ? Step::kOn : Step::kFailed;
  }

  std::vector<std::string> args_;
  const OptionTable<Options>& table_;
  Options& options_;
  std::string& error_;
  std::size_t i_ = 0;
  bool operand_seen_ = false;
  std::string value_, why_;
};

// Reads the command line into `options`, argument by argument, as above. False at the first
// bad argument, with the message (no program name, no line end) in `error`.
template <typename Options>
bool ReadGnuCommandLine(int argc, char** argv, const OptionTable<Options>& table, Options& options,
                        std::string& error) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ExpandArgumentFiles(args, error)) return false;
  return GnuCommandLine<Options>(std::move(args), table, options, error).Read();
}

}  // namespace launcher
