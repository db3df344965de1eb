/*
 * Tests the path of a server's output from raw bytes to lines, log file, `server-log` events and
 * the tail that is read back. Some tests type commands into a fake server process started by
 * `start_fake`, and others register a `StuckProcess` with a fixed wait result and call the watcher
 * or the append functions directly. Tests with a real process must wait for its lines or its end
 * before they look at the log, because output arrives on other threads. The log limit is shared by
 * the whole process, so tests that lower it do so through a scope object.
 */
#include <atomic>
#include <future>
#include <thread>
#include <tuple>

#include "commands/models/events.h"
#include "commands/models/terminal_escapes.h"
#include "commands/models/text.h"
#include "commands/server/console_log.h"
#include "commands/server/line_splitter.h"
#include "commands/server/server_threads.h"
#include "platform/console_text.h"
#include "server/server_test.h"

namespace emberkeep::test {
namespace {

using Console = ServerTest;
using ConsoleSlow = ServerTest;

// The closing line for exit code 0. Other codes give an error line that names the code, as the
// crash test shows.
constexpr const char* k_normal_end = "Emberkeep: 서버 프로세스가 종료되었습니다.";

/// A line that is not UTF-8 as the console shows it: on Windows read in the console's code page where it is
/// text there, elsewhere with `replaced` (U+FFFD for each ill-formed sequence).
std::string shown(std::string_view bytes, const char* replaced) {
#ifdef _WIN32
  return utf8_of_console_text(bytes).value_or(replaced);
#else
  std::ignore = bytes;
  return replaced;
#endif
}

Texts lines_of(const Texts& reads) {
  LineSplitter splitter;
  Texts lines;
  for (const std::string& bytes : reads) {
    // Each line is copied into a string before the next read is added, so the result does not
    // depend on how long the splitter's views stay valid.
    for (const std::string_view line : splitter.add(bytes)) lines.emplace_back(line);
  }
  for (const std::string_view line : splitter.finish()) lines.emplace_back(line);
  return lines;
}

// In the first case a CR LF pair is split over two reads and still ends only one line, and the
// unfinished "c" comes out of `finish`. In the second only the CR directly before the LF is
// dropped, so "a\rb\r\r\n" keeps its other two. In the third a three-byte character arrives in two
// reads and must be joined before it is decoded.
TEST(ConsoleLines, DoNotDependOnWhereTheReadsEnd) {
  const std::pair<Texts, Texts> cases[] = {
      {{"a\r", "\nb\n\nc"}, {"a", "b", "", "c"}},
      {{"a\rb\r\r\n"}, {"a\rb\r"}},
      {{"\xEA\xB0", "\x80\n"}, {"가"}},
      {{"\xFF\nnext\xEA"}, {shown("\xFF", "\uFFFD"), shown("next\xEA", "next\uFFFD")}},
  };
  for (const auto& [reads, lines] : cases) EXPECT_EQ(lines_of(reads), lines);
}

TEST(ConsoleLines, AnEndlessLineIsCutBetweenCharactersAndNothingIsLost) {
  // One byte short of the limit, so the three bytes of the next character do not fit. The cut must
  // fall before that character and not inside it.
  const std::string start(LineSplitter::k_max_line_bytes - 1, 'x');
  EXPECT_TRUE(lines_of({start, "가나"}) == (Texts{start, "가나"}));
}

// A line that fills the limit exactly must not be cut before its line end is seen. Otherwise a
// "\n" in the next read, or the "\r" of a CR LF, would produce an extra line.
TEST(ConsoleLines, ALineOfTheLongestSizeStaysOneLine) {
  const std::string longest(LineSplitter::k_max_line_bytes, 'x');
  const std::pair<Texts, Texts> cases[] = {
      {{longest + "\n"}, {longest}},
      {{longest, "\n"}, {longest}},
      {{longest + "\r\n"}, {longest}},
      {{longest + "\n", "next\n"}, {longest, "next"}},
  };
  for (const auto& [reads, lines] : cases) {
    const Texts got = lines_of(reads);
    ASSERT_EQ(got.size(), lines.size());
    EXPECT_TRUE(got == lines);
  }
}

TEST_F(Console, OddOutputOnEitherStreamKeepsFlowing) {
  const ServerInstance server = start_fake();
  // The hex stands for FF, LF, "e", LF. Waiting for both lines before stdout is used fixes the
  // order of the two streams, so the last three log lines below come from stdout and the closing
  // line.
  type("fake stderr ff0a650a");
  ASSERT_TRUE(wait_for_console(server, shown("\xFF", "\uFFFD") + "\ne\n"));
  // The hex stands for "a", FF, CR LF, "b". The "b" has no line end and must still be logged when
  // the process exits.
  type("fake stdout 61ff0d0a62");
  type("fake exit 0");
  ASSERT_TRUE(wait_until_ended());

  EXPECT_THAT(must(read_console_log("alpha", 3)), ElementsAre(shown("a\xFF", "a\uFFFD"), "b", k_normal_end));
  EXPECT_THAT(status_events(), ElementsAre("running", "stopped"));
}

TEST_F(Console, ABurstArrivesWholeAndInOrderBeforeTheClosingLine) {
  constexpr size_t k_count = 20'000;
  start_fake();
  // Lines logged during the start are counted first, so burst line N is expected at index `before
  // + N`. Two more lines follow the burst, the closing line being the last.
  const size_t before = console().size();
  type("fake burst " + std::to_string(k_count));
  type("fake exit 0");
  ASSERT_TRUE(wait_until_ended());

  const Texts lines = console();
  ASSERT_EQ(lines.size(), before + k_count + 2);
  for (size_t number = 0; number < k_count; ++number) {
    ASSERT_THAT(lines[before + number], EndsWith(" burst " + std::to_string(number)));
  }
  EXPECT_EQ(lines.back(), k_normal_end);
  // The events must carry the same lines in the same order as the log.
  EXPECT_TRUE(line_events() == lines);
}

TEST_F(Console, ACrashIsRecordedAsAnError) {
  start_fake("alpha", "on-start=fake crash");
  ASSERT_TRUE(wait_until_ended());

  EXPECT_EQ(stored_status(), "error");
  EXPECT_THAT(status_events(), ElementsAre("running", "error"));
  EXPECT_EQ(console().back(), "Emberkeep: 서버 프로세스가 오류 코드 1로 종료되었습니다.");
  EXPECT_EQ(error_of(send_command(app.state(), "alpha", "list")), "실행 중인 서버가 아닙니다.");
}

// With a damaged registry the new status cannot be stored. The closing line must still be written
// and the server dropped from the running ones, but no second status event may go out.
TEST_F(Console, AnEndIsStillWrittenWhenItsStatusCannotBeStored) {
  const ServerInstance server = start_fake();
  sandbox.write("servers/servers.json", "damaged");
  type("fake exit 42");

  EXPECT_TRUE(wait_for_console(server, "오류 코드 42로"));
  EXPECT_FALSE(is_running());
  EXPECT_THAT(status_events(), ElementsAre("running"));
}

TEST_F(Console, AProcessThatCannotBeAskedIsRecordedAsAnError) {
  // Asking this process for its state gives an error instead of an exit code. The watcher must
  // treat that as an end, or the server would count as running for good.
  const auto process = std::make_shared<StuckProcess>(fail("lost"));
  const ServerInstance server = add_running(process);
  EXPECT_EQ(error_of(send_command(app.state(), "alpha", "list")), "서버 콘솔 입력을 열 수 없습니다.");
  watch_server_process(app.handle(), server.id, server.path, process);

  // These checks follow without a wait, so they rely on `watch_server_process` returning only
  // after it has handled the end.
  EXPECT_FALSE(is_running());
  EXPECT_EQ(stored_status(), "error");
  EXPECT_THAT(console(), ElementsAre("Emberkeep: 서버 프로세스 상태 확인에 실패했습니다."));
}

// The process given to the watcher is another object than the one registered under the same server
// id. The watcher must compare processes and not ids, or a late end of the old run would remove
// the new one.
TEST_F(Console, TheWatcherOfAnEarlierRunLeavesTheNewRunAlone) {
  const ServerInstance server = add_running(std::make_shared<StuckProcess>(1));
  watch_server_process(app.handle(), server.id, server.path, std::make_shared<StuckProcess>());
  EXPECT_TRUE(is_running());
  EXPECT_THAT(app.events(), IsEmpty());
}

TEST_F(Console, TheClosingLineWaitsForTheReadersLastLines) {
  /// Ended with code 0; says when the watcher has seen that.
  class EndedProcess : public StuckProcess {
   public:
    EndedProcess() : StuckProcess(0) {}
    Result<std::optional<int>> wait_for(std::chrono::milliseconds limit) override {
      // Set on the watcher's thread and polled by the reader thread below, hence the atomic.
      is_end_seen = true;
      return StuckProcess::wait_for(limit);
    }
    std::atomic<bool> is_end_seen = false;
  };
  const auto process = std::make_shared<EndedProcess>();
  std::promise<void> reader_end;
  const ServerInstance server = add_running(process);
  // The future must be in place before the watcher starts, since it is what the watcher waits for
  // between seeing the end and writing the closing line.
  app.state().running_servers.lock()->at("alpha").output_readers = {reader_end.get_future().share()};

  // A reader that still forwards a line when the end is seen. It gives a watcher that does not wait for it a
  // moment to write the closing line first.
  std::jthread reader([&] {
    EXPECT_TRUE(wait_for([&] { return process->is_end_seen.load(); }));
    // Running into the 300 ms limit is the expected outcome, so the result is ignored.
    std::ignore = wait_for([] { return !console().empty(); }, std::chrono::milliseconds(300));
    append_console_line(app.handle(), "alpha", server.path, "the last line");
    // Fulfilled only after the line is appended. The other way round, the watcher could write its
    // closing line first.
    reader_end.set_value();
  });
  watch_server_process(app.handle(), server.id, server.path, process);
  reader.join();

  EXPECT_THAT(console(), ElementsAre("the last line", k_normal_end));
}

TEST_F(Console, TheEventGoesOutWhenTheLogCannotBeWritten) {
  // A plain file takes the place of the `logs` folder, so the log cannot be created below it.
  const Path folder = sandbox.write("server/logs", "a file").parent_path();
  append_console_line(app.handle(), "alpha", folder, "hello");
  EXPECT_THAT(app.payloads("server-log"),
              ElementsAre(StartsWith(R"({"serverId":"alpha","line":"hello","at":"2)")));
}

TEST_F(Console, ABlockOfLinesGivesTheSamePayloadsAsTheRecords) {
  const Path folder = sandbox.add_server().path;
  const std::vector<std::string_view> lines = {
      "plain", "", R"(quote " and back\slash)", "tab\tbell\x07", "\x1b[32m초록\x1b[m 글자", "\uFFFD end",
  };
  append_console_lines(app.handle(), "alpha", folder, lines);

  const Texts payloads = app.payloads("server-log");
  ASSERT_EQ(payloads.size(), lines.size());
  // The time is cut out of the first payload: 6 is the length of `"at":"`, and the 2 below drops
  // the closing `"}`. Comparing all payloads with this one time also requires the whole block to
  // share a single timestamp.
  const size_t at = payloads[0].rfind(R"("at":")") + 6;
  const std::string time = payloads[0].substr(at, payloads[0].size() - at - 2);
  for (size_t index = 0; index < lines.size(); ++index) {
    const ConsoleLine record{.server_id = "alpha", .line = strip_ansi_escapes(lines[index]), .at = time};
    EXPECT_EQ(payloads[index], to_compact_json(record)) << index;
  }
  EXPECT_EQ(sandbox.read(folder / "logs/emberkeep-console.log"), join(lines, "\n") + "\n");
}

TEST_F(Console, ReadingGivesTheTail) {
  EXPECT_EQ(error_of(read_console_log("alpha")), "서버를 찾을 수 없습니다.");
  const ServerInstance server = sandbox.add_server();
  EXPECT_THAT(console(), IsEmpty());

  Texts lines;
  // Numbers 1 to 999 and the unfinished last line make 1000 lines. The default read gives the last
  // 800, so it starts at index 200.
  for (int number = 1; number < 1000; ++number) lines.push_back(std::to_string(number));
  sandbox.write(console_log_path(server.path), join(lines, "\r\n") + "\nhalf \xEA\xB0");
  lines.push_back("half \uFFFD");

  EXPECT_EQ(must(read_console_log("alpha")), Texts(lines.begin() + 200, lines.end()));
  // A count far above the number of lines must give all of them, without an overflow in the
  // arithmetic.
  EXPECT_EQ(must(read_console_log("alpha", UINT64_MAX)), lines);
  EXPECT_THAT(must(read_console_log("alpha", 0)), IsEmpty());
}

TEST_F(Console, ShowsColouredLinesAsTextAndKeepsTheServersBytesInTheLog) {
  const Path folder = sandbox.add_server().path;
  const std::string coloured =
      "[\x1b[32mINFO\x1b[39m] \x1b]0;title\x07"
      "Done (\x1b[1;31m2.5s\x1b[m)!";
  append_console_line(app.handle(), "alpha", folder, coloured);
  EXPECT_THAT(line_events(), ElementsAre("[INFO] Done (2.5s)!"));
  EXPECT_THAT(console(), ElementsAre("[INFO] Done (2.5s)!"));
  EXPECT_EQ(sandbox.read(folder / "logs/emberkeep-console.log"), coloured + "\n");
}

/// A smaller limit for the log, for as long as it lives.
struct LogLimit {
  explicit LogLimit(uint64_t bytes) { set_console_log_limit(bytes); }
  // Goes back to the default and not to the earlier value, so two of these must not be nested.
  ~LogLimit() { set_console_log_limit(k_default_console_log_limit); }
};

TEST_F(Console, ALogAtItsLimitMovesAsideAndIsStillReadWhole) {
  constexpr size_t k_limit = 400;
  const LogLimit limit(k_limit);
  const Path folder = sandbox.add_server().path;
  Texts written;
  // Forty lines of 18 or 19 bytes make 750 bytes, which passes the limit of 400 more than once.
  // That is why the older file starts with the notice too, and why the first lines are no longer
  // in either file.
  for (int number = 0; number < 40; ++number) {
    written.push_back("line " + std::to_string(number) + " of the run");
    append_console_line(app.handle(), "alpha", folder, written.back());
  }
  const auto lines_in = [&](const char* name) {
    const std::string text = sandbox.read(folder / "logs" / name);
    const auto lines = split_lines(text);
    return Texts(lines.begin(), lines.end());
  };
  const Texts current = lines_in("emberkeep-console.log");
  const Texts older = lines_in("emberkeep-console.log.1");
  const std::string notice =
      "Emberkeep: 콘솔 로그가 1MB를 넘어 이전 내용을 emberkeep-console.log.1로 옮겼습니다.";
  ASSERT_GE(current.size(), 2U);
  EXPECT_EQ(current.front(), notice);
  EXPECT_EQ(older.front(), notice);
  EXPECT_LE(sandbox.read(folder / "logs/emberkeep-console.log.1").size(), k_limit);
  EXPECT_EQ(current.back(), written.back());

  // Asking for two lines more than the current file holds forces the read to continue into the end
  // of the older file.
  Texts expected(older.end() - 2, older.end());
  expected.insert(expected.end(), current.begin(), current.end());
  EXPECT_EQ(must(read_console_log("alpha", current.size() + 2)), expected) << "across both files";
  EXPECT_EQ(line_events(), written) << "the notice is for the file alone";

  must(reset_console_log(folder));
  EXPECT_FALSE(sandbox.exists(folder / "logs/emberkeep-console.log.1"));
  EXPECT_THAT(must(read_console_log("alpha")), testing::IsEmpty());
}

// The 80 bursts queue 16 million lines, and the exit command waits behind them. File sizes are
// sampled every 50 ms for up to 20 seconds while the server runs.
TEST_F(ConsoleSlow, AFloodingServerKeepsItsLogUnderTheLimitPlusOneOlderFile) {
  constexpr uint64_t k_limit = 1 << 20;
  constexpr uint64_t k_slack = 1 << 20;  // one batch of lines may pass the limit
  const LogLimit limit(k_limit);
  const ServerInstance server = start_fake();
  for (int burst = 0; burst < 80; ++burst) type("fake burst 200000");
  type("fake exit 0");

  const Path logs = Path(server.path) / "logs";
  uint64_t largest = 0;
  const auto started = std::chrono::steady_clock::now();
  while (is_running() && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
    for (const char* name : {"emberkeep-console.log", "emberkeep-console.log.1"}) {
      // A file can be absent for a moment during a rotation and then counts as 0 bytes.
      largest = std::max(largest, file_size_bytes(logs / name).value_or(0));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Shows that the flood really filled the log; without it the upper bound would also hold for an
  // almost empty file.
  EXPECT_GT(largest, k_limit / 2);
  EXPECT_LE(largest, k_limit + k_slack);
  // A rotation renames the log before it writes the new one: the folder is listed once the server is gone.
  EXPECT_TRUE(wait_for([&] { return !is_running(); }, std::chrono::seconds(90)));
  Texts console_files;
  for (const Path& file : must(list_folder(logs))) {
    if (file.filename().string().starts_with("emberkeep-console"))
      console_files.push_back(file.filename().string());
  }
  EXPECT_THAT(console_files,
              testing::UnorderedElementsAre("emberkeep-console.log", "emberkeep-console.log.1"));
}

}  // namespace
}  // namespace emberkeep::test
