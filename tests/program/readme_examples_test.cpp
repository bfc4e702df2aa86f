// The README's examples, and those of docs/options.md, run as shown. A block whose lines begin
// with "$ " is a session: each such line (with the lines a trailing \ continues) is typed at
// one bash per page, in order, so that the files, the directory and the variables one example
// leaves are there for the next, and what it shows must be the lines that follow it. The
// reader's home, /home/you (C:\HOME\YOU to the program), is a scratch directory here, and
// ~/tolvern is a clone whose run.sh starts the built tolvern, as run.sh does once it has built
// (run.sh itself is run_script_cases'). Every other block is named below with what holds it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tests/common/host_files.h"
#include "tests/common/shell_script.h"
#include "tests/program/shell_session.h"

namespace program_test {
namespace {

namespace fs = std::filesystem;

using test_support::Quoted;
using test_support::ReadHostFile;

const fs::path kSource = TOLVERN_SOURCE_DIR;

struct Block {
  int line = 0;  // of its first line in the page
  std::vector<std::string> lines;
};

std::vector<Block> FencedBlocks(const std::string& page) {
  std::vector<Block> blocks;
  std::istringstream in(page);
  bool inside = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.rfind("```", 0) == 0) {
      inside = !inside;
      if (inside) blocks.push_back({number + 1, {}});
      continue;
    }
    if (inside) blocks.back().lines.push_back(line);
  }
  return blocks;
}

bool IsSession(const Block& block) {
  return !block.lines.empty() && block.lines[0].rfind("$ ", 0) == 0;
}

struct Example {
  int line = 0;
  std::string command;
  std::string shown;
};

std::vector<Example> ExamplesOf(const Block& block) {
  std::vector<Example> examples;
  bool continued = false;
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    const std::string& line = block.lines[i];
    if (continued) {
      examples.back().command += "\n" + line;
    } else if (line.rfind("$ ", 0) == 0) {
      examples.push_back({block.line + static_cast<int>(i), line.substr(2), ""});
    } else {
      examples.back().shown += line + "\n";
    }
    const bool command = continued || line.rfind("$ ", 0) == 0;
    continued = command && !line.empty() && line.back() == '\\';
  }
  return examples;
}

// The blocks that are not sessions, by their first line, and what keeps them true.
struct OtherBlock {
  const char* page;
  const char* first_line;
  const char* held_by;
};
const OtherBlock kOtherBlocks[] = {
    {"README.md", "./run.sh", "run_script_cases runs run.sh; ./test.sh is the suite itself"},
    {"README.md", "  ◖⁇   Откуда", "TheTerminalPictureIsTheWhatMenusTopRows, below"},
    {"README.md", "tolvern-scan [OPTIONS]", "SynopsesAreTheHelpsUsage, below"},
    {"README.md", "cmake -S . -B build/release", "tests/tools/install_test.cpp"},
    {"docs/options.md", "tolvern [--terminal", "SynopsesAreTheHelpsUsage, below"},
    {"docs/options.md", "tolvern-scan [OPTIONS]", "SynopsesAreTheHelpsUsage, below"},
    {"docs/options.md", "f=dump.bin; size=", "tests/tools/scan_jobs_test.cpp runs it"},
    {"docs/options.md", "f=/data/dump.bin", "needs other hosts: the local recipe's shape"},
    {"docs/options.md", "#!/bin/sh", "needs a Slurm cluster: the local recipe's ranges"},
};

const char* HeldBy(const std::string& page, const Block& block) {
  for (const OtherBlock& other : kOtherBlocks)
    if (page == other.page && !block.lines.empty() &&
        block.lines[0].rfind(other.first_line, 0) == 0)
      return other.held_by;
  return nullptr;
}

// A name DOS shows as it is, upper-cased: its 8.3 form needs no alias.
bool ShownAsItIs(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

class ReadmeExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    // The home's path must be one DOS shows without aliases, so that the reader's C:\HOME\YOU
    // stands for it: a scratch directory of 6 letters and digits in the temporary directory.
    std::string pattern = (fs::temp_directory_path() / "XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home_ = root_ / "home" / "you";
    dos_home_ = "C:";
    for (const fs::path& part : home_.relative_path()) {
      if (!ShownAsItIs(part.string()))
        GTEST_SKIP() << home_ << ": DOS shows " << part << " by an alias";
      std::string upper = part.string();
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      dos_home_ += "\\" + upper;
    }
    fs::create_directories(home_ / "tolvern");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "shown");
    fs::create_symlink(TOLVERN_SCAN_PATH, root_ / "bin" / "tolvern-scan");
    fs::create_symlink(TOLVERN_PATH, root_ / "bin" / "tolvern");
    const fs::path run = home_ / "tolvern" / "run.sh";
    ASSERT_TRUE(
        test_support::WriteHostFile(run, "#!/bin/sh\nexec " + Quoted(TOLVERN_PATH) + " \"$@\"\n"));
    fs::permissions(run, fs::perms::owner_exec, fs::perm_options::add);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // What a command showed, as it would show for the reader: the home by its README names, and
  // the sizes of the reports that name it in their headers as they would be there.
  std::string AsTheReaderSees(const std::string& shown) const {
    std::string text =
        Replaced(Replaced(shown, home_.string(), "/home/you"), dos_home_, "C:\\HOME\\YOU");
    const std::regex wrote(R"(tolvern: wrote (/home/you/\S+) \((\d+) bytes)");
    std::smatch m;
    if (!std::regex_search(text, m, wrote)) return text;
    const std::string report =
        ReadHostFile(home_ / fs::path(m[1].str()).lexically_relative("/home/you"));
    long size = std::stol(m[2].str());
    for (std::size_t at = 0; (at = report.find(dos_home_, at)) != std::string::npos; ++at)
      size -= static_cast<long>(dos_home_.size() - std::string("C:\\HOME\\YOU").size());
    return text.substr(0, m.position(2)) + std::to_string(size) +
           text.substr(m.position(2) + m.length(2));
  }

  void RunPage(const std::string& page) {
    std::vector<Example> examples;
    for (const Block& block : FencedBlocks(ReadHostFile(kSource / page))) {
      if (IsSession(block)) {
        for (const Example& e : ExamplesOf(block)) examples.push_back(e);
        continue;
      }
      EXPECT_NE(HeldBy(page, block), nullptr)
          << page << ":" << block.line << ": a block neither run here nor named in kOtherBlocks";
    }
    ASSERT_FALSE(examples.empty()) << page;
    std::vector<std::string> commands;
    for (const Example& e : examples) commands.push_back(e.command);
    const std::string prelude = "export HOME=" + Quoted(home_.string()) +
                                " LC_ALL=C.UTF-8 PATH=" + Quoted((root_ / "bin").string()) +
                                ":\"$PATH\"";
    const SessionRun run = RunSession(home_ / "tolvern", prelude, commands, root_ / "shown");
    ASSERT_TRUE(run.ended) << page << ": the examples did not end in time";
    for (std::size_t i = 0; i < examples.size(); ++i)
      EXPECT_EQ(AsTheReaderSees(run.shown[i]), examples[i].shown)
          << page << ":" << examples[i].line << ": $ " << examples[i].command;
  }

  fs::path root_, home_;
  std::string dos_home_;
};

TEST_F(ReadmeExamples, TheReadmesExamplesShowWhatItShows) {
  RunPage("README.md");
}

TEST_F(ReadmeExamples, TheOptionsPagesExamplesShowWhatItShows) {
  RunPage("docs/options.md");
}

// The terminal's picture of the open "Что" menu is the top of the screen the program shows
// after Right, Right, Enter: the dump's text rows, as a terminal capture gives them, without
// trailing blanks.
TEST_F(ReadmeExamples, TheTerminalPictureIsTheWhatMenusTopRows) {
  const std::vector<Block> blocks = FencedBlocks(ReadHostFile(kSource / "README.md"));
  const Block* picture = nullptr;
  for (const Block& block : blocks)
    if (!block.lines.empty() && block.lines[0].rfind("  ◖⁇", 0) == 0) picture = &block;
  ASSERT_NE(picture, nullptr) << "no terminal picture in the README";
  const SessionRun run =
      RunSession(home_, "",
                 {Quoted(TOLVERN_PATH) + " --headless --keys '<Right><Right><Enter>' "
                                         "--dump what.txt"},
                 root_ / "shown");
  ASSERT_TRUE(run.ended);
  std::istringstream dump(ReadHostFile(home_ / "what.txt"));
  std::string line;
  while (std::getline(dump, line) && line != "text:") {
  }
  for (std::size_t row = 0; row < picture->lines.size(); ++row) {
    ASSERT_TRUE(std::getline(dump, line)) << "row " << row + 1;
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, picture->lines[row]) << "row " << row + 1;
  }
}

// A synopsis is the --help's usage, word for word.
TEST_F(ReadmeExamples, SynopsesAreTheHelpsUsage) {
  const auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::string all, word;
    while (in >> word) all += (all.empty() ? "" : " ") + word;
    return all;
  };
  const SessionRun run = RunSession(
      home_, "", {Quoted(TOLVERN_PATH) + " --help", Quoted(TOLVERN_SCAN_PATH) + " --help"},
      root_ / "shown");
  ASSERT_TRUE(run.ended);
  const auto usage = [&](const std::string& help) {
    return words(help.substr(0, help.find("\n\n"))).substr(std::string("Usage: ").size());
  };
  const std::string usages[] = {usage(run.shown[0]), usage(run.shown[1])};
  int synopses = 0;
  for (const char* page : {"README.md", "docs/options.md"}) {
    for (const Block& block : FencedBlocks(ReadHostFile(kSource / page))) {
      if (block.lines.empty() || (block.lines[0].rfind("tolvern [", 0) != 0 &&
                                  block.lines[0].rfind("tolvern-scan [", 0) != 0))
        continue;
      ++synopses;
      std::string text;
      for (const std::string& l : block.lines) text += l + "\n";
      const std::string& help = block.lines[0].rfind("tolvern [", 0) == 0 ? usages[0] : usages[1];
      EXPECT_EQ(words(text), help) << page << ":" << block.line;
    }
  }
  EXPECT_EQ(synopses, 3);
}

}  // namespace
}  // namespace program_test
