// Command lines for the tests of the option tables: argv from strings, and every way an
// option of a table can be typed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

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

// The forms of `row` with `value`: "--name value" and "--name=value", and for a short name
// "-x value" and "-xvalue"; a flag alone, by each of its names.
template <typename Options>
std::vector<std::vector<std::string>> FormsOf(const launcher::OptionRow<Options>& row,
                                              const std::string& value) {
  const std::string name(row.long_name);
  const std::string short_name = row.short_name != 0 ? std::string{'-', row.short_name} : "";
  std::vector<std::vector<std::string>> forms;
  if (row.value_name.empty()) {
    forms.push_back({name});
    if (!short_name.empty()) forms.push_back({short_name});
    return forms;
  }
  forms.push_back({name, value});
  forms.push_back({name + "=" + value});
  if (!short_name.empty()) {
    forms.push_back({short_name, value});
    forms.push_back({short_name + value});
  }
  return forms;
}

// The row of `table` with the long name, or null.
template <typename Options>
const launcher::OptionRow<Options>* RowNamed(const launcher::OptionTable<Options>& table,
                                             const std::string& long_name) {
  for (const launcher::OptionRow<Options>& row : table.rows)
    if (row.long_name == long_name) return &row;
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
  std::string option;  // its long name
  std::string value;   // "" for a flag
  std::vector<std::string> rest;
  std::function<void(const Options&)> check;
};

// Each case's option in each of its forms (FormsOf), parsed and checked; every row of the table
// must have a case.
template <typename Options>
void ExpectEveryForm(const launcher::OptionTable<Options>& table, OptionParser<Options> parser,
                     const std::vector<FormCase<Options>>& cases) {
  std::set<std::string> covered;
  for (const FormCase<Options>& c : cases) {
    const auto* row = RowNamed(table, c.option);
    ASSERT_NE(row, nullptr) << c.option;
    covered.insert(c.option);
    for (std::vector<std::string> args : FormsOf(*row, c.value)) {
      const std::string form = args.size() == 1 ? args[0] : args[0] + " " + args[1];
      SCOPED_TRACE(form);
      args.insert(args.end(), c.rest.begin(), c.rest.end());
      const Parsed<Options> p = ParseWith(parser, args);
      ASSERT_TRUE(p.ok) << p.error;
      c.check(p.options);
    }
  }
  for (const auto& row : table.rows)
    EXPECT_TRUE(covered.count(std::string(row.long_name))) << row.long_name << " has no case";
}

}  // namespace test_support
