// The host command line of both programs, read one argument at a time: "--name value" and
// "--name=value" are the same option, "--" ends the options, and "-" alone is an operand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct Argument {
  bool is_option = false;
  std::string name;                         // "--min" for an option; the operand itself
  std::optional<std::string> inline_value;  // the part after '=' of "--name=value"
};

class CommandLine {
 public:
  CommandLine(int argc, char** argv);

  // The next argument; false when none is left.
  bool Next(Argument& argument);
  // The option's value: its "=value", else the next argument. False when there is none.
  bool TakeValue(const Argument& option, std::string& value);

 private:
  std::vector<std::string> args_;
  std::size_t next_ = 0;
  bool options_done_ = false;
};

// Digits only, at most 9 of them.
bool ParseDecimal(std::string_view text, long& value);
// 1 to max_digits hexadecimal digits, either case.
bool ParseHex(std::string_view text, std::size_t max_digits, std::int32_t& value);

}  // namespace launcher
