// Golden files: outputs kept in the source tree and compared whole, texts (screen dumps) and
// pictures (PNG), the README's pictures among them. One switch for all of them: run a test with
// TOLVERN_UPDATE_GOLDEN=1 to write its files anew after an intended change; the diff is then
// the review. Without it a run only reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/video/screen_image.h"
#include "platform/video/screenshot.h"
#include "tests/common/host_files.h"

namespace test_support {

inline constexpr const char* kUpdateGoldenVariable = "TOLVERN_UPDATE_GOLDEN";

inline bool UpdatingGolden() {
  const char* v = std::getenv(kUpdateGoldenVariable);
  return v != nullptr && std::string(v) == "1";
}

// A path inside the source tree.
inline std::filesystem::path SourcePath(const std::filesystem::path& relative) {
  return std::filesystem::path(TOLVERN_SOURCE_DIR) / relative;
}

// A picture the README shows.
inline std::filesystem::path DocsImage(const std::string& file_name) {
  return SourcePath("docs/images") / file_name;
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

// How two pictures differ: their sizes, or how many pixels and the first of them; empty when
// they are the same.
inline std::string PictureDifference(const platform::ScreenImage& now,
                                     const platform::ScreenImage& golden) {
  if (now.width != golden.width || now.height != golden.height)
    return "now " + std::to_string(now.width) + "x" + std::to_string(now.height) + ", golden " +
           std::to_string(golden.width) + "x" + std::to_string(golden.height);
  std::size_t differ = 0, first = 0;
  for (std::size_t i = 0; i < now.pixels.size(); ++i)
    if (!(now.pixels[i] == golden.pixels[i]) && differ++ == 0) first = i;
  if (differ == 0) return "";
  const auto width = static_cast<std::size_t>(now.width);
  return std::to_string(differ) + " pixels differ, the first at (" + std::to_string(first % width) +
         ", " + std::to_string(first / width) + ")";
}

// `now` against the golden PNG, pixel for pixel (written instead while updating).
inline ::testing::AssertionResult MatchesGoldenPicture(const std::filesystem::path& path,
                                                       const platform::ScreenImage& now) {
  if (UpdatingGolden()) {
    if (!platform::WritePng(now, path))
      return ::testing::AssertionFailure() << path << " not written";
    return ::testing::AssertionSuccess();
  }
  platform::ScreenImage golden;
  if (!platform::ReadPng(path, golden))
    return ::testing::AssertionFailure()
           << path << " missing or unreadable: run with TOLVERN_UPDATE_GOLDEN=1";
  const std::string difference = PictureDifference(now, golden);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path.filename() << ": " << difference;
}

}  // namespace test_support
