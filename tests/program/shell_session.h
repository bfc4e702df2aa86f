// Commands typed one after another at one bash, as a reader types the documentation's
// examples: what each shows (its standard output and error together, as a terminal shows
// them), with the shell's state (the directory, variables) carried from one to the next.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"

namespace program_test {

struct SessionRun {
  bool ended = false;              // the shell exited within its time
  std::vector<std::string> shown;  // per command
};

// Runs `commands` in order in one bash started in `start`, after `prelude` (exports, unseen);
// `scratch` keeps what each showed and must lie outside what the commands look at.
inline SessionRun RunSession(const std::filesystem::path& start, const std::string& prelude,
                             const std::vector<std::string>& commands,
                             const std::filesystem::path& scratch, int seconds = 120) {
  std::string script = prelude + "\ncd " + test_support::Quoted(start.string()) + " || exit 99\n";
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::filesystem::path out = scratch / ("shown-" + std::to_string(i));
    // A group of the shell itself, not a subshell, so that cd and variables carry on.
    script += "{ " + commands[i] + "\n} > " + test_support::Quoted(out.string()) + " 2>&1\n";
  }
  test_support::GroupRunSetup setup;
  setup.output = scratch / "session-out";
  setup.errors = scratch / "session-errors";
  SessionRun run;
  run.ended = test_support::RunInOwnGroup({"/bin/bash", "-c", script}, setup, seconds) >= 0;
  for (std::size_t i = 0; i < commands.size(); ++i)
    run.shown.push_back(test_support::ReadHostFile(scratch / ("shown-" + std::to_string(i))));
  return run;
}

}  // namespace program_test
