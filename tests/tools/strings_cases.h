// The inputs and option sets that hold tolvern-scan and the model of GNU strings to strings
// itself (tests/tools/strings_reference_test.cpp, tests/tools/scan_as_strings_test.cpp): small
// fixtures with what ends or continues a string in each encoding, options files, and one table
// of strings' options, alone and where they act on each other.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/group_run.h"
#include "tests/common/host_files.h"
#include "tests/common/strings_reference.h"

namespace strings_cases {

using namespace std::string_literals;
using strings_reference::Options;
using strings_reference::Unicode;

// TAB, '/', '`', CR LF, DEL, a run one short of the minimum and one just long enough, and a
// string that the end of the file ends.
inline const std::string kAscii =
    "tab\there\0a/b`c\\d~\0crlf line\r\nnext\r\ndel\x7f"
    "breaks\0ff\fvt\vcr\r\0abc\0abcd\0x\0end of file"s;

// UTF-16 and UTF-32 text at even and odd offsets, with units that do not fit a byte (0100h),
// that fit it above 7Fh (E9h) and TAB; a 16-bit string ends the file with a byte left over.
inline std::string WideFixture() {
  const auto wide = [](const std::string& text, std::size_t width, bool little) {
    std::string out;
    for (const char c : text) {
      std::string unit(width, '\0');
      unit[little ? 0 : width - 1] = c;
      out += unit;
    }
    return out;
  };
  std::string s;
  s += wide("even LE text", 2, true) + "\0\0"s;
  s += "x"s + wide("odd LE text", 2, true) + "\0\0\0"s;
  s += wide("BE\ttext", 2, false) + "\0\xE9"s + wide("after", 2, false);
  s += "\x01\x00"s + wide("big unit", 2, false) + "\0"s;
  s += wide("thirty-two LE", 4, true) + "yz" + wide("thirty-two odd", 4, true);
  s += "\0\0\0\0\0"s + wide("32 BE", 4, false) + "q" + wide("32 BE shifted", 4, false);
  s += wide("ends the file", 2, true) + "!";
  return s;
}

// Valid 2-, 3- and 4-byte sequences; overlong, surrogate, past 10FFFFh and F8h-led ones; a
// sequence cut short, a lone continuation byte, bad leads followed at once by text; -w's
// whitespace among them, and a sequence at the very end.
inline const std::string kUtf8 =
    "caf\xC3\xA9 \xE2\x82\xAC"
    "uro \xF0\x9F\x98\x80 smile\0ov\xC0\x80"
    "er\0sur\xED\xA0\x80gate\0big\xF4\x90\x80\x80value\0five\xF8\x88\x80\x80\x80"
    "byte\0cut\xE2\x82\0lone\x80"
    "cont\0ab\xC3"
    "cdef\0word\xE2\x82more text\0\xC3\xA9\xC3\xA9\xC3\xA9\0\xC3\xA9 \xC3\xA9\0new\nline\tand\rcr\0"
    "tail \xE2\x82\xAC"s;

// Latin-1 text and runs of bytes above 7Fh, one at the end of the file.
inline const std::string kHigh = "caf\xE9 na\xEFve\0\x80\x81\x82\x83\x84\0\xFF\xFE\xFD\xFC"s;

// The fixtures' files in `dir`: one of each, all of them in one, an empty one, a directory,
// and options files (quotes, backslashes, a tab, one file naming another).
inline void WriteFixtures(const std::filesystem::path& dir) {
  using test_support::WriteHostFile;
  namespace fs = std::filesystem;
  WriteHostFile(dir / "ascii.bin", kAscii);
  WriteHostFile(dir / "wide.bin", WideFixture());
  WriteHostFile(dir / "utf8.bin", kUtf8);
  WriteHostFile(dir / "high.bin", kHigh);
  WriteHostFile(dir / "empty.bin", "");
  WriteHostFile(dir / "all.bin", kAscii + WideFixture() + kUtf8 + kHigh);
  fs::create_directory(dir / "folder");
  // Options read from files: quotes, backslashes, a tab, and one file naming another.
  WriteHostFile(dir / "separator.opts", "-s 'one two'\t-n 3\n");
  WriteHostFile(dir / "nested.opts", "@separator.opts -f \"-t\" x");
  WriteHostFile(dir / "escaped.opts", "-s a\\ b\\\\c\\\" --enc=l");
}

// The fixtures as operands: readable files, a missing one, a path through a file, a directory
// and two programs of the system.
inline std::vector<std::string> FixtureOperands() {
  return {"ascii.bin", "wide.bin", "absent.bin",   "utf8.bin",    "high.bin",
          "empty.bin", "folder",   "ascii.bin/in", "/usr/bin/ls", "/bin/sh"};
}

struct OptionSet {
  std::vector<std::string> args;
  Options options;              // what the arguments leave
  bool after_operands = false;  // the arguments follow the operands: getopt moves them first
};

// Every option alone, in its spellings, and together where they act on each other. A refusal
// (-n 0, a bad radix or encoding letter) is an option set as well: the model refuses it too.
inline const OptionSet kOptionSets[] = {
    {{}, {}},
    {{"-a"}, {}},
    {{"--all"}, {}},
    {{"-n", "1"}, {.min = 1}},
    {{"-n2"}, {.min = 2}},
    {{"--bytes=6"}, {.min = 6}},
    {{"--bytes", "3"}, {.min = 3}},
    {{"-6"}, {.min = 6}},
    {{"-12"}, {.min = 12}},
    {{"-n", "0x10"}, {.min = 16}},
    {{"-n", "1000000"}, {.min = 1000000}},
    {{"-n", "-4294967295"}, {.min = 1}},
    {{"-n", "4294967297"}, {.min = 1}},
    {{"-n", "0"}, {.min = 0}},
    {{"-n", "4294967296"}, {.min = 0}},
    {{"-n", ""}, {.min = 0}},
    {{"-n", "5", "-n", "2"}, {.min = 2}},
    {{"-3", "-n", "8"}, {.min = 3}},  // a digits option wins over -n, wherever it stands
    {{"-t", "o"}, {.radix = 'o'}},
    {{"-td"}, {.radix = 'd'}},
    {{"--radix=x"}, {.radix = 'x'}},
    {{"-o"}, {.radix = 'o'}},
    {{"-tx", "-o"}, {.radix = 'o'}},
    {{"-o", "-t", "d"}, {.radix = 'd'}},
    {{"-t", "q"}, {.radix = 'q'}},
    {{"-f"}, {.print_file_name = true}},
    {{"--print-file-name", "-tx"}, {.radix = 'x', .print_file_name = true}},
    {{"-fn2", "-tx"}, {.min = 2, .radix = 'x', .print_file_name = true}},
    {{"-w"}, {.include_all_whitespace = true}},
    {{"--include-all-whitespace", "-n", "2", "-td"},
     {.min = 2, .radix = 'd', .include_all_whitespace = true}},
    {{"-s", ""}, {.separator = ""}},
    {{"-s", "|"}, {.separator = "|"}},
    {{"--output-separator=<>\n", "-f", "-w"},
     {.print_file_name = true, .include_all_whitespace = true, .separator = "<>\n"}},
    {{"-e", "s"}, {.encoding = 's'}},
    {{"-eS"}, {.encoding = 'S'}},
    {{"-eS", "-w", "-n", "2"}, {.min = 2, .encoding = 'S', .include_all_whitespace = true}},
    {{"-e", "l", "-tx"}, {.encoding = 'l', .radix = 'x'}},
    {{"--encoding=b", "-tx", "-n", "2"}, {.min = 2, .encoding = 'b', .radix = 'x'}},
    {{"--enc=L", "-tx"}, {.encoding = 'L', .radix = 'x'}},
    {{"-eB", "-tx", "-w"}, {.encoding = 'B', .radix = 'x', .include_all_whitespace = true}},
    {{"-el", "-eb"}, {.encoding = 'b'}},
    {{"-e", "q"}, {.encoding = 'q'}},
    {{"-U", "d"}, {}},
    {{"-Ui", "-tx"}, {.radix = 'x', .unicode = Unicode::kInvalid}},
    {{"--unicode=invalid", "-n", "2"}, {.min = 2, .unicode = Unicode::kInvalid}},
    {{"-U", "l"}, {.unicode = Unicode::kLocale}},
    {{"--unicode=locale", "-n1", "-w"},
     {.min = 1, .include_all_whitespace = true, .unicode = Unicode::kLocale}},
    {{"-Ue", "-tx"}, {.radix = 'x', .unicode = Unicode::kEscape}},
    {{"--unicode=escape", "-n", "2", "-f"},
     {.min = 2, .print_file_name = true, .unicode = Unicode::kEscape}},
    {{"-Ux", "-to"}, {.radix = 'o', .unicode = Unicode::kHex}},
    {{"--unicode=hex", "-n1", "-td", "-s", "|"},
     {.min = 1, .radix = 'd', .separator = "|", .unicode = Unicode::kHex}},
    {{"-Uh"}, {.unicode = Unicode::kHighlight}},
    {{"--unicode=highlight", "-n", "2", "-tx"},
     {.min = 2, .radix = 'x', .unicode = Unicode::kHighlight}},
    {{"--u=e", "-eS"}, {.encoding = 'S', .unicode = Unicode::kEscape}},
    // Any -U but default scans as -e S does, before or after -e, even past a bad letter.
    {{"-el", "-Ux"}, {.encoding = 'l', .unicode = Unicode::kHex}},
    {{"-Ux", "-eL"}, {.encoding = 'L', .unicode = Unicode::kHex}},
    {{"-e", "q", "-U", "e"}, {.encoding = 'q', .unicode = Unicode::kEscape}},
    {{"-Ux", "-Ud", "-el"}, {.encoding = 'l'}},
    {{"-Ux", "--unicode=default"}, {}},
    // getopt: grouped letters, an argument glued on, abbreviated long options, options after
    // the operands and after "--".
    {{"-an", "3", "-wtx"}, {.min = 3, .radix = 'x', .include_all_whitespace = true}},
    {{"--by=2", "--r", "d", "--p", "--in", "--o", ":"},
     {.min = 2,
      .radix = 'd',
      .print_file_name = true,
      .include_all_whitespace = true,
      .separator = ":"}},
    {{"-f", "-tx"}, {.radix = 'x', .print_file_name = true}, true},
    {{"-n", "2", "-U", "x", "-"}, {.min = 2, .unicode = Unicode::kHex}, true},
    {{"-f", "--"}, {.print_file_name = true}},
    // Options read from files.
    {{"@separator.opts"}, {.min = 3, .separator = "one two"}},
    {{"@nested.opts"}, {.min = 3, .radix = 'x', .print_file_name = true, .separator = "one two"}},
    {{"@escaped.opts"}, {.encoding = 'l', .separator = "a b\\c\""}},
};

// ---------------------------------------------------------------------------------------------
// Running strings (and the tool beside it) and telling where outputs part

// A program's run: its exit status and what it wrote.
struct ProgramRun {
  int exit_status = -1;
  std::string out, err;
};

// PROGRAM ARGS in `dir` under the C locale (getopt's messages in English), standard input the
// file `input` there (none when empty), after `in_front` (a command that runs it).
inline ProgramRun RunInDirectory(const std::filesystem::path& dir, const std::string& program,
                                 const std::vector<std::string>& args, const std::string& input,
                                 const std::vector<std::string>& in_front, int timeout_seconds) {
  test_support::GroupRunSetup setup;
  setup.cwd = dir;
  setup.input = input.empty() ? std::filesystem::path() : dir / input;
  setup.output = dir / ".out";
  setup.errors = dir / ".err";
  setup.before_exec = [] { return setenv("LC_ALL", "C", 1) == 0; };
  std::vector<std::string> argv = in_front;
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramRun run;
  run.exit_status = test_support::RunInOwnGroup(argv, setup, timeout_seconds);
  run.out = test_support::ReadHostFile(dir / ".out");
  run.err = test_support::ReadHostFile(dir / ".err");
  return run;
}

// The first line of `strings --version`'s output when it is not GNU strings 2.40, else "".
inline std::string OtherThanStrings240(const std::string& version) {
  if (version.find("GNU strings") != std::string::npos &&
      version.find(" 2.40") != std::string::npos)
    return "";
  return version.substr(0, version.find('\n'));
}

// Bytes as a C literal's inside, for failure messages.
inline std::string Escaped(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '\n') {
      shown += "\\n";
    } else if (b == '\\') {
      shown += "\\\\";
    } else if (b < 0x20 || b >= 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

// Where two outputs part, with some bytes of each from there.
inline std::string WhereTheyPart(const std::string& a, const std::string& a_name,
                                 const std::string& b, const std::string& b_name) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "they part at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " (" +
         a_name + ") and " + std::to_string(b.size()) + " (" + b_name + ")\n  " + a_name + ": \"" +
         Escaped(a.substr(from, 100)) + "\"\n  " + b_name + ": \"" + Escaped(b.substr(from, 100)) +
         "\"";
}

// A command line's arguments, each quoted, for failure messages.
inline std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    line += '\'';
    line += Escaped(a);
    line += '\'';
  }
  return line;
}

}  // namespace strings_cases
