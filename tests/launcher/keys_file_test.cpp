// --keys-file: read whole up to its limit, and refused with the host's reason or for its size,
// never by an exception.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/tolvern_options.h"
#include "tests/common/host_files.h"

namespace {

using launcher::kMaxKeyFileBytes;

struct Parsed {
  bool ok;
  launcher::TolvernOptions options;
  std::string error;
};

// The pointers go into the strings of args, so args must not change once argv is filled, and both
// must last through the call.
Parsed ParseKeysFile(const std::string& path) {
  std::vector<std::string> args = {"tolvern", "--keys-file", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok =
      launcher::ParseTolvernOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
  return p;
}

TEST(KeysFile, AtItsLimitIsReadWhole) {
  test_support::ScratchDir dir("keys-file");
  // "<Enter>" is 7 characters, so the file holds exactly kMaxKeyFileBytes bytes, the largest size
  // still read.
  const std::string keys = std::string(kMaxKeyFileBytes - 7, 'a') + "<Enter>";
  test_support::WriteHostFile(dir.path() / "keys.txt", keys);
  const Parsed p = ParseKeysFile((dir.path() / "keys.txt").string());
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.options.key_scripts.size(), 1u);
  // Compared inside EXPECT_TRUE, so a failure does not print two texts of 16 MiB.
  EXPECT_TRUE(p.options.key_scripts[0].text == keys);
}

TEST(KeysFile, RefusedWithItsReason) {
  test_support::ScratchDir dir("keys-file");
  // One byte over the limit, the smallest file to be refused for its size.
  test_support::WriteHostFile(dir.path() / "big.txt", std::string(kMaxKeyFileBytes + 1, 'a'));
  struct Case {
    std::string path;
    std::string error;
  };
  // /dev/zero never ends, so a reader that looked for the end of the file before checking the
  // limit would not return. The directory and the missing file carry the host's own words for the
  // failure.
  const Case cases[] = {
      {dir.path().string(), "--keys-file: cannot read " + dir.path().string() + ": Is a directory"},
      {(dir.path() / "none").string(), "--keys-file: cannot read " +
                                           (dir.path() / "none").string() +
                                           ": No such file or directory"},
      {(dir.path() / "big.txt").string(),
       "--keys-file: " + (dir.path() / "big.txt").string() + " is larger than 16 MiB"},
      {"/dev/zero", "--keys-file: /dev/zero is larger than 16 MiB"},
  };
  for (const Case& c : cases) {
    const Parsed p = ParseKeysFile(c.path);
    EXPECT_FALSE(p.ok) << c.path;
    EXPECT_EQ(p.error, c.error);
  }
}

}  // namespace
