/*
 * Parses scripts one after another and appends their keys to a single list, stopping at the first
 * that fails; `keys` then still holds those of the scripts before it.
 */
#include "launcher/key_scripts.h"

namespace launcher {

bool TypedKeys(const std::vector<KeyScriptSource>& scripts, std::vector<platform::KeyStroke>& keys,
               std::string& error) {
  keys.clear();
  for (const KeyScriptSource& script : scripts) {
    const platform::ParsedKeyScript parsed = platform::ParseKeyScript(script.text);
    if (parsed.error) {
      error = script.origin + ": " + parsed.error->Describe();
      return false;
    }
    keys.insert(keys.end(), parsed.keys.begin(), parsed.keys.end());
  }
  return true;
}

}  // namespace launcher
