// The key scripts of tolvern's command line, checked whole before anything runs.
#pragma once

#include <string>
#include <vector>

#include "launcher/tolvern_options.h"
#include "platform/keyboard/key_script.h"

namespace launcher {

// The keys of every script, in the order given; false at the first script error, with the
// message ("--keys: byte 0 (key 1): unknown key name <Bogus>").
bool TypedKeys(const std::vector<KeyScriptSource>& scripts, std::vector<platform::KeyStroke>& keys,
               std::string& error);

}  // namespace launcher
