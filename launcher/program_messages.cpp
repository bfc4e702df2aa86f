/*
 * Prints a message on standard error behind the program's name; the message passes through
 * ShownOnTerminal, the name is written as it is.
 */
#include "launcher/program_messages.h"

#include <cstdio>

#include "launcher/terminal_text.h"

namespace launcher {

void ShowBadOptions(std::string_view program, const std::string& message) {
  // Copied because a string_view need not end in a null, which %s requires.
  const std::string name(program);
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), ShownOnTerminal(message).c_str(),
               name.c_str());
}

void ShowFailure(std::string_view program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", std::string(program).c_str(), ShownOnTerminal(message).c_str());
}

void ShowNotice(std::string_view program, const std::string& message) {
  ShowFailure(program, message);
}

}  // namespace launcher
