// A run whose caller opened the source first: the report is touched only once the source is
// open, while the program's own order (report first) stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "engine/engine.h"
#include "platform/machine.h"
#include "tests/common/host_files.h"
#include "tests/engine/engine_machine.h"

using namespace base;
using namespace tolvern;

namespace {

namespace fs = std::filesystem;

using test_support::ReadHostFile;
using test_support::WriteHostFile;

class SourceFirstTest : public EngineMachineTest {
 protected:
  SourceFirstTest() : EngineMachineTest("source-first") {}

  // The run's result and the texts OnFailure got.
  ExtractionResult Run(const ScanSettings& settings, const ExtractionOptions& options,
                       std::vector<std::string>& failures) {
    ExtractionHooks hooks;
    hooks.context = &failures;
    hooks.OnFailure = [](void* c, const Text& message) {
      static_cast<std::vector<std::string>*>(c)->push_back(cp866::ToUtf8(message));
    };
    return RunExtraction(settings, hooks, ScanPlan{}, options);
  }
};

TEST_F(SourceFirstTest, ASourceOpenedFirstIsReadAndOneThatFailedLeavesTheReport) {
  WriteHostFile(dir_ / "IN.BIN", "words to find");
  WriteHostFile(dir_ / "R.REP", "old report");
  ScanSettings settings;
  settings.SourceName = "IN.BIN"_cp866;
  settings.ReportName = "R.REP"_cp866;
  std::vector<std::string> failures;

  ASSERT_TRUE(OpenSource(settings));
  EXPECT_EQ(Run(settings, {.source_already_open = true}, failures), ExtractionResult::kCompleted);
  EXPECT_EQ(ReadHostFile(dir_ / "R.REP"),
            cp866::FromUtf8("Поиск по файлу IN.BIN") + "\r\n\r\nwords to find\r\n");
  EXPECT_TRUE(failures.empty());

  // The source did not open: the report is left as it was.
  WriteHostFile(dir_ / "R.REP", "old report");
  settings.SourceName = "MISSING.BIN"_cp866;
  EXPECT_FALSE(OpenSource(settings));
  EXPECT_EQ(Run(settings, {.source_already_open = true}, failures), ExtractionResult::kNotStarted);
  EXPECT_EQ(failures, std::vector<std::string>{"Неоткуда читать"});
  EXPECT_EQ(ReadHostFile(dir_ / "R.REP"), "old report");

  // The program's own order empties the report first.
  failures.clear();
  EXPECT_EQ(Run(settings, {}, failures), ExtractionResult::kNotStarted);
  EXPECT_EQ(failures, std::vector<std::string>{"Неоткуда читать"});
  EXPECT_EQ(ReadHostFile(dir_ / "R.REP"), "");
}

// A report that cannot be created closes the source the caller opened.
TEST_F(SourceFirstTest, AReportThatCannotBeCreatedClosesTheSource) {
  WriteHostFile(dir_ / "IN.BIN", "words to find");
  fs::create_directory(dir_ / "SUB");
  ScanSettings settings;
  settings.SourceName = "IN.BIN"_cp866;
  settings.ReportName = "SUB"_cp866;
  std::vector<std::string> failures;
  const auto open_files = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto before = open_files();
  ASSERT_TRUE(OpenSource(settings));
  EXPECT_EQ(open_files(), before + 1);
  EXPECT_EQ(Run(settings, {.source_already_open = true}, failures), ExtractionResult::kNotStarted);
  EXPECT_EQ(failures, std::vector<std::string>{"Не могу открыть выходной файл"});
  EXPECT_EQ(open_files(), before);
}

}  // namespace
