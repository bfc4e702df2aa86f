// The engine's own code page chooser measured on labelled text and on binary files, for
// bench/auto_eval.sh.
//
//   auto_eval text RUNS              runs of text, one a line: "LANG EXT LENGTH<TAB>TEXT" (UTF-8;
//                                    EXT 1 when the extended letters are on): each encoded in
//                                    every code page that has all its characters, and the
//                                    share given back as the same text
//   auto_eval binary EXT LIST [--tune] [--sample N OUT]
//                                    the high-bit windows of the files named in LIST (one a
//                                    line): the share called Cyrillic text; --tune prints the
//                                    margins that call at most 0.6 % of them text; --sample
//                                    writes N windows of each length to OUT, in hex, for the
//                                    other detectors
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/cp866.h"
#include "engine/code_page_guess.h"
#include "engine/cyrillic_code_pages.h"

namespace {

using tolvern::CyrillicCodePage;

constexpr std::array<std::size_t, 7> kLengths = {5, 8, 12, 20, 40, 80, 160};

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) out += base::cp866::DecodeUtf8(s, i);
  return out;
}

// The run in a code page, or false when the page lacks one of its characters.
bool Encode(const std::u32string& text, unsigned page, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(c));
      continue;
    }
    const auto& half = tolvern::kCyrillicHighHalves[page];
    const auto at = std::find(half.begin(), half.end(), c);
    if (at == half.end()) return false;
    bytes.push_back(static_cast<std::uint8_t>(0x80 + (at - half.begin())));
  }
  return true;
}

bool ReadsAs(const std::vector<std::uint8_t>& bytes, CyrillicCodePage page,
             const std::u32string& text) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (tolvern::CyrillicCodePoint(page, bytes[i]) != text[i]) return false;
  return true;
}

struct Tally {
  std::size_t runs = 0, right = 0, rejected = 0, sure = 0, sure_right = 0;
};

double Share(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

int EvaluateText(const char* path, bool show_wrong) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    return 1;
  }
  // (language, extended, length) and (extended, length, code page).
  std::map<std::tuple<std::string, int, std::size_t>, Tally> by_length;
  std::map<std::tuple<int, std::size_t, unsigned>, Tally> by_page;
  std::string line;
  std::vector<std::uint8_t> bytes;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::istringstream head(line.substr(0, tab));
    std::string language;
    int extended = 0;
    std::size_t length = 0;
    head >> language >> extended >> length;
    const std::u32string text = DecodeUtf8(line.substr(tab + 1));
    for (unsigned page = 0; page < tolvern::kCyrillicCodePageCount; ++page) {
      if (!Encode(text, page, bytes)) continue;
      const unsigned candidates = tolvern::CandidateCodePages(bytes, extended != 0);
      if (!(candidates >> page & 1)) {
        std::cerr << "a run its own code page does not admit: " << line << "\n";
        return 1;
      }
      const tolvern::CodePageGuess guess = tolvern::GuessCodePage(bytes, candidates, extended);
      const bool right = guess.text && ReadsAs(bytes, guess.best, text);
      if (show_wrong && !right)
        std::fprintf(stderr, "%s %s %s\t%s\n",
                     tolvern::CyrillicCodePageName(static_cast<CyrillicCodePage>(page)),
                     guess.text ? tolvern::CyrillicCodePageName(guess.best) : "-",
                     std::to_string(guess.confidence).c_str(), line.substr(tab + 1).c_str());
      for (Tally* t :
           {&by_length[{language, extended, length}], &by_page[{extended, length, page}]}) {
        ++t->runs;
        t->right += right;
        t->rejected += !guess.text;
        if (guess.confidence >= 0.99f) {
          ++t->sure;
          t->sure_right += right;
        }
      }
    }
  }
  std::printf("language extended length runs right%% rejected%% sure(>=0.99)%% sure_right%%\n");
  Tally all;
  for (const auto& [key, t] : by_length) {
    std::printf("%s %d %zu %zu %.2f %.2f %.1f %.2f\n", std::get<0>(key).c_str(), std::get<1>(key),
                std::get<2>(key), t.runs, Share(t.right, t.runs), Share(t.rejected, t.runs),
                Share(t.sure, t.runs), Share(t.sure_right, t.sure));
    all.sure += t.sure;
    all.sure_right += t.sure_right;
  }
  std::printf("page extended length runs right%%\n");
  for (const auto& [key, t] : by_page)
    std::printf("%s %d %zu %zu %.2f\n",
                tolvern::CyrillicCodePageName(static_cast<CyrillicCodePage>(std::get<2>(key))),
                std::get<0>(key), std::get<1>(key), t.runs, Share(t.right, t.runs));
  std::printf("calibration: %zu runs at >= 0.99, %.3f%% right\n", all.sure,
              Share(all.sure_right, all.sure));
  return 0;
}

// The share of a length's windows that --tune lets through: below the 1 % allowed, as other
// files than those it is set on call more.
constexpr double kTuneShare = 0.006;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The starts of the windows of `length` bytes: each code page's runs cut end to end from
// their starts, the windows with a byte above 0x7F, each start once.
std::vector<std::size_t> WindowStarts(const std::vector<std::uint8_t>& data, std::size_t length,
                                      const std::array<std::uint8_t, 256>& pages_of_byte) {
  std::vector<std::size_t> starts;
  for (unsigned page = 0; page < tolvern::kCyrillicCodePageCount; ++page) {
    std::size_t i = 0;
    while (i < data.size()) {
      if (!(pages_of_byte[data[i]] >> page & 1)) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < data.size() && (pages_of_byte[data[end]] >> page & 1)) ++end;
      for (std::size_t at = i; at + length <= end; at += length)
        if (std::any_of(data.begin() + at, data.begin() + at + length,
                        [](std::uint8_t b) { return b >= 0x80; }))
          starts.push_back(at);
      i = end;
    }
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

// Whether the window is UTF-8 with a character of two bytes or more (one cut by either edge
// counts): the engine reads such bytes as UTF-8 before any 8-bit code page.
bool IsUtf8Text(std::span<const std::uint8_t> window) {
  std::size_t i = 0;
  while (i < window.size() && i < 3 && (window[i] & 0xC0) == 0x80) ++i;
  bool wide = false;
  while (i < window.size()) {
    const std::uint8_t lead = window[i];
    std::size_t extra = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      if (i + k >= window.size()) return true;  // cut by the window's end
      if ((window[i + k] & 0xC0) != 0x80) return false;
    }
    wide = true;
    i += extra + 1;
  }
  return wide;
}

int EvaluateBinary(bool extended, const char* list, bool tune, std::size_t sample,
                   const char* sample_path) {
  std::array<std::uint8_t, 256> pages_of_byte{};
  for (unsigned b = 0; b < 256; ++b) {
    const std::uint8_t byte = static_cast<std::uint8_t>(b);
    pages_of_byte[b] = static_cast<std::uint8_t>(tolvern::CandidateCodePages({&byte, 1}, extended));
  }
  std::ifstream names(list);
  std::vector<std::string> files;
  for (std::string name; std::getline(names, name);)
    if (!name.empty()) files.push_back(name);

  std::array<std::size_t, kLengths.size()> windows{}, called{}, sure{}, utf8{};
  // The bits by which the best reading of each window that is neither repeats nor a table
  // beats the background.
  std::array<std::vector<float>, kLengths.size()> evidence;
  std::array<std::vector<std::vector<std::uint8_t>>, kLengths.size()> kept;
  std::size_t bytes_read = 0;
  std::mt19937_64 random(1);
  for (const std::string& name : files) {
    const std::vector<std::uint8_t> data = ReadFile(name);
    bytes_read += data.size();
    for (std::size_t k = 0; k < kLengths.size(); ++k) {
      for (const std::size_t at : WindowStarts(data, kLengths[k], pages_of_byte)) {
        const std::span<const std::uint8_t> window(data.data() + at, kLengths[k]);
        if (IsUtf8Text(window)) {
          ++utf8[k];
          continue;
        }
        const unsigned candidates = tolvern::CandidateCodePages(window, extended);
        const tolvern::CodePageScores scores = tolvern::ScoreCodePages(window, candidates);
        const tolvern::CodePageGuess guess = tolvern::GuessCodePage(window, scores, extended);
        ++windows[k];
        called[k] += guess.text;
        sure[k] += guess.confidence >= 0.99f;
        if (tune && !scores.repeats && !scores.table) {
          float best = 1e30f;
          for (unsigned p = 0; p < tolvern::kCyrillicCodePageCount; ++p)
            if (candidates >> p & 1) best = std::min(best, scores.text_bits[p]);
          evidence[k].push_back(scores.background_bits - best);
        }
        // A fixed seed's even sample of all the windows of the length.
        if (kept[k].size() < sample) {
          kept[k].emplace_back(window.begin(), window.end());
        } else if (sample > 0) {
          const std::size_t slot = random() % windows[k];
          if (slot < sample) kept[k][slot].assign(window.begin(), window.end());
        }
      }
    }
  }
  std::printf("%zu files, %zu bytes, extended %d\n", files.size(), bytes_read, extended);
  std::printf("length windows called%% sure(>=0.99) utf-8(left out)\n");
  for (std::size_t k = 0; k < kLengths.size(); ++k)
    std::printf("%zu %zu %.3f %zu %zu\n", kLengths[k], windows[k], Share(called[k], windows[k]),
                sure[k], utf8[k]);
  if (tune) {
    std::string row;
    for (std::size_t k = 0; k < kLengths.size(); ++k) {
      std::vector<float>& e = evidence[k];
      std::sort(e.begin(), e.end(), std::greater<float>());
      const auto allowed = static_cast<std::size_t>(kTuneShare * static_cast<double>(windows[k]));
      const float margin = allowed < e.size() ? e[allowed] + 0.05f : -10.0f;
      char item[32];
      std::snprintf(item, sizeof item, "%s%.2ff", k ? ", " : "", margin);
      row += item;
    }
    std::printf("margins (%s): {%s}\n", extended ? "extended" : "basic", row.c_str());
  }
  if (sample > 0) {
    std::ofstream out(sample_path);
    for (std::size_t k = 0; k < kLengths.size(); ++k) {
      for (const auto& window : kept[k]) {
        out << kLengths[k] << ' ';
        for (const std::uint8_t b : window) {
          constexpr char kHex[] = "0123456789abcdef";
          out << kHex[b >> 4] << kHex[b & 15];
        }
        out << '\n';
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "text")
    return EvaluateText(argv[2], args.size() == 3 && args[2] == "--wrong");
  if (args.size() >= 3 && args[0] == "binary") {
    bool tune = false;
    std::size_t sample = 0;
    const char* sample_path = nullptr;
    for (std::size_t i = 3; i < args.size(); ++i) {
      if (args[i] == "--tune") {
        tune = true;
      } else if (args[i] == "--sample" && i + 2 < args.size()) {
        sample = std::stoul(args[i + 1]);
        sample_path = argv[i + 3];
        i += 2;
      } else {
        std::cerr << "unknown option " << args[i] << "\n";
        return 2;
      }
    }
    return EvaluateBinary(args[1] == "1", argv[3], tune, sample, sample_path);
  }
  std::cerr << "usage: auto_eval text RUNS | auto_eval binary EXT LIST [--tune] [--sample N OUT]\n";
  return 2;
}
