// The build installs as any tool: cmake --install puts the programs in bin/ and a manual page
// for each in share/man/man1/, the pages render without a warning and name every option
// --help names, and cpack -G DEB makes a package holding both, with its dependencies.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"

namespace {

namespace fs = std::filesystem;

using test_support::Quoted;
using test_support::ReadHostFile;

class InstallTest : public ::testing::Test {
 protected:
  // Runs the script in the scratch directory; its exit code. Its output goes to out.txt, its
  // errors to err.txt.
  int Shell(const std::string& script) {
    return test_support::RunShellInOwnGroup("cd " + Quoted(scratch_.path().string()) + " && {\n" +
                                                script + "\n} > out.txt 2> err.txt </dev/null",
                                            120);
  }
  std::string Out() { return ReadHostFile(scratch_.path() / "out.txt"); }
  std::string Err() { return ReadHostFile(scratch_.path() / "err.txt"); }

  test_support::ScratchDir scratch_{"install"};
};

// The options a --help lists: "--name" and "-x" at the start of its lines, and beside them.
std::set<std::string> OptionsOf(const std::string& help) {
  std::set<std::string> options;
  const std::regex line(R"(^\s+(--?[a-zA-Z][-a-zA-Z]*(?:, --?[a-z][-a-z]*)*))");
  const std::regex name(R"(--?[a-z][-a-z]*)");
  std::size_t at = 0;
  while (at < help.size()) {
    const std::size_t end = help.find('\n', at);
    const std::string text = help.substr(at, end - at);
    at = end == std::string::npos ? help.size() : end + 1;
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    const std::string names = m[1].str();
    for (auto it = std::sregex_iterator(names.begin(), names.end(), name);
         it != std::sregex_iterator(); ++it)
      options.insert(it->str());
  }
  return options;
}

// What a build links: the outputs of its commands that are neither objects nor libraries.
std::set<std::string> LinkedPrograms(const std::string& commands) {
  std::set<std::string> programs;
  const std::regex output(R"(-o (\S+))");
  for (auto it = std::sregex_iterator(commands.begin(), commands.end(), output);
       it != std::sregex_iterator(); ++it) {
    const std::string path = (*it)[1].str();
    if (!path.ends_with(".o") && !path.ends_with(".a")) programs.insert(path);
  }
  return programs;
}

// The README's install recipe, configured as it stands there in a scratch tree, builds the
// three programs and their pages and nothing of the tests or the benchmarks.
TEST_F(InstallTest, TheReadmesRecipeBuildsNoTest) {
  const std::string readme = ReadHostFile(fs::path(TOLVERN_SOURCE_DIR) / "README.md");
  const std::string start = "```\ncmake -S . -B build/release ";
  const std::size_t begin = readme.find(start);
  ASSERT_NE(begin, std::string::npos) << "no install recipe in the README";
  const std::string configure = readme.substr(begin + 4, readme.find('\n', begin + 4) - begin - 4);
  const fs::path build = scratch_.path() / "build";
  ASSERT_EQ(Shell("cd " + Quoted(TOLVERN_SOURCE_DIR) + " && " +
                  std::regex_replace(configure, std::regex(R"(-B build/release)"),
                                     "-B " + Quoted(build.string()))),
            0)
      << configure << "\n"
      << Err();
  ASSERT_EQ(Shell("ninja -C " + Quoted(build.string()) + " -t commands all"), 0) << Err();
  const std::string commands = Out();
  EXPECT_EQ(LinkedPrograms(commands),
            (std::set<std::string>{"mains/tolvern", "mains/tolvern-scan", "mains/tolvern-window"}));
  EXPECT_NE(commands.find("tolvern-scan.1"), std::string::npos) << "no manual page is built";
  for (const char* part : {"tests/", "bench/", "gtest"})
    EXPECT_EQ(commands.find(part), std::string::npos) << part;
  // The same commands of this build, with the tests on, link them.
  ASSERT_EQ(Shell("ninja -C " + Quoted(TOLVERN_BUILD_DIR) + " -t commands all"), 0) << Err();
  EXPECT_GT(LinkedPrograms(Out()).size(), 10u);
}

TEST_F(InstallTest, InstallsBothProgramsWithManualPages) {
  const fs::path prefix = scratch_.path() / "prefix";
  ASSERT_EQ(Shell("cmake --install " + Quoted(TOLVERN_BUILD_DIR) + " --prefix " +
                  Quoted(prefix.string())),
            0)
      << Err();
  for (const char* program : {"tolvern", "tolvern-scan", "tolvern-window"})
    EXPECT_TRUE(fs::exists(prefix / "bin" / program)) << program;
  for (const char* program : {"tolvern", "tolvern-scan"}) {
    SCOPED_TRACE(program);
    const fs::path page = prefix / "share/man/man1" / (std::string(program) + ".1.gz");
    ASSERT_TRUE(fs::exists(page));
    const std::string bin = Quoted((prefix / "bin" / program).string());
    // The installed program runs, and its page names its version.
    ASSERT_EQ(Shell(bin + " --version"), 0) << Err();
    const std::string version = Out().substr(Out().rfind(' ') + 1);
    // Rendered as man shows it, every warning of groff a failure; wide, so that no option is
    // broken across lines.
    ASSERT_EQ(Shell("zcat " + Quoted(page.string()) +
                    " | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1 | grep . && exit 1; "
                    "LC_ALL=C.UTF-8 MANWIDTH=1000 man --warnings -l " +
                    Quoted(page.string())),
              0)
        << Err();
    std::string text = Out();
    EXPECT_EQ(Err(), "");
    // groff shows '-' as U+2010 and \- as U+2212 in UTF-8: both are the same key here.
    text = std::regex_replace(text, std::regex("\u2010|\u2212"), "-");
    EXPECT_NE(text.find("NAME"), std::string::npos);
    EXPECT_NE(text.find("Tolvern " + version.substr(0, version.size() - 1)), std::string::npos)
        << version;
    ASSERT_EQ(Shell(bin + " --help"), 0);
    const std::set<std::string> options = OptionsOf(Out());
    EXPECT_GT(options.size(), 10u);
    EXPECT_TRUE(options.count("--version") == 1 && options.count("--help") == 1);
    for (const std::string& option : options)
      EXPECT_NE(text.find(option), std::string::npos) << option << " is not in the page";
  }
}

TEST_F(InstallTest, CpackMakesADebianPackageWithItsDependencies) {
  if (Shell("command -v dpkg-deb && command -v dpkg-shlibdeps") != 0)
    GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps (dpkg-dev) is not installed";
  const fs::path out = scratch_.path() / "package";
  ASSERT_EQ(
      Shell("cd " + Quoted(TOLVERN_BUILD_DIR) + " && cpack -G DEB -B " + Quoted(out.string())), 0)
      << Out() << Err();
  ASSERT_EQ(Shell("ls " + Quoted(out.string()) + "/*.deb"), 0);
  const std::string deb = Out().substr(0, Out().size() - 1);
  ASSERT_EQ(Shell("dpkg-deb -c " + Quoted(deb)), 0) << Err();
  const std::string files = Out();
  for (const char* path :
       {"./usr/bin/tolvern\n", "./usr/bin/tolvern-scan\n", "./usr/bin/tolvern-window\n",
        "./usr/share/man/man1/tolvern.1.gz\n", "./usr/share/man/man1/tolvern-scan.1.gz\n"})
    EXPECT_NE(files.find(path), std::string::npos) << path << " is not in\n" << files;
  ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Package Depends"), 0) << Err();
  const std::string fields = Out();
  EXPECT_NE(fields.find("Package: tolvern\n"), std::string::npos) << fields;
  // What the programs link, as dpkg-shlibdeps names it.
  for (const char* library : {"libc6", "libstdc++6", "libpng16-16", "libsdl2-2.0-0"})
    EXPECT_NE(fields.find(library), std::string::npos) << library << " in " << fields;
}

}  // namespace
