/*
 * Sends real HTTP requests to an app in this process and checks its answers and event streams. The
 * sample commands are registered either as main commands, which must run one at a time, or as
 * tasks, which may block while others proceed. Handlers report to the tests through process-wide
 * atomics, which the fixture resets for each test. The later tests emit events from another thread
 * and check that listeners get them in order, or are told exactly how many console lines were
 * dropped.
 */
#include <gmock/gmock.h>
#include <httplib.h>

#include <atomic>
#include <future>
#include <list>
#include <map>
#include <numeric>
#include <stdexcept>

#include "commands/dispatch/binding.h"
#include "commands/models/events.h"
#include "commands/models/json.h"
#include "fixtures/bridge/event_listener.h"
#include "fixtures/bridge/in_process_app.h"
#include "fixtures/support/results.h"
#include "fixtures/support/wait_for.h"

namespace emberkeep::test {
namespace {

using testing::StartsWith;

// Counts the runs of describe. Staying at zero proves that a request was refused before its
// handler, not merely answered with an error.
std::atomic<int> g_handler_runs = 0;
std::atomic<int> g_waiting_tasks = 0;
std::atomic<bool> g_release_tasks = false;

// Shows in its result how the arguments were read: name "a", port 1 and no flag give "a:1:null".
std::string describe(const std::string& name, uint16_t port, std::optional<bool> flag) {
  ++g_handler_runs;
  return name + ":" + std::to_string(port) + ":" + to_compact_json(flag);
}

bool wait_for_release() {
  // Counts itself before it blocks, so that a test can tell when all its calls are inside.
  ++g_waiting_tasks;
  return wait_for([] { return g_release_tasks.load(); });
}

/// Answers whether no other call was inside at the same time.
bool run_alone() {
  // Shared by all callers. If B enters while A is inside, B sees 2 on entry, and A is caught too
  // if it leaves first, since the count is then 1.
  static std::atomic<int> inside = 0;
  const bool was_alone = ++inside == 1;
  // Gives another thread a chance to come in, which makes an overlap more likely to be seen.
  std::this_thread::yield();
  // The decrement must stand first: behind the && it would be skipped for a caller that was not
  // alone, and the count would stay too high for all later calls.
  return --inside == 0 && was_alone;
}

// The names after a handler are its argument keys, in parameter order. One describe function is
// registered in both ways, so the tests can demand the same argument handling from main commands
// and tasks.
CommandTable sample_commands() {
  return {
      main_command("describe", describe, "name", "port", "flag"),
      task_command("describe_later", describe, "name", "port", "flag"),
      task_command("wait_for_release", wait_for_release),
      main_command("run_alone", run_alone),
      main_command(
          "succeed", +[]() -> Result<> { return {}; }),
      main_command(
          "refuse", +[]() -> Result<int> { return fail("\"안 됩니다\"\n"); }),
      task_command(
          "throw", +[]() -> int { throw std::runtime_error("boom"); }),
      main_command(
          "sum", +[](std::vector<uint8_t> bytes) { return std::reduce(bytes.begin(), bytes.end(), 0ULL); },
          "bytes"),
  };
}

class BridgeTest : public testing::Test {
 protected:
  BridgeTest() {
    // The atomics outlive a test, so counts and the release flag of an earlier one would otherwise
    // leak into the next.
    g_handler_runs = 0;
    g_waiting_tasks = 0;
    g_release_tasks = false;
  }

  InProcessApp app{plain_registrations(sample_commands())};
  BridgeAddress address = app.address();
  BridgeClient client{address};
};

TEST_F(BridgeTest, RunsNothingWithoutTheSecretAndItsOwnHostName) {
  const std::string port = ":" + std::to_string(address.port);
  std::string near_miss = address.token;
  // Changes just the last character, so that a check of the beginning alone would let it through.
  near_miss.back() = near_miss.back() == '0' ? '1' : '0';
  // The host is judged before the secret: a foreign name, a wrong port or a missing port gives 403
  // even with the right token. With a good host, an absent, altered or shortened token gives 401.
  const struct {
    std::string host, token;
    int status;
  } cases[] = {
      {"127.0.0.1" + port, "", 401},
      {"127.0.0.1" + port, near_miss, 401},
      {"localhost" + port, address.token.substr(0, 32), 401},
      {"rebound.example" + port, address.token, 403},
      {"localhost.example" + port, address.token, 403},
      {"127.0.0.1:1", address.token, 403},
      {"127.0.0.1", address.token, 403},
  };
  const std::string body = R"({"name":"a","port":1})";
  // One connection for all: a refused body that stayed unread would spoil the next request.
  for (const auto& [host, token, status] : cases) {
    SCOPED_TRACE(host + " " + token);
    httplib::Headers headers{{"Host", host}};
    // An empty token means that the header is left out, not sent without a value.
    if (!token.empty()) headers.emplace("X-Emberkeep-Token", token);
    for (const char* path : {"/ipc/describe", "/shell/window/close"}) {
      EXPECT_EQ(client.http().Post(path, headers, body, "application/json")->status, status);
    }
    EXPECT_EQ(client.http().Get("/events?token=" + token, headers)->status, status);
    // The page itself needs no secret, so just the host counts here: a good one gets past the
    // check to a 404.
    EXPECT_EQ(client.http().Get("/", headers)->status, status == 403 ? 403 : 404);
  }
  EXPECT_EQ(g_handler_runs, 0);

  // The counterpart to the refusals: with the right host and secret, the same body reaches the
  // handler.
  const httplib::Headers headers{{"Host", "localhost" + port}, {"X-Emberkeep-Token", address.token}};
  const auto response = client.http().Post("/ipc/describe", headers, body, "application/json");
  EXPECT_EQ(response->status, 200);
  // Without this header a browser does not let scripts of other origins read the answer.
  EXPECT_FALSE(response->has_header("Access-Control-Allow-Origin"));
}

TEST_F(BridgeTest, ReadsArgumentsInOrderAndFramesTheFirstMistake) {
  for (const std::string command : {"describe", "describe_later"}) {
    const auto frame = [&](const std::string& key) {
      return "invalid args `" + key + "` for command `" + command + "`: ";
    };
    EXPECT_EQ(error_of(client.call(command, "{}")),
              frame("name") + "command " + command + " missing required key name");
    // Mistakes are reported in parameter order, not in the order of the JSON: the third case has a
    // wrong flag first, yet port is named. The ports 70000 and -1 do not fit uint16_t and must be
    // refused, not wrapped; 70000 would turn into 4464.
    const std::pair<const char*, const char*> mistakes[] = {
        {R"({"name":null})", "name"},
        {R"({"name":"a"})", "port"},
        {R"({"flag":1,"name":"a","port":"25565"})", "port"},
        {R"({"name":"a","port":70000})", "port"},
        {R"({"name":"a","port":-1})", "port"},
        {R"({"name":"a","port":1,"flag":"true"})", "flag"},
    };
    for (const auto& [arguments, key] : mistakes) {
      EXPECT_THAT(error_of(client.call(command, arguments)), StartsWith(frame(key))) << arguments;
    }
  }
  EXPECT_EQ(g_handler_runs, 0);

  // Key order does not matter, unknown keys are ignored, and an optional argument may be absent or
  // null with the same result. 65535 below is the largest port that fits.
  EXPECT_EQ(client.call("describe", R"({"port":1,"extra":[],"name":"가"})"), R"("가:1:null")");
  EXPECT_EQ(client.call("describe", R"({"name":"a","port":1,"flag":null})"), R"("a:1:null")");
  EXPECT_EQ(client.call("describe_later", R"({"name":"a","port":65535,"flag":true})"), R"("a:65535:true")");
}

TEST_F(BridgeTest, AnswersEveryCallOnce) {
  // An empty body stands for no arguments, and a Result without a value is answered with true.
  EXPECT_EQ(client.call("succeed", ""), "true");
  // Quotes, line break and Korean text have to survive the encoding of the error unchanged.
  EXPECT_EQ(error_of(client.call("refuse")), "\"안 됩니다\"\n");
  EXPECT_THAT(error_of(client.call("throw")), testing::EndsWith(": boom"));
  EXPECT_THAT(error_of(client.call("succeed", "{")), StartsWith("요청 내용이 올바른 JSON이 아닙니다: "));
  // Names must match exactly: a capital letter, a trailing space or an empty name is a different
  // command, and the message repeats it as sent.
  for (const std::string name : {"nothing", "Succeed", "succeed ", ""}) {
    EXPECT_EQ(error_of(client.call(name)), "Command " + name + " not found");
  }
  EXPECT_EQ(error_of(client.call_facility("tray/new")), "Command tray/new not found");

  const auto raw = client.http().Post("/ipc/sum", {{"X-Emberkeep-Token", address.token}}, "PK",
                                      "application/octet-stream");
  EXPECT_EQ(raw->body,
            "\"invalid args `bytes` for command `sum`: command sum expected a value for key bytes but the "
            "IPC call used a bytes payload\"");
}

TEST_F(BridgeTest, TakesAJarAsAnArrayOfByteValues) {
  // About 20 MB of JSON, with the sum 255 * 5,000,000 = 1,275,000,000.
  constexpr size_t k_bytes = 5'000'000;
  std::string arguments = R"({"bytes":[0)";
  for (size_t index = 0; index < k_bytes; ++index) arguments += ",255";
  EXPECT_EQ(client.call("sum", arguments + "]}"), std::to_string(255 * k_bytes));
}

TEST_F(BridgeTest, AnswersShortCommandsWhileManyLongOnesAndStreamsAreOpen) {
  constexpr int k_each = 20;
  std::list<EventListener> listeners;
  std::vector<std::future<Answer>> long_calls;
  for (int index = 0; index < k_each; ++index) {
    listeners.emplace_back(address);
    long_calls.push_back(
        std::async(std::launch::async, [&] { return BridgeClient(address).call("wait_for_release"); }));
  }
  // Passes once all twenty tasks are blocked inside the handler at the same time, next to twenty
  // open streams.
  EXPECT_TRUE(wait_for([] { return g_waiting_tasks == k_each; }));

  // Must come before the release; afterwards a free worker would prove nothing.
  EXPECT_EQ(client.call("succeed"), "true");
  g_release_tasks = true;
  for (auto& call : long_calls) EXPECT_EQ(call.get(), "true");
}

TEST_F(BridgeTest, RunsShortCommandsOneAtATime) {
  // The threads join when the vector is destroyed, so all 400 calls finish before the fixture goes
  // away.
  std::vector<std::jthread> callers;
  for (int caller = 0; caller < 4; ++caller) {
    callers.emplace_back([&] {
      BridgeClient own(address);
      for (int call = 0; call < 100; ++call) ASSERT_EQ(own.call("run_alone"), "true");
    });
  }
}

TEST_F(BridgeTest, DeliversAnotherThreadsEventsToEveryStreamInOrder) {
  EventListener first(address);
  EventListener second(address);
  std::vector<std::string> expected;
  // The temporary thread is joined at once. The events still come from another thread, but the
  // expected list can then be read without a lock.
  std::jthread([&] {
    for (int index = 0; index < 50'000; ++index) {
      app.handle().emit("server-log", "줄\n" + std::to_string(index));
      // The line break must arrive escaped, because a raw one would end the data line of the
      // event.
      expected.push_back("server-log \"줄\\n" + std::to_string(index) + "\"");
    }
  }).join();

  for (EventListener* listener : {&first, &second}) {
    ASSERT_TRUE(wait_for([&] { return listener->count() >= expected.size(); }));
    // Compared inside EXPECT_TRUE so that a failure does not print 50,000 strings.
    EXPECT_TRUE(listener->take() == expected);
  }
}

TEST_F(BridgeTest, APageThatReadsSlowlyIsToldHowManyConsoleLinesItMissed) {
  // A page that reads a few MB/s while a server floods its console, and a second server that prints a line
  // in every ten of the first one's.
  constexpr int k_flood_lines = 1'000'000;
  constexpr int k_batch = 250;
  const std::string gap_head = "Emberkeep: 화면이 따라오지 못해 콘솔 줄 ";
  const std::string gap_tail = "개를 건너뛰었습니다. 전체 내용은 logs/emberkeep-console.log에 있습니다.";
  EventListener page(address, 4'000'000);
  const std::map<std::string, int> printed = {{"alpha", k_flood_lines}, {"beta", k_flood_lines / 10}};

  std::jthread flood([&] {
    const auto print = [&](const std::string& server_id, int first, int count) {
      std::vector<std::string> payloads;
      for (int line = first; line < first + count; ++line) {
        payloads.push_back(to_compact_json(ConsoleLine{server_id, "[12:00:00 INFO]: line " + std::to_string(line),
                                                       "2026-01-01T12:00:00+09:00"}));
      }
      // The views point into payloads, which has to live until the emit below returns.
      const std::vector<std::string_view> views(payloads.begin(), payloads.end());
      app.handle().emit_console_lines(server_id, views);
    };
    for (int first = 0; first < k_flood_lines; first += k_batch) {
      print("alpha", first, k_batch);
      print("beta", first / 10, k_batch / 10);
    }
  });
  flood.join();

  // The next line number due from each server. Together with the two counts below it is kept
  // between calls of take_events, which handles whatever has arrived since the last one.
  std::map<std::string, int> next;
  std::map<std::string, int> named;
  std::map<std::string, int> received;
  bool out_of_place = false;
  const auto take_events = [&] {
    for (const std::string& event : page.take()) {
      const Json payload = must(parse_json(std::string_view(event).substr(std::string_view("server-log ").size())));
      const std::string server_id = payload.at("serverId");
      const std::string line = payload.at("line");
      if (line.starts_with(gap_head)) {
        // It stands exactly where the lines it names are missing.
        EXPECT_THAT(line, testing::EndsWith(gap_tail));
        const int count = std::stoi(line.substr(gap_head.size()));
        named[server_id] += count;
        next[server_id] += count;
      } else {
        out_of_place = line != "[12:00:00 INFO]: line " + std::to_string(next[server_id]);
        if (out_of_place) {
          ADD_FAILURE() << server_id << " " << line << " in place of line " << next[server_id];
          // Ends the waiting at the first misplaced line instead of letting the two minutes run
          // out; the assertion after the wait then stops the test.
          return true;
        }
        ++next[server_id];
        ++received[server_id];
      }
    }
    // Done when both servers have reached their totals, whether by lines received or by lines
    // named as skipped.
    return next == printed;
  };
  ASSERT_TRUE(wait_for(take_events, std::chrono::minutes(2)));
  ASSERT_FALSE(out_of_place);
  for (const auto& [server_id, count] : printed) {
    SCOPED_TRACE(server_id);
    // Without a gap for this server, the test would not have shown that a slow reader is told
    // anything.
    EXPECT_GT(named[server_id], 0);
    EXPECT_EQ(received[server_id] + named[server_id], count);
  }
}

}  // namespace
}  // namespace emberkeep::test
