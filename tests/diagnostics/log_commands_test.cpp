#include <gmock/gmock.h>
#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <fstream>

#include "commands/diagnostics/commands.h"
#include "commands/diagnostics/log_analysis.h"
#include "commands/diagnostics/log_files.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;

class LogCommands : public testing::Test {
 protected:
  Path write(const Path& file, std::string_view content) const {
    return sandbox.write(folder / file, content);
  }

  Sandbox sandbox;
  RecordingApp app;
  Path folder = sandbox.add_server("alpha").path;
};

long peak_memory_mb() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{.cb = sizeof(PROCESS_MEMORY_COUNTERS)};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<long>(counters.PeakWorkingSetSize >> 20);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
#endif
}

TEST_F(LogCommands, AServerThatNeverRanIsNoErrorButAnUnknownOneIs) {
  EXPECT_THAT(must(list_server_logs("alpha")), IsEmpty());
  EXPECT_THAT(must(read_latest_log_text("alpha", 10)), HasSubstr("latest.log 파일이 아직 없습니다."));
  EXPECT_EQ(must(analyze_latest_log("alpha")).at(0).id, "missing-latest-log");
  EXPECT_EQ(error_of(analyze_crash_report("alpha", "a.txt")), "crash-reports 폴더를 찾을 수 없습니다.");

  for (const char* command :
       {"list_server_logs", "read_latest_log_text", "analyze_latest_log", "analyze_crash_report"}) {
    EXPECT_EQ(error_of(app.call(diagnostics_commands(), command,
                                R"({"serverId":"x","maxLines":1,"reportPath":"a"})")),
              "서버를 찾을 수 없습니다.");
  }
}

TEST_F(LogCommands, ListsFilesNewestFirstAndLogsBeforeReportsOfTheSameTime) {
  const auto now = fs::file_time_type::clock::now();
  const std::pair<const char*, int> ages[] = {{"logs/old.log.gz", 3},
                                              {"logs/latest.log", 2},
                                              {"crash-reports/same.txt", 2},
                                              {"crash-reports/new.txt", 1}};
  for (const auto& [file, seconds] : ages)
    fs::last_write_time(write(file, file), now - std::chrono::seconds(seconds));
  write("logs/archive/hidden.log", "");
  fs::create_symlink("nowhere", folder / "logs/broken.log");

  const auto files = must(list_server_logs("alpha"));
  std::vector<std::string> listed;
  for (const ServerLogFile& file : files) listed.push_back(file.kind + " " + file.name);
  ASSERT_THAT(listed, ElementsAre("crash new.txt", "log latest.log", "crash same.txt", "log old.log.gz"));
  EXPECT_EQ(files[1].path, folder / "logs/latest.log");
  EXPECT_EQ(files[1].size_bytes, 15);
}

TEST_F(LogCommands, ReadsTheLastLinesWithPlainLineFeeds) {
  write("logs/latest.log", "one\r\n\r\n셋\r\n");
  EXPECT_EQ(must(read_latest_log_text("alpha", 0)), "");
  EXPECT_EQ(must(read_latest_log_text("alpha", 2)), "\n셋");
  EXPECT_EQ(must(read_latest_log_text("alpha", UINT64_MAX)), "one\n\n셋");
}

TEST_F(LogCommands, ALogThatIsNotUtf8IsAnErrorWhereverTheBadBytesAre) {
  std::string korean;
  for (int count = 0; count < 100'000; ++count) korean += "가😀";
  write("logs/latest.log", korean);
  EXPECT_THAT(must(analyze_latest_log("alpha")), IsEmpty()) << "characters lie across the reads";

  for (const std::string& log : {"\xff" + korean, korean + "\xff" + korean, korean + "\xea\xb0"}) {
    write("logs/latest.log", log);
    EXPECT_THAT(error_of(analyze_latest_log("alpha")), HasSubstr("UTF-8"));
    EXPECT_THAT(error_of(read_latest_log_text("alpha", 1)), HasSubstr("UTF-8"));
  }
}

TEST_F(LogCommands, AHugeLineIsAnalysedInBoundedMemory) {
  const Path log = write("logs/latest.log", "");
  fs::resize_file(log, 128 << 20);  // sparse
  std::ofstream(log, std::ios::app) << "OutOfMemoryError";

  const long before = peak_memory_mb();
  EXPECT_EQ(must(analyze_latest_log("alpha")).at(0).type, "out_of_memory");
  EXPECT_LT(peak_memory_mb() - before, 32);
}

TEST_F(LogCommands, AGiantLogGivesItsLastLinesInBoundedMemoryAndTime) {
  const Path log = write("logs/latest.log", "");
  fs::resize_file(log, uint64_t{1} << 30);  // sparse: one line of a gigabyte
  std::ofstream(log, std::ios::app) << "\n[INFO] one\n[INFO] two\n[INFO] three\n";

  const long before = peak_memory_mb();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(must(read_latest_log_text("alpha", 3)), "[INFO] one\n[INFO] two\n[INFO] three");
  const std::string with_the_long_line = must(read_latest_log_text("alpha", 5));
  EXPECT_THAT(with_the_long_line, testing::EndsWith("\n[INFO] one\n[INFO] two\n[INFO] three"));
  EXPECT_LT(with_the_long_line.size(), 2U << 20);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_LT(peak_memory_mb() - before, 16);
}

TEST_F(LogCommands, RelatedLinesAreShownWithoutTerminalColours) {
  write("logs/latest.log", "[\x1b[32mINFO\x1b[39m] ok\n[\x1b[31mERROR\x1b[39m] java.lang.OutOfMemoryError\n");
  const auto issues = must(analyze_latest_log("alpha"));
  ASSERT_FALSE(issues.empty());
  EXPECT_THAT(issues.at(0).related_lines, ElementsAre("[ERROR] java.lang.OutOfMemoryError"));
}

TEST_F(LogCommands, ALogThatIsNoRegularFileIsRefusedUnread) {
  must(create_folders(folder / "logs"));
  fs::create_symlink("/dev/zero", folder / "logs/latest.log");
  EXPECT_EQ(error_of(read_latest_log_text("alpha", 5)), k_not_a_log_file);
  EXPECT_EQ(error_of(analyze_latest_log("alpha")), k_not_a_log_file);
}

TEST_F(LogCommands, AnalysesOnlyFilesInsideTheCrashReportsFolder) {
  const Path report = write("crash-reports/old/a.txt", "Java heap space");
  const Path outside = write("logs/latest.log", "Java heap space");
  write("crash-reports-2/a.txt", "Java heap space");
  fs::create_symlink(outside, folder / "crash-reports/link.txt");

  for (const std::string& path :
       std::initializer_list<std::string>{"old/a.txt", "../crash-reports/old/a.txt", report.string()}) {
    EXPECT_EQ(must(analyze_crash_report("alpha", path)).at(0).id, "out_of_memory-0") << path;
  }
  for (const std::string& path : std::initializer_list<std::string>{
           "../logs/latest.log", "../crash-reports-2/a.txt", outside.string(), "link.txt", "old", ""}) {
    EXPECT_EQ(error_of(analyze_crash_report("alpha", path)),
              "서버의 crash-reports 폴더 안에 있는 파일만 분석할 수 있습니다.")
        << path;
  }
  EXPECT_EQ(error_of(analyze_crash_report("alpha", "b.txt")), "선택한 충돌 보고서를 찾을 수 없습니다.");
}

}  // namespace
}  // namespace emberkeep::test
