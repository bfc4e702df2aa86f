#include "launcher/tolvern_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/host_files.h"

namespace {

using launcher::FrontEndChoice;
using launcher::TolvernOptions;

struct Parsed {
  bool ok;
  TolvernOptions options;
  std::string error;
};

Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "tolvern");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok =
      launcher::ParseTolvernOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
  return p;
}

TEST(TolvernOptions, ReadsEveryOptionInBothForms) {
  test_support::ScratchDir dir("options");
  test_support::WriteHostFile(dir.path() / "keys.txt", "<Down><Enter>");
  const Parsed p =
      Parse({"--window", "--scale=2", "--mount", "d=" + dir.path().string(), "--adapter=ega",
             "--heap", "4096", "--keys", "ab", "--keys-file", (dir.path() / "keys.txt").string(),
             "--dump=s.txt", "--screenshot", "s.png", "--memory-image", "m.bin"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.front_end, FrontEndChoice::kWindow);
  EXPECT_EQ(p.options.scale, 2);
  ASSERT_EQ(p.options.mounts.size(), 1u);
  EXPECT_EQ(p.options.mounts[0].drive, 'D');
  EXPECT_EQ(p.options.mounts[0].host_dir, std::filesystem::canonical(dir.path()));
  EXPECT_EQ(p.options.adapter, platform::Adapter::kEga);
  EXPECT_EQ(p.options.heap_bytes, 4096u);
  ASSERT_EQ(p.options.key_scripts.size(), 2u);
  EXPECT_EQ(p.options.key_scripts[0].text, "ab");
  EXPECT_EQ(p.options.key_scripts[1].text, "<Down><Enter>");
  EXPECT_EQ(p.options.dump_path, "s.txt");
  EXPECT_EQ(p.options.screenshot_path, "s.png");
  EXPECT_EQ(p.options.memory_image, "m.bin");
}

TEST(TolvernOptions, DefaultsWithoutOptions) {
  const Parsed p = Parse({});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.front_end, FrontEndChoice::kDefault);
  EXPECT_EQ(p.options.adapter, platform::Adapter::kVga);
  EXPECT_EQ(p.options.heap_bytes, 512u * 1024);
  EXPECT_TRUE(p.options.mounts.empty());
}

TEST(TolvernOptions, RefusesBadOnesWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string words;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus", "--headless"}, "unknown option --bogus"},
      {{"file.bin"}, "no operands"},
      {{"--help=x"}, "--help takes no value"},
      {{"--headless", "--window"}, "one of --terminal, --window and --headless"},
      {{"--scale", "2"}, "--scale goes with --window"},
      {{"--window", "--scale", "5"}, "--scale: 1 to 4"},
      {{"--window", "--scale", "0"}, "--scale: 1 to 4"},
      {{"--adapter", "svga"}, "--adapter"},
      {{"--heap", "655361"}, "--heap"},
      {{"--heap", "-1"}, "--heap"},
      {{"--heap", "1k"}, "--heap"},
      {{"--mount", "1=/"}, "--mount"},
      {{"--mount", "C"}, "--mount"},
      {{"--mount", "C="}, "--mount"},
      {{"--mount", "C=/no/such/dir"}, "not a directory"},
      {{"--mount", "C=/", "--mount", "c=/tmp"}, "mounted twice"},
      {{"--keys-file", "/no/such/keys"}, "cannot read"},
      {{"--memory-image", ""}, "empty file name"},
      {{"--dump"}, "--dump needs a value"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << c.args[0];
    EXPECT_NE(p.error.find(c.words), std::string::npos) << c.args[0] << ": " << p.error;
  }
}

}  // namespace
