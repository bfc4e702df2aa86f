// Runs the built `tolvern` headless, as a user's shell would, and gives back what it left:
// its exit code, its standard error, and the screen dump written when it stopped. Golden dumps
// of whole screens live in tests/program/golden/ (TOLVERN_UPDATE_GOLDEN=1 writes them anew).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/golden_files.h"
#include "tests/common/group_run.h"
#include "tests/common/host_files.h"

namespace program_test {

namespace fs = std::filesystem;

struct TolvernRun {
  int exit_code = -1;         // -1: it did not end by itself in time and was killed
  std::string errors;         // standard error
  std::string dump;           // the screen dump, empty when none was written
  bool dump_written = false;  // the dump file exists (even empty)
};

// `tolvern --headless --dump <dir>/screen.txt ARGS...` started in `cwd`.
inline TolvernRun RunTolvern(const std::vector<std::string>& args, const fs::path& cwd,
                             int timeout_seconds = 30) {
  test_support::ScratchDir out("run");
  const fs::path dump = out.path() / "screen.txt";
  const fs::path errors = out.path() / "errors.txt";
  std::vector<std::string> argv_text = {TOLVERN_PATH, "--headless", "--dump", dump.string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());

  test_support::GroupRunSetup setup;
  setup.cwd = cwd;
  setup.errors = errors;
  const test_support::GroupEnd end = test_support::WaitForGroup(
      test_support::StartInOwnGroup(argv_text, setup), std::chrono::seconds(timeout_seconds));
  TolvernRun run;
  run.exit_code = end.ExitCode();
  run.errors = test_support::ReadHostFile(errors);
  if (!end.in_time) return run;
  run.dump_written = fs::exists(dump);
  if (run.dump_written) run.dump = test_support::ReadHostFile(dump);
  return run;
}

// One section of a dump ("text", "codes", "attrs", "lines") as its rows.
inline std::vector<std::string> Section(const std::string& dump, const std::string& name) {
  std::istringstream in(dump);
  std::string line;
  std::vector<std::string> rows;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == name + ":") {
      inside = true;
      continue;
    }
    if (inside) {
      if (line.empty() || line.back() == ':') break;
      rows.push_back(line);
    }
  }
  return rows;
}

// Row y (1-based) of the dump's text section, as UTF-8.
inline std::string TextRow(const std::string& dump, int y) {
  const std::vector<std::string> rows = Section(dump, "text");
  return y >= 1 && y <= static_cast<int>(rows.size()) ? rows[y - 1] : std::string();
}

inline fs::path GoldenPath(const std::string& name) {
  return fs::path(TOLVERN_SOURCE_DIR) / "tests" / "program" / "golden" / (name + ".txt");
}

// The dump against tests/program/golden/<name>.txt.
inline void ExpectGoldenDump(const std::string& dump, const std::string& name) {
  EXPECT_TRUE(test_support::MatchesGoldenText(GoldenPath(name), dump));
}

}  // namespace program_test
