// What tolvern reads for itself before the program starts (key files, memory images) and the
// dump it writes at the end: failures name the host's reason, and every message shows the names
// it was given with '?' for control characters, so that none can work the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/control_codes.h"
#include "tests/common/full_device.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"

namespace {

namespace fs = std::filesystem;

using test_support::Quoted;

struct Outcome {
  int code = -1;
  std::string errors;
};

class HostInput : public ::testing::Test {
 protected:
  // `tolvern ARGS` in the scratch directory, its standard error kept. $E in ARGS is an escape
  // sequence that retitles a window. Its address space is limited where the build allows it
  // (not under AddressSanitizer), so that a reader that never stops fails soon.
  Outcome Tolvern(const std::string& args) {
    const fs::path err = scratch_.path() / "err.txt";
    const std::string tolvern = Quoted(TOLVERN_PATH);
    const std::string script = "cd " + Quoted(scratch_.path().string()) + "; (ulimit -v 4194304; " +
                               tolvern + " --version) >/dev/null 2>&1 && ulimit -v 4194304; " +
                               "E=$(printf '\\033]0;owned\\007'); " + tolvern + " " + args +
                               " >/dev/null 2>" + Quoted(err.string()) + " </dev/null";
    Outcome o;
    o.code = test_support::RunShellInOwnGroup(script, 30);
    o.errors = test_support::ReadHostFile(err);
    return o;
  }

  test_support::ScratchDir scratch_{"host-input"};
};

struct Case {
  const char* args;
  std::string words;  // part of standard error
};

void ExpectRefused(const Outcome& o, const Case& c) {
  EXPECT_EQ(o.code, 2) << c.args;
  EXPECT_NE(o.errors.find(c.words), std::string::npos) << c.args << ": " << o.errors;
  EXPECT_FALSE(test_support::HasControlCodes(o.errors)) << c.args << ": " << o.errors;
}

TEST_F(HostInput, KeyFilesThatCannotBeReadAreRefusedWithTheReason) {
  const Case cases[] = {
      {"--headless --keys-file .", "--keys-file: cannot read .: Is a directory"},
      {"--headless --keys-file /dev/zero", "--keys-file: /dev/zero is larger than 16 MiB"},
  };
  for (const Case& c : cases) ExpectRefused(Tolvern(c.args), c);
}

TEST_F(HostInput, MemoryImagesAndDumpsNameTheHostsReason) {
  const Case image = {"--headless --memory-image .",
                      "cannot read the memory image .: Is a directory"};
  ExpectRefused(Tolvern(image.args), image);
  // The full device only where it is what it says (character device 1,7).
  if (!test_support::FullDeviceIsThere()) GTEST_SKIP() << test_support::NoFullDevice();
  const std::string device = test_support::FullDevice();
  const std::string args = "--headless --dump " + Quoted(device);
  const Case dump = {args.c_str(),
                     "cannot write the screen dump " + device + ": No space left on device"};
  ExpectRefused(Tolvern(dump.args), dump);
}

TEST_F(HostInput, MessagesShowControlCharactersAsQuestionMarks) {
  const Case cases[] = {
      {"\"--x$E\"", "unknown option --x?]0;owned?"},
      {"--headless --keys-file \"k$E\"",
       "--keys-file: cannot read k?]0;owned?: No such file or directory"},
      {"--headless --keys \"<$E>\"", "unknown key name <?]0;owned?>"},
      {"--headless --mount \"Q=/no$E\"", "--mount: /no?]0;owned? is not a directory"},
      {"--headless --memory-image \"m$E\"",
       "cannot read the memory image m?]0;owned?: No such file or directory"},
      {"--headless --dump \"no$E/s.txt\"",
       "cannot write no?]0;owned?/s.txt: No such file or directory"},
      {"--headless --adapter \"$(printf 'vga\\302\\233\\233\\177x')\"", "not 'vga???x'"},
  };
  for (const Case& c : cases) ExpectRefused(Tolvern(c.args), c);
}

}  // namespace
