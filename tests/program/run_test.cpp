// Whole runs of the built tolvern: settings changed through the menus, a source picked in the
// chooser or typed as a memory range, " Сделать ", " Выход ", and the report held byte for byte
// against tolvern-scan's with the same settings. Then the runs that cannot start or end well,
// told in the message box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/full_device.h"
#include "tests/program/program_fixture.h"

using namespace base;

namespace program_test {
namespace {

// Bytes of every kind, long enough to be read in more than one block and to draw many bars:
// Latin, Cyrillic and digit words, punctuation, control codes, the bytes of no class, and
// runs longer than 255 bytes.
std::string SampleBytes(std::size_t size) {
  const std::vector<std::string> words = {"hello",
                                          "world",
                                          "Tolvern",
                                          "abc",
                                          "ab",
                                          "x",
                                          "2026",
                                          "12345678",
                                          "(x+y)",
                                          "a/b",
                                          "end.",
                                          "key=value;",
                                          "Пример"_cp866.str(),
                                          "строки"_cp866.str(),
                                          "ёЁ"_cp866.str(),
                                          std::string(300, 'L'),
                                          std::string(260, '7'),
                                          "\t",
                                          "\r\n",
                                          "\x7F",
                                          "\xB0\xDB",
                                          "`q`"};
  std::string bytes;
  std::uint32_t seed = 12345;
  while (bytes.size() < size) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t r = seed >> 16;
    if (r % 7 == 0) {
      bytes += static_cast<char>(r & 0xFF);  // any byte at all
    } else {
      bytes += words[r % words.size()];
      bytes += (r & 0x100) != 0 ? ' ' : '\n';
    }
  }
  bytes.resize(size);
  return bytes;
}

class FullRun : public DriveTest {};

TEST_F(FullRun, ReportOfAFilePickedInTheChooserIsTolvernScans) {
  const std::string sample = SampleBytes(600'000);
  Put("samples/Sample Data.bin", sample);
  struct Case {
    std::string what_keys;  // in the "Что" menu, from its first item
    std::string min_keys;   // in the minimum length dialog
    std::vector<std::string> scan_options;
  };
  const Case cases[] = {
      {"", "", {"--classes", "latin,space", "--min", "5"}},
      {"<Down><Enter><Down><Enter><Down><Enter>",
       "-",
       {"--classes", "latin,cyrillic,digits", "--min", "4"}},
      {"<Down><Enter><Down><Down><Enter><Down><Enter>",
       Repeat("+", 70),
       {"--classes", "all", "--min", "70"}},
      {"<Down><Down><Down><Down><Enter>",
       Repeat("-", 5),
       {"--classes", "latin,space,punct", "--min", "3"}},
      {"<Enter><Down><Down><Enter>", "", {"--classes", "0", "--min", "5"}},  // nothing counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what_keys + " / " + c.min_keys);
    // C:\ holds SAMPLES; C:\SAMPLES lists "..", then the sample under its alias.
    const std::string keys = kWhat + c.what_keys + "<Esc>" + kMinLength + c.min_keys +
                             "<Esc><Esc>" + kFromFile + "<Enter><Down><Enter><Esc>" + kRun + kExit;
    const TolvernRun run = Run(keys);
    EXPECT_EQ(run.exit_code, kExitDone);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(Screen(run.dump).mode(), "mode 0x03 80x25");

    // The report went where the chooser was left; its header names the source as picked.
    std::vector<std::string> scan = c.scan_options;
    scan.push_back((c_ / "samples" / "Sample Data.bin").string());
    const std::string expected = ("Поиск по файлу C:\\SAMPLES\\SAMPLE~1.BIN"_cp866).str() + "\r\n" +
                                 AfterHeader(ScanReport(scan, c_));
    const std::string report = Get("samples/TOLVERN.REP");
    EXPECT_EQ(report.size(), expected.size());
    EXPECT_TRUE(report == expected) << "the report differs from tolvern-scan's";
  }
  EXPECT_EQ(Get("samples/Sample Data.bin"), sample);
}

TEST_F(FullRun, ReportOfAMemoryRangeIsTolvernScans) {
  // A memory image with text in segments 1000-1FFF, its first bytes at 1000:0000.
  std::string image(1 << 20, '\0');
  const std::string sample = SampleBytes(0x10000);
  image.replace(0x10000, sample.size(), sample);
  const fs::path image_path = scratch_.path() / "memory.img";
  test_support::WriteHostFile(image_path, image);

  const std::string keys = kWhat + "<Down><Down><Down><Enter><Esc>" + kFromMemory +
                           "10001FFF<Enter><Esc>" + kRun + kExit;
  const TolvernRun run = Run(keys, {"--memory-image", image_path.string()});
  EXPECT_EQ(run.exit_code, kExitDone);
  const std::string expected = ScanReport({"--memory-image", image_path.string(), "--memory",
                                           "1000-1FFF", "--classes", "latin,space,digits"},
                                          c_);
  ASSERT_EQ(expected.substr(0, 32), ("Поиск по сегментам 1000 - 1FFF"_cp866).str() + "\r\n");
  EXPECT_TRUE(Get("TOLVERN.REP") == expected) << "the report differs from tolvern-scan's";
}

// The message box: white on red, interior columns 20-60 and rows 10-14, the text centred on
// its row 2 and the prompt on its row 4.
void ExpectMessageBox(const Screen& s, const Text& message, int column) {
  EXPECT_EQ(s.Find(message, 11), column) << "row 11: " << U(s.Row(11));
  EXPECT_EQ(U(s.Cells(30, 13, 21)), U("Нажмите любую клавишу"_cp866));
  EXPECT_TRUE(s.AllAttr(20, 10, 60, 14, 79));
  EXPECT_EQ(s.Cells(19, 9, 3).str(), "\xC9\x0C\x0D");
}

class MessageBox : public DriveTest {};

TEST_F(MessageBox, ToldWhenARunCannotStartOrEndWell) {
  Put("data.bin", "some text to read\n");
  fs::create_directory(c_ / "sub");
  // Without the full device a plain file keeps the chooser's listing, and its case is left out.
  const bool full_device = test_support::FullDeviceIsThere();
  if (full_device)
    fs::create_symlink(test_support::FullDevice(), c_ / "full");
  else
    Put("full", "");
  fs::create_symlink("/proc/self/mem", c_ / "mem.bin");  // opens, but fails to read
  // C:\ lists SUB, then data.bin, full, mem.bin.
  const std::string pick = kFromFile + "<Down><Enter><Esc>";
  const auto report_name = [](const std::string& typed) { return kReportName + typed + "<Enter>"; };
  const Text nothing = "Неоткуда читать"_cp866;
  const Text cannot_create = "Не могу открыть выходной файл"_cp866;
  struct Case {
    std::string keys;  // before " Сделать "
    Text message;
    int column;
    bool needs_full_device = false;
  };
  const Case cases[] = {
      {"", nothing, 33},                                   // no source
      {pick + kFromMemory + "<Enter><Esc>", nothing, 33},  // 0000-0000 after a file
      {kFromMemory + "00400040<Enter><Esc>" + kFromMemory + "00000000<Enter><Esc>", nothing, 33},
      {pick + report_name("SUB"), cannot_create, 26},        // a directory
      {pick + report_name("Q:\\X.REP"), cannot_create, 26},  // no drive Q:
      {pick + report_name("C:\\NOPE\\X.REP"), cannot_create, 26},
      {pick + kReportName + "<Ctrl-Y><Enter>", cannot_create, 26},  // the empty name
      {pick + report_name("FULL"), "Ошибка записи в выходной файл"_cp866, 26, true},
      {kFromFile + "<Down><Down><Down><Enter><Esc>", "Ошибка чтения входного файла"_cp866, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    if (c.needs_full_device && !full_device) continue;
    const TolvernRun before = Run(c.keys + kToRun);
    const TolvernRun shown = Run(c.keys + kRun);
    EXPECT_EQ(shown.exit_code, kExitKeysUsedUp);
    ExpectMessageBox(Screen(shown.dump), c.message, c.column);
    // Any key closes it and the screen is as it was.
    const TolvernRun closed = Run(c.keys + kRun + "x");
    EXPECT_TRUE(closed.dump == before.dump) << "the screen after the box differs";
    EXPECT_EQ(Get("data.bin"), "some text to read\n");
  }
  // With no source the report is made, and left empty.
  Put("TOLVERN.REP", "old");
  Run(kRun);
  EXPECT_EQ(Get("TOLVERN.REP"), "");
  if (!full_device) GTEST_SKIP() << test_support::NoFullDevice();
}

class ReportIsTheSource : public DriveTest {};

// A report name that reaches the source, whatever the way, is refused before anything is
// created or emptied.
TEST_F(ReportIsTheSource, IsRefusedAndTheSourceKept) {
  const std::string data = "the source itself\n";
  fs::create_symlink("data.bin", c_ / "link.bin");
  // C:\ lists SUB, then data.bin, link.bin, longna~1.bin.
  struct Case {
    std::string pick;  // in the chooser
    std::string report_name;
    fs::path source;  // the host file
  };
  const Case cases[] = {
      {"<Down><Enter>", "data.bin", "data.bin"},                            // other case
      {"<Down><Enter>", "C:\\DATA.BIN", "data.bin"},                        // full path
      {"<Down><Enter>", ".\\DATA.BIN", "data.bin"},                         // .\ path
      {"<Down><Enter>", "SUB\\..\\DATA.BIN", "data.bin"},                   // through ..
      {"<Down><Enter>", "C:DATA.BIN", "data.bin"},                          // drive, no directory
      {"<Down><Down><Down><Enter>", "longname.binary", "longname.binary"},  // alias picked
      {"<Down><Down><Down><Enter>", "LONGNA~1.BIN", "longname.binary"},
      {"<Down><Enter>", "LINK.BIN", "data.bin"},        // a symlink to it
      {"<Down><Down><Enter>", "DATA.BIN", "data.bin"},  // the link picked
      {"<Enter><Down><Enter>", "C:\\SUB\\INNER.BIN", "sub/inner.bin"},
      {"<Enter><Down><Enter>", "inner.bin", "sub/inner.bin"},  // the chooser left C:\SUB current
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick + " -> " + c.report_name);
    Put("data.bin", data);
    Put("longname.binary", data);  // LONGNA~1.BIN
    Put("sub/inner.bin", data);
    const TolvernRun run =
        Run(kFromFile + c.pick + "<Esc>" + kReportName + c.report_name + "<Enter>" + kRun);
    EXPECT_EQ(run.exit_code, kExitKeysUsedUp);
    ExpectMessageBox(Screen(run.dump), "Не могу открыть выходной файл"_cp866, 26);
    EXPECT_EQ(Get(c.source), data);
  }
}

}  // namespace
}  // namespace program_test
