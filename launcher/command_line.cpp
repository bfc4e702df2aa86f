/*
 * Splits argv into options, operands and values through one forward-moving cursor that Next and
 * TakeValue share. TakeValue therefore has to follow directly on the Next that returned its
 * option.
 */
#include "launcher/command_line.h"

namespace launcher {

CommandLine::CommandLine(int argc, char** argv) : args_(argv + 1, argv + argc) {}

bool CommandLine::Next(Argument& argument) {
  if (next_ >= args_.size()) return false;
  std::string arg = args_[next_++];
  argument = Argument{};
  // The size test makes "-" and an empty argument operands, and keeps arg[0] valid.
  if (options_done_ || arg.size() < 2 || arg[0] != '-') {
    argument.name = arg;
    return true;
  }
  if (arg == "--") {
    options_done_ = true;
    // Recurses once at most: from here on everything is an operand, a second "--" included.
    return Next(argument);
  }
  argument.is_option = true;
  // "--name=" yields a present but empty value, so TakeValue returns "" instead of consuming the
  // next argument.
  if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
    argument.inline_value = arg.substr(eq + 1);
    arg.resize(eq);
  }
  argument.name = arg;
  return true;
}

bool CommandLine::TakeValue(const Argument& option, std::string& value) {
  if (option.inline_value) {
    value = *option.inline_value;
    return true;
  }
  if (next_ >= args_.size()) return false;
  value = args_[next_++];
  return true;
}

bool ParseDecimal(std::string_view text, long& value) {
  // Nine digits reach 999999999 at most, which fits even a 32-bit long.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool ParseHex(std::string_view text, std::size_t max_digits, std::int32_t& value) {
  if (text.empty() || text.size() > max_digits) return false;
  value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    value = value * 16 + digit;
  }
  return true;
}

}  // namespace launcher
