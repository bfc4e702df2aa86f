// A report file replaced whole or not at all: whatever ends a run before it succeeds (a kill, a
// full disk, the file-size limit, a memory limit, a source that fails) leaves the old report
// whole and nothing beside it, and a run that succeeds keeps what users rely on: the mode and
// owner, a symbolic link and its target, a hard link written in place, a directory the user may
// not write to. Each case runs in an empty scratch directory of its own and names every file
// that must be there afterwards, and nothing else may be.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"
#include "tests/common/unprivileged.h"

using namespace base;

namespace {

namespace fs = std::filesystem;

using test_support::Quoted;
using test_support::ReadHostFile;

// What a case needs of the host, besides the program.
enum class Needs { kNothing, kMounts, kNobody, kRoot, kNoSanitizer };

struct ReplacementCase {
  const char* name;
  std::string setup;    // sh commands run first in the scratch directory
  std::string command;  // $SCAN is the program, $NOBODY runs a command as nobody
  int code;
  std::string words;                         // part of standard error ("" for an empty one)
  std::map<std::string, std::string> files;  // file -> its bytes afterwards
  std::vector<std::string> left;             // every path left in the directory, sorted
  Needs needs = Needs::kNothing;
};

std::string Report(const std::string& source, const std::string& lines) {
  return cp866::FromUtf8("Поиск по файлу ") + source + "\r\n\r\n" + lines;
}

const std::string kOld = "old report\n";
const std::string kWords = "words of the new report";
const std::string kNew = Report("in.txt", kWords + "\r\n");
// Sets up the old report and the source.
const std::string kBoth = "printf 'old report\\n' > r.rep; printf '" + kWords + "' > in.txt; ";
// A source pipe whose writer has given the run more than the pipe holds (so the run has begun
// writing) and then waits for the word to go on: "$KILL" ends the run meanwhile.
const std::string kHeldRun =
    "mkfifo p go; { head -c 3000000 /dev/zero | tr '\\0' a; echo; : > written; read x < go; } > p "
    "& $SCAN --format report --report r.rep p & run=$!; until [ -e written ]; do sleep 0.01; "
    "done; ";

bool IsSanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

class ScanReplacementTest : public ::testing::Test {
 protected:
  // Empty when the case can run here, else why not.
  std::string WhyNot(Needs needs) {
    switch (needs) {
      case Needs::kNothing:
        return "";
      case Needs::kMounts:
        return test_support::RunShellInOwnGroup("unshare -m true 2>/dev/null") == 0
                   ? ""
                   : "cannot mount a small file system in a namespace of its own (unshare -m)";
      case Needs::kNobody:
        return test_support::WhyNotUnprivileged(scratch_.path(), {TOLVERN_SCAN_PATH});
      case Needs::kRoot:
        return geteuid() == 0 ? "" : "only root may give a file to another owner";
      case Needs::kNoSanitizer:
        return IsSanitized() ? "a sanitizer's shadow memory cannot live under ulimit -v" : "";
    }
    return "";
  }

  void Run(const ReplacementCase& c) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch_.path() / c.name;
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
    const fs::path out = scratch_.path() / (std::string(c.name) + ".out");
    const fs::path err = scratch_.path() / (std::string(c.name) + ".err");
    const std::string script = "set -e; cd " + Quoted(dir.string()) + "; " + c.setup +
                               "\nset +e; export SCAN=" + Quoted(TOLVERN_SCAN_PATH) +
                               "; NOBODY=" + Quoted(test_support::kAsNobody) + "; {\n" + c.command +
                               "\n} >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) +
                               " </dev/null";
    const int code = test_support::RunShellInOwnGroup(script, 60);
    const std::string errors = ReadHostFile(err);
    EXPECT_EQ(code, c.code) << errors;
    if (c.words.empty())
      EXPECT_EQ(errors, "");
    else
      EXPECT_NE(errors.find(c.words), std::string::npos) << errors;
    for (const auto& [file, bytes] : c.files)
      EXPECT_TRUE(ReadHostFile(dir / file) == bytes) << file << ": " << ReadHostFile(dir / file);
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
      left.push_back(e.path().lexically_relative(dir).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
  }

  test_support::ScratchDir scratch_{"scan-replacement"};
};

// The old report stays whole until the run succeeds; then the new one takes its place as the
// old one stood.
TEST_F(ScanReplacementTest, AReportIsReplacedWholeOrNotAtAll) {
  const std::string report = "$SCAN --format report --report r.rep in.txt";
  const std::string big = "head -c 3000000 /dev/zero | tr '\\0' a > big.txt; ";
  const ReplacementCase cases[] = {
      {"killed",
       "",
       kHeldRun + "kill -KILL $run; wait $run; code=$?; echo go > go; exit $code",
       128 + 9,
       "Killed",
       {},
       {"go", "p", "written"}},
      {"killed_old_report",
       "printf 'old report\\n' > r.rep",
       kHeldRun + "kill -KILL $run; wait $run; code=$?; echo go > go; exit $code",
       128 + 9,
       "Killed",
       {{"r.rep", kOld}},
       {"go", "p", "r.rep", "written"}},
      {"terminated",
       "printf 'old report\\n' > r.rep",
       kHeldRun + "kill -TERM $run; wait $run; code=$?; echo go > go; exit $code",
       128 + 15,
       "Terminated",
       {{"r.rep", kOld}},
       {"go", "p", "r.rep", "written"}},
      {"full_disk",
       "",
       "unshare -m sh -c 'd=$PWD; mount -t tmpfs -o size=256k tmpfs /mnt && cd /mnt &&\n"
       "  printf \"old report\\n\" > r.rep && head -c 3000000 /dev/zero | tr \"\\0\" a > "
       "/tmp/$$.txt\n"
       "  \"$SCAN\" --format report --report r.rep /tmp/$$.txt; code=$?; rm -f /tmp/$$.txt\n"
       "  cp r.rep \"$d/kept\"; ls -A > \"$d/left\"; exit $code'",
       1,
       "r.rep: No space left on device",
       {{"kept", kOld}, {"left", "r.rep\n"}},
       {"kept", "left"},
       Needs::kMounts},
      {"file_size_limit",
       "printf 'old report\\n' > r.rep; " + big,
       "ulimit -f 64; $SCAN --format report --report r.rep big.txt",
       1,
       "r.rep: File too large",
       {{"r.rep", kOld}},
       {"big.txt", "r.rep"}},
      {"file_size_limit_new",
       big,
       "ulimit -f 64; $SCAN --format report --report r.rep big.txt",
       1,
       "r.rep: File too large",
       {},
       {"big.txt"}},
      // Every limit from where the program starts at all up to where sixteen workers have
      // their slots: the run ends well with the whole report, or with a message and the old
      // report kept; never by a signal.
      {"memory_limit",
       "head -c 33554432 /dev/urandom > r.bin",
       "$SCAN --format report --classes all -n 6 --report whole.rep r.bin || exit 2\n"
       "for v in $(seq 4000 2000 60000); do\n"
       "  (ulimit -v $v; exec $SCAN --version) >/dev/null 2>&1 || continue\n"
       "  echo KEEPME > keep.rep\n"
       "  (ulimit -v $v; exec $SCAN --format report --jobs 16 --classes all -n 6 --report keep.rep "
       "r.bin) 2>err\n"
       "  code=$?\n"
       "  if [ $code = 0 ]; then cmp -s keep.rep whole.rep || { echo \"$v: not whole\" >&2; exit "
       "3; }\n"
       "  elif [ $code = 1 ]; then grep -q 'not enough memory' err && [ \"$(cat keep.rep)\" = "
       "KEEPME ]"
       " || { echo \"$v: $(cat err)\" >&2; exit 4; }\n"
       "  else echo \"$v: exit $code: $(cat err)\" >&2; exit 5; fi\n"
       "done; rm -f err keep.rep",
       0,
       "",
       {},
       {"r.bin", "whole.rep"},
       Needs::kNoSanitizer},
      {"source_read_error",
       kBoth,
       "$SCAN --format report --report r.rep in.txt /proc/self/mem",
       1,
       "cannot read the source (Ошибка чтения входного файла): /proc/self/mem",
       {{"r.rep", kOld}},
       {"in.txt", "r.rep"}},
      {"later_source_gone",
       kBoth + "printf 'gone soon' > gone.txt; mkfifo p",
       "{ rm gone.txt; printf 'piped'; } > p & $SCAN --format report --report r.rep p gone.txt",
       1,
       "gone.txt",
       {{"r.rep", kOld}},
       {"in.txt", "p", "r.rep"}},
      {"mode",
       kBoth + "chmod 640 r.rep",
       report + " && stat -c %a r.rep > mode",
       0,
       "",
       {{"r.rep", kNew}, {"mode", "640\n"}},
       {"in.txt", "mode", "r.rep"}},
      {"new_report_mode",
       "printf '" + kWords + "' > in.txt",
       "umask 027; " + report + " && stat -c %a r.rep > mode",
       0,
       "",
       {{"r.rep", kNew}, {"mode", "640\n"}},
       {"in.txt", "mode", "r.rep"}},
      {"owner",
       kBoth + "chmod 604 r.rep; chown nobody:nogroup r.rep",
       report + " && stat -c '%a %U %G' r.rep > owner",
       0,
       "",
       {{"r.rep", kNew}, {"owner", "604 nobody nogroup\n"}},
       {"in.txt", "owner", "r.rep"},
       Needs::kRoot},
      {"symbolic_link",
       "mkdir real; printf 'old report\\n' > real/t.rep; ln -s real/t.rep r.rep; printf '" +
           kWords + "' > in.txt",
       report + " && readlink r.rep > link",
       0,
       "",
       {{"real/t.rep", kNew}, {"link", "real/t.rep\n"}},
       {"in.txt", "link", "r.rep", "real", "real/t.rep"}},
      {"hard_link",
       kBoth + "ln r.rep other.rep",
       report + " && stat -c %h r.rep > links",
       0,
       "",
       {{"r.rep", kNew}, {"other.rep", kNew}, {"links", "2\n"}},
       {"in.txt", "links", "other.rep", "r.rep"}},
      {"read_only_directory",
       "mkdir ro; printf 'old report\\n' > ro/r.rep; chmod 666 ro/r.rep; chmod 555 ro; "
       "printf '" +
           kWords + "' > in.txt",
       "$NOBODY $SCAN --format report --report ro/r.rep in.txt",
       0,
       "",
       {{"ro/r.rep", kNew}},
       {"in.txt", "ro", "ro/r.rep"},
       Needs::kNobody},
      // Only the owner of the file or of the directory may replace it there.
      {"sticky_directory",
       "mkdir st; chmod 1777 st; printf 'old report\\n' > st/r.rep; chmod 666 st/r.rep; "
       "printf '" +
           kWords + "' > in.txt",
       "$NOBODY $SCAN --format report --report st/r.rep in.txt && stat -c %U st/r.rep > owner",
       0,
       "",
       {{"st/r.rep", kNew}, {"owner", "root\n"}},
       {"in.txt", "owner", "st", "st/r.rep"},
       Needs::kNobody},
      {"device",
       "printf '" + kWords + "' > in.txt; ln -s /dev/null r.rep",
       report + " && test -c /dev/null",
       0,
       "",
       {},
       {"in.txt", "r.rep"}},
  };
  std::string skipped;
  for (const ReplacementCase& c : cases) {
    const std::string why = WhyNot(c.needs);
    if (why.empty())
      Run(c);
    else
      skipped += std::string(skipped.empty() ? "" : "; ") + c.name + ": " + why;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
