// tolvern-scan's messages name what it was given, file names and arguments holding control
// sequences too: those are shown with '?' and never reach the terminal as codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/common/control_codes.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"

namespace {

namespace fs = std::filesystem;

using test_support::Quoted;

struct Case {
  const char* name;
  std::string command;  // $SCAN is the program; $E an escape sequence that retitles a window
  // In the cases below, 2 when an option or its value is refused, 1 when a named file or directory
  // cannot be used.
  int code;
  std::string words;  // part of standard error
};

TEST(ScanMessages, ShowControlCharactersAsQuestionMarks) {
  test_support::ScratchDir scratch("scan-messages");
  // A readable source, so that the bad name or option beside it is what makes the run fail.
  test_support::WriteHostFile(scratch.path() / "in.txt", "some words\n");
  const Case cases[] = {
      {"missing_source", "$SCAN --report - \"in$E.txt\"", 1,
       "tolvern-scan: 'in?]0;owned?.txt': No such file\n"},
      {"unknown_option", "$SCAN \"--x$E\" in.txt", 2, "unknown option --x?]0;owned?"},
      {"second_source", "$SCAN --report - in.txt \"b$(printf '\\177')$E\"", 1,
       "tolvern-scan: 'b??]0;owned?': No such file\n"},
      {"directory", "mkdir -p \"d$E\"; $SCAN in.txt \"d$E\"", 1,
       "tolvern-scan: Warning: 'd?]0;owned?' is a directory\n"},
      {"options_file_directory", "mkdir -p \"d$E\"; $SCAN \"@d$E\" in.txt", 2,
       "tolvern-scan: @d?]0;owned?: the options file is a directory\n"},
      {"encoding", "$SCAN --encoding \"utf-8,x$E\" in.txt", 2,
       "--encoding: unknown encoding 'x?]0;owned?'"},
      {"c1_and_8_bit", "$SCAN --classes \"$(printf 'latin,\\302\\233\\23331m')\" in.txt", 2,
       "unknown class '??31m'"},
      {"report_directory", "$SCAN --report \"no$E/r.rep\" in.txt", 1,
       "tolvern-scan: cannot open the report (Не могу открыть выходной файл): no?]0;owned?/r.rep: "
       "No such file or directory\n"},
      {"memory_image", "$SCAN --memory-image \"m$E\" --memory 0-1", 1,
       "cannot read the memory image m?]0;owned?: No such file or directory"},
  };
  // The cases share one directory, so "d$E" may be there from an earlier case; mkdir -p accepts
  // that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path err = scratch.path() / "err.txt";
    // The redirections bind to the last command of c.command alone, and its exit code is the
    // script's, so a case must end with the $SCAN run and do its setup before it.
    const std::string script = "cd " + Quoted(scratch.path().string()) +
                               "; SCAN=" + Quoted(TOLVERN_SCAN_PATH) +
                               "; E=$(printf '\\033]0;owned\\007'); " + c.command +
                               " >/dev/null 2>" + Quoted(err.string()) + " </dev/null";
    EXPECT_EQ(test_support::RunShellInOwnGroup(script), c.code);
    const std::string errors = test_support::ReadHostFile(err);
    EXPECT_NE(errors.find(c.words), std::string::npos) << errors;
    // Checks all of standard error, since the match above would miss a raw code outside the
    // expected words.
    EXPECT_FALSE(test_support::HasControlCodes(errors)) << errors;
  }
}

}  // namespace
