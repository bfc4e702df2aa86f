// The README's and the docs' links lead somewhere: every relative link names a file or
// directory of the tree, and every #anchor a heading of the page it names, as GitHub makes
// anchors of headings. Links inside code (fenced blocks, `spans`) are text, not links.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/host_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TOLVERN_SOURCE_DIR;

// The page's lines outside fenced code blocks.
std::vector<std::string> ProseLines(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream in(page);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) lines.push_back(line);
  }
  return lines;
}

// The length of the run of backticks at `at`.
std::size_t TicksAt(const std::string& line, std::size_t at) {
  const std::size_t end = line.find_first_not_of('`', at);
  return (end == std::string::npos ? line.size() : end) - at;
}

// The line without its code spans: a run of backticks up to the next run as long.
std::string WithoutCodeSpans(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] != '`') {
      out += line[i++];
      continue;
    }
    const std::size_t ticks = TicksAt(line, i);
    std::size_t close = i + ticks;
    while ((close = line.find('`', close)) != std::string::npos && TicksAt(line, close) != ticks)
      close += TicksAt(line, close);
    if (close == std::string::npos) {  // never closed: the backticks are text
      out.append(ticks, '`');
      i += ticks;
    } else {
      i = close + ticks;
    }
  }
  return out;
}

// GitHub's anchor of a heading's text: lower case (Cyrillic too), code marks and punctuation
// dropped, each space a hyphen.
std::string Anchor(const std::string& heading) {
  std::string out;
  for (std::size_t i = 0; i < heading.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(heading[i]);
    if (c < 0x80) {
      if (std::isalnum(c) || c == '-' || c == '_')
        out += static_cast<char>(std::tolower(c));
      else if (c == ' ')
        out += '-';
      continue;
    }
    // Two-byte UTF-8 letters of the Cyrillic block, capitals lowered; other symbols go.
    if ((c == 0xD0 || c == 0xD1) && i + 1 < heading.size()) {
      const unsigned char d = static_cast<unsigned char>(heading[++i]);
      char32_t cp = ((c & 0x1F) << 6) | (d & 0x3F);
      if (cp >= U'А' && cp <= U'Я') cp += 0x20;
      if (cp == U'Ё') cp = U'ё';
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      continue;
    }
    while (i + 1 < heading.size() && (static_cast<unsigned char>(heading[i + 1]) & 0xC0) == 0x80)
      ++i;
  }
  return out;
}

// The anchors of a page's headings; a repeated one gets -1, -2, ... as GitHub gives them.
std::set<std::string> AnchorsOf(const std::string& page) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (const std::string& line : ProseLines(page)) {
    const std::size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes > 6 || hashes == std::string::npos || line[hashes] != ' ') continue;
    const std::string anchor = Anchor(line.substr(hashes + 1));
    const int n = seen[anchor]++;
    anchors.insert(n == 0 ? anchor : anchor + "-" + std::to_string(n));
  }
  return anchors;
}

// Every link target of the page, [text](target) and ![alt](target), outside code.
std::vector<std::string> LinksOf(const std::string& page) {
  std::vector<std::string> targets;
  for (const std::string& raw : ProseLines(page)) {
    const std::string line = WithoutCodeSpans(raw);
    for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
      const std::size_t end = line.find(')', at + 2);
      if (end == std::string::npos) break;
      std::string target = line.substr(at + 2, end - at - 2);
      if (const std::size_t title = target.find(' '); title != std::string::npos)
        target.resize(title);  // [text](target "title")
      targets.push_back(target);
    }
  }
  return targets;
}

std::vector<fs::path> Pages() {
  std::vector<fs::path> pages = {kSource / "README.md"};
  for (const fs::directory_entry& entry : fs::directory_iterator(kSource / "docs"))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  return pages;
}

TEST(DocLinks, AnchorsAreMadeAsGitHubMakesThem) {
  const struct {
    const char* heading;
    const char* anchor;
  } cases[] = {
      {"`tolvern-scan` for strings users", "tolvern-scan-for-strings-users"},
      {"Key scripts (`--keys KEYS`, `--keys-file FILE`)",
       "key-scripts---keys-keys---keys-file-file"},
      {"The terminal front end (`platform/terminal/`)", "the-terminal-front-end-platformterminal"},
      {"Against the floor (2027-01-04)", "against-the-floor-2027-01-04"},
      {"GNU strings 2.40, byte for byte", "gnu-strings-240-byte-for-byte"},
      {"The gloss: \"Что\" — Ёлка", "the-gloss-что--ёлка"},
  };
  for (const auto& c : cases) EXPECT_EQ(Anchor(c.heading), c.anchor) << c.heading;
  EXPECT_EQ(AnchorsOf("# A\n## B\n```\n# not a heading\n```\n## B\n#nor this\n"),
            (std::set<std::string>{"a", "b", "b-1"}));
  EXPECT_EQ(LinksOf("[x](a.md) `[y](b.md)` ![z](c.png \"t\")\n```\n[w](d.md)\n```\n"),
            (std::vector<std::string>{"a.md", "c.png"}));
}

TEST(DocLinks, EveryRelativeLinkAndAnchorResolves) {
  const std::vector<fs::path> pages = Pages();
  ASSERT_GT(pages.size(), 5u);
  int checked = 0;
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.lexically_relative(kSource).string());
    const std::string text = test_support::ReadHostFile(page);
    for (const std::string& target : LinksOf(text)) {
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
          target.rfind("mailto:", 0) == 0)
        continue;
      ++checked;
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      const fs::path reached = file.empty() ? page : (page.parent_path() / file).lexically_normal();
      if (!fs::exists(reached)) {
        ADD_FAILURE() << target << ": no " << reached;
        continue;
      }
      if (hash == std::string::npos) continue;
      ASSERT_EQ(reached.extension(), ".md") << target;
      const std::set<std::string> anchors = AnchorsOf(test_support::ReadHostFile(reached));
      EXPECT_EQ(anchors.count(target.substr(hash + 1)), 1u)
          << target << ": no such heading in " << reached.filename();
    }
  }
  EXPECT_GT(checked, 30);  // the parser found the pages' links
}

}  // namespace
