// Values both programs' options take: file names, numbers in a range, and one name out of a
// list.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// A file name as given; false for an empty one, with the reason.
bool TakeFileName(const std::string& value, std::string& path, std::string& why);

// A decimal number from `low` to `high` (launcher/command_line.h's digits); false with the
// reason, "WHAT, not 'VALUE'", where `what` names the range ("a length 1..254").
bool TakeDecimal(const std::string& value, long low, long high, std::string_view what, long& n,
                 std::string& why);

// The options record a member belongs to: ScanOptions for &ScanOptions::help.
template <typename Member>
struct OptionsOf;
template <typename Options, typename T>
struct OptionsOf<T Options::*> {
  using Type = Options;
};

// Setters of a table's rows (launcher/option_table.h) for the common cases: a flag that turns a
// member on (SetFlag<&ScanOptions::help>), a file name that must not be empty.
template <auto kFlag>
bool SetFlag(typename OptionsOf<decltype(kFlag)>::Type& options, const std::string&, std::string&) {
  options.*kFlag = true;
  return true;
}

template <auto kPath>
bool SetFileName(typename OptionsOf<decltype(kPath)>::Type& options, const std::string& value,
                 std::string& why) {
  return TakeFileName(value, options.*kPath, why);
}

// "a, b, c or d": the names in order, for a message that lists them.
std::string JoinedNames(std::span<const std::string_view> names);

template <typename T>
struct NamedValue {
  std::string_view name;
  T value;
};

// The value the list names `given` (exactly); false with the reason, which lists the names.
template <typename T>
bool TakeNamed(std::span<const NamedValue<T>> list, const std::string& given, T& value,
               std::string& why) {
  for (const NamedValue<T>& named : list) {
    if (given == named.name) {
      value = named.value;
      return true;
    }
  }
  std::vector<std::string_view> names;
  for (const NamedValue<T>& named : list) names.push_back(named.name);
  why = JoinedNames(names) + ", not '" + given + "'";
  return false;
}

}  // namespace launcher
