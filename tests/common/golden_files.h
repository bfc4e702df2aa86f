// Golden files: outputs kept in the source tree and compared whole. Run a test with
// TOLVERN_UPDATE_GOLDEN=1 to write its files anew after an intended change; the diff is then
// the review.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/common/host_files.h"

namespace test_support {

inline bool UpdatingGolden() {
  const char* v = std::getenv("TOLVERN_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// A path inside the source tree.
inline std::filesystem::path SourcePath(const std::filesystem::path& relative) {
  return std::filesystem::path(TOLVERN_SOURCE_DIR) / relative;
}

// Where the test program lives, inside the build tree.
inline std::filesystem::path BuildDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
}

// The first line where two texts differ, for a readable failure.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream sa(a), sb(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ea = !std::getline(sa, la);
    const bool eb = !std::getline(sb, lb);
    if (ea && eb) return "no difference";
    if (ea != eb || la != lb)
      return "line " + std::to_string(line) + ":\n  now:    " + la + "\n  golden: " + lb;
  }
}

// `now` against the golden file (written instead while updating).
inline ::testing::AssertionResult MatchesGoldenText(const std::filesystem::path& path,
                                                    const std::string& now) {
  if (UpdatingGolden()) {
    if (!WriteHostFile(path, now)) return ::testing::AssertionFailure() << path << " not written";
    return ::testing::AssertionSuccess();
  }
  if (!std::filesystem::exists(path))
    return ::testing::AssertionFailure() << path << " missing: run with TOLVERN_UPDATE_GOLDEN=1";
  const std::string golden = ReadHostFile(path);
  if (now == golden) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path.filename() << ": " << FirstDifference(now, golden);
}

}  // namespace test_support
