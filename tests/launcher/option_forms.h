// Command lines for the tests of the option tables: argv from strings, and every way an
// option of a table can be typed.
#pragma once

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

}  // namespace test_support
