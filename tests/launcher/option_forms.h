// Command lines for the tests of the option tables: argv from strings, and every way an
// option of a table can be typed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "launcher/gnu_command_line.h"
#include "launcher/option_table.h"

namespace test_support {

// argv for a parser: the program's name first; the strings must outlive it.
class Argv {
 public:
  explicit Argv(std::vector<std::string> args) : args_(std::move(args)) {
    args_.insert(args_.begin(), "program");
    for (std::string& a : args_) pointers_.push_back(a.data());
  }
  int argc() const { return static_cast<int>(pointers_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> args_;
  std::vector<char*> pointers_;
};

// How a case names its row: the long name, else the short one ("-o"), "-N" for the digits.
template <typename Options>
std::string RowKey(const launcher::OptionRow<Options>& row) {
  if (row.digits) return "-N";
  if (!row.long_name.empty()) return std::string(row.long_name);
  return std::string{'-', row.short_name};
}

// The forms of `row` with `value`: "--name value" and "--name=value", and for a short name
// "-x value" and "-xvalue"; a flag alone, by each of its names; the digits row as "-VALUE".
template <typename Options>
std::vector<std::vector<std::string>> FormsOf(const launcher::OptionRow<Options>& row,
                                              const std::string& value) {
  if (row.digits) return {{"-" + value}};
  const std::string name(row.long_name);
  const std::string short_name = row.short_name != 0 ? std::string{'-', row.short_name} : "";
  std::vector<std::vector<std::string>> forms;
  if (row.value_name.empty()) {
    if (!name.empty()) forms.push_back({name});
    if (!short_name.empty()) forms.push_back({short_name});
    return forms;
  }
  if (!name.empty()) {
    forms.push_back({name, value});
    forms.push_back({name + "=" + value});
  }
  if (!short_name.empty()) {
    forms.push_back({short_name, value});
    forms.push_back({short_name + value});
  }
  return forms;
}

// The shortest prefix of the row's long name that names the row as getopt_long reads the
// table (launcher/gnu_command_line.h); the full name when no shorter one does.
template <typename Options>
std::string ShortestAbbreviation(const launcher::OptionTable<Options>& table,
                                 const launcher::OptionRow<Options>& row) {
  const std::string name(row.long_name);
  for (std::size_t size = 3; size < name.size(); ++size) {
    std::string why;
    if (launcher::FindLongOption(table, name.substr(0, size), why) == &row)
      return name.substr(0, size);
  }
  return name;
}

// FormsOf and, for a long name, the same with its shortest abbreviation.
template <typename Options>
std::vector<std::vector<std::string>> GnuFormsOf(const launcher::OptionTable<Options>& table,
                                                 const launcher::OptionRow<Options>& row,
                                                 const std::string& value) {
  std::vector<std::vector<std::string>> forms = FormsOf(row, value);
  if (row.long_name.empty()) return forms;
  const std::string cut = ShortestAbbreviation(table, row);
  if (cut == row.long_name) return forms;
  if (row.value_name.empty()) {
    forms.push_back({cut});
  } else {
    forms.push_back({cut, value});
    forms.push_back({cut + "=" + value});
  }
  return forms;
}

// The row of `table` with the key (RowKey), or null.
template <typename Options>
const launcher::OptionRow<Options>* RowNamed(const launcher::OptionTable<Options>& table,
                                             const std::string& key) {
  for (const launcher::OptionRow<Options>& row : table.rows)
    if (RowKey(row) == key) return &row;
  return nullptr;
}

// What a parser made of a command line.
template <typename Options>
struct Parsed {
  bool ok;
  Options options;
  std::string error;
};

template <typename Options>
using OptionParser = bool (*)(int argc, char** argv, Options& options, std::string& error);

template <typename Options>
Parsed<Options> ParseWith(OptionParser<Options> parser, std::vector<std::string> args) {
  Argv argv(std::move(args));
  Parsed<Options> p;
  p.ok = parser(argv.argc(), argv.argv(), p.options, p.error);
  return p;
}

// One option typed with a value, the arguments after it, and what it must set.
template <typename Options>
struct FormCase {
  std::string option;  // its row's key (RowKey)
  std::string value;   // "" for a flag
  std::vector<std::string> rest;
  std::function<void(const Options&)> check;
  // Not empty for an option that is refused in every form: part of the message.
  std::string refusal = {};
};

// Each case's option in each of its forms (FormsOf, or GnuFormsOf for a table read as
// getopt_long reads), parsed and checked; every row of the table must have a case.
template <typename Options>
void ExpectEveryForm(const launcher::OptionTable<Options>& table, OptionParser<Options> parser,
                     const std::vector<FormCase<Options>>& cases, bool gnu = false) {
  std::set<std::string> covered;
  for (const FormCase<Options>& c : cases) {
    const auto* row = RowNamed(table, c.option);
    ASSERT_NE(row, nullptr) << c.option;
    covered.insert(c.option);
    for (std::vector<std::string> args :
         gnu ? GnuFormsOf(table, *row, c.value) : FormsOf(*row, c.value)) {
      const std::string form = args.size() == 1 ? args[0] : args[0] + " " + args[1];
      SCOPED_TRACE(form);
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      const Parsed<Options> p = ParseWith(parser, args);
      if (!c.refusal.empty()) {
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.error.find(c.refusal), std::string::npos) << p.error;
        continue;
      }
      ASSERT_TRUE(p.ok) << p.error;
      c.check(p.options);
    }
  }
  for (const auto& row : table.rows)
    EXPECT_TRUE(covered.count(RowKey(row))) << RowKey(row) << " has no case";
}

}  // namespace test_support
