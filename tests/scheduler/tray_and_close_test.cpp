/*
 * Checks what happens when the window is closed, the tray is used or the application is told to
 * exit, with a RecordingApp that notes window changes, events, opened pages and the exit code. The
 * tests write schedules into the sandbox and put servers and results into the application state;
 * the close policy and the tray menu are computed from these. Close requests, menu entries and the
 * complete exit then act on the number of active schedules. Times in the menu are local, so the
 * fixture sets the zone before anything else.
 */
#include <ctime>
#include <string>
#include <vector>

#include "commands/scheduler/close_policy.h"
#include "commands/scheduler/scheduler_summary.h"
#include "commands/scheduler/scheduler_tray.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "fixtures/fake_server/fake_server.h"
#include "scheduler/scheduler_fixture.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A process that is never asked to end in these tests.
class IdleProcess : public ChildProcess {
 public:
  bool has_input() const override { return false; }
  Result<> write_input(std::string_view) override { return fail("no input"); }
  // Reports exit code 0 at once, so nothing that waits for this process is held up.
  Result<std::optional<int>> wait_for(std::chrono::milliseconds) override { return 0; }
  Result<> terminate() override { return {}; }
  Result<> kill() override { return {}; }
};

// Makes the protected static entry() reachable for the free function below. No object of this type
// is created.
struct Entries : SchedulerTest {
  using SchedulerTest::entry;
};

/// A schedule planned far ahead, so that loading keeps it armed.
ScheduleEntry armed(std::string id, ScheduleAction action = ScheduleAction::Restart,
                    std::string_view next = "2030-05-20T18:00:00Z", bool enabled = true) {
  // The planned time equals the next run. Passing enabled as false gives a paused schedule that
  // still has its next run.
  return Entries::entry(std::move(id), action, at(next), enabled);
}

class TrayAndClose : public testing::Test {
 protected:
  // The members exist by now, so TZ is already set when tzset makes the C library read it. The
  // servers are added before the window opens.
  TrayAndClose() {
    sandbox.add_server("alpha");
    sandbox.add_server("beta");
    ::tzset();
    app.open_window();
  }
  ~TrayAndClose() override {
    // The hook is global; a test that ends early would otherwise leave it to the next one.
    before_disk_call = nullptr;
    app.state().running_servers.lock()->clear();
    ::tzset();
  }

  // Writes the whole file anew, so a later call replaces the schedules of an earlier one.
  void store_with(std::vector<ScheduleEntry> schedules, std::vector<ScheduleRunRecord> history = {}) const {
    must(save_schedule_store(sandbox.path("schedules.json"),
                             {.schedules = std::move(schedules), .history = std::move(history)}));
  }
  // Adds servers that count as running without a real process behind them. They take no input, so
  // tests that really stop a server use the fake server instead.
  void add_idle_servers(std::initializer_list<const char*> ids) const {
    for (const char* id : ids)
      app.state().running_servers.lock()->emplace(id, RunningServer{std::make_shared<IdleProcess>()});
  }
  // Computed afresh from the state and the stored file at each call, so it follows changes made in
  // the middle of a test.
  [[nodiscard]] ClosePolicy policy() const { return get_close_policy(app.state(), current_instant()); }
  [[nodiscard]] TrayContent menu() const { return build_tray_menu(app.handle(), current_instant()); }
  // The information lines are the disabled entries of the menu. Separators count as enabled and so
  // stay out, which leaves the three lines for servers, next schedule and last result.
  [[nodiscard]] std::vector<std::string> lines() const {
    std::vector<std::string> texts;
    for (const TrayEntry& entry : menu().entries) {
      if (!entry.enabled) texts.push_back(entry.text);
    }
    return texts;
  }
  // Needs an open window; value() throws when there is none.
  [[nodiscard]] std::vector<std::string> window_changes() const { return app.window().value().changes; }

  // Declared first, so the zone is set before the sandbox and the application are built.
  ScopedVariable zone_{"TZ", "Asia/Seoul"};
  Sandbox sandbox;
  RecordingApp app;
};

TEST_F(TrayAndClose, TheMenuHasItsEightEntriesInOrder) {
  const TrayContent content = menu();
  std::vector<std::string> shape;
  for (const TrayEntry& entry : content.entries) {
    // A separator is recognised by its empty id and noted as "-".
    shape.push_back(entry.id.empty() ? "-" : entry.id + (entry.enabled ? " on" : " off"));
  }
  EXPECT_THAT(shape, ElementsAre("emberkeep-tray-open on", "-", "emberkeep-tray-running off",
                                 "emberkeep-tray-next off", "emberkeep-tray-last off",
                                 "emberkeep-tray-status on", "-", "emberkeep-tray-exit on"));
  EXPECT_EQ(content.entries[0].text, "Emberkeep 열기");
  EXPECT_EQ(content.entries[5].text, "예약 상태 보기");
  EXPECT_EQ(content.entries[7].text, "Emberkeep 완전 종료");
  EXPECT_EQ(content.middle_click_entry, "emberkeep-tray-open");
}

TEST_F(TrayAndClose, TheMenuLinesAndTitleFollowTheState) {
  // 78 letters and two Korean syllables: 80 characters but 84 bytes in UTF-8. It must be shown
  // whole, which fails if the limit counts bytes.
  const std::string eighty = std::string(78, 'a') + "완료";
  // One character more. The menu keeps the first 80, which end in "완", and adds "...", so no
  // syllable is split.
  const std::string eighty_one = "예" + eighty;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string title;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"nothing",
       [] {},
       "Emberkeep - 활성 예약 0개",
       {"실행 중인 서버: 0개", "다음 예약: 없음", "최근 예약 결과: 없음"}},
      {"a restart at 03:00 on 21 May, Seoul time",
       [&] {
         // The paused schedule has the earliest run but is neither counted nor shown as next.
         // "first" runs at 18:00 UTC on 20 May, which is 03:00 on 21 May in Seoul, and comes
         // before "later" although it is stored after it.
         store_with({armed("later", ScheduleAction::Backup, "2030-06-01T00:00:00Z"), armed("first"),
                     armed("paused", ScheduleAction::Stop, "2030-05-01T00:00:00Z", false)});
         add_idle_servers({"alpha", "beta"});
       },
       "Emberkeep - 활성 예약 2개",
       {"실행 중인 서버: 2개", "다음 예약: 05-21 03:00 (재시작)", "최근 예약 결과: 없음"}},
      {"a result of 80 characters",
       [&] { *app.state().last_schedule_result.lock() = eighty; },
       "Emberkeep - 활성 예약 0개",
       {"실행 중인 서버: 0개", "다음 예약: 없음", eighty}},
      {"a result of 81 characters",
       [&] { *app.state().last_schedule_result.lock() = eighty_one; },
       "Emberkeep - 활성 예약 0개",
       {"실행 중인 서버: 0개", "다음 예약: 없음", "예" + std::string(78, 'a') + "완..."}},
      {"an unreadable store and a poisoned result",
       [&] {
         // The store is spoiled after a proper save. The menu must still be built, with a title
         // that gives no count, and a poisoned result must read as no result.
         store_with({armed("first")});
         sandbox.write("schedules.json", "{not json");
         poison(app.state().last_schedule_result);
       },
       "Emberkeep 예약 상태",
       {"실행 중인 서버: 0개", "다음 예약: 없음", "최근 예약 결과: 없음"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    test.arrange();
    EXPECT_EQ(menu().title, test.title);
    EXPECT_EQ(lines(), test.lines);
    // The cases share one application and one folder, so schedules, result and servers are cleared
    // for the next one.
    std::filesystem::remove(sandbox.path("schedules.json"));
    *app.state().last_schedule_result.lock() = std::nullopt;
    app.state().running_servers.lock()->clear();
  }
}

TEST_F(TrayAndClose, CreatingTheIconRefreshesItAndItsFailureIsTheStartUpsFailure) {
  store_with({armed("first")});
  must(create_scheduler_tray(app.handle()));
  // The title already holds the count, so creating the icon also fills it, without a separate
  // refresh by the caller.
  EXPECT_EQ(app.tray().value().title, "Emberkeep - 활성 예약 1개");

  RecordingApp broken;
  // The text given here must come back unchanged, as the caller's own error.
  broken.fail_tray_creation("no indicator");
  EXPECT_EQ(error_of(create_scheduler_tray(broken.handle())), "no indicator");
}

TEST_F(TrayAndClose, ThePolicyCountsActiveSchedulesAndRunningServers) {
  // One enabled and one paused schedule: the count must be 1.
  store_with({armed("first"), armed("paused", ScheduleAction::Stop, "2030-05-01T00:00:00Z", false)});
  add_idle_servers({"alpha", "beta"});
  EXPECT_EQ(to_compact_json(policy()),
            R"({"activeScheduleCount":1,"runningServerCount":2,"shouldMinimizeToTray":true,)"
            R"("warning":"활성 예약 1개가 있습니다. 창을 닫으면 Emberkeep가 트레이에서 계속 실행됩니다."})");

  // Two servers still run, but without an active schedule the window is not kept in the tray and
  // there is no warning.
  store_with({armed("paused", ScheduleAction::Stop, "2030-05-01T00:00:00Z", false)});
  EXPECT_EQ(
      to_compact_json(policy()),
      R"({"activeScheduleCount":0,"runningServerCount":2,"shouldMinimizeToTray":false,"warning":null})");

  // A poisoned list of servers counts as 0 instead of making the policy fail.
  poison(app.state().running_servers);
  EXPECT_EQ(policy().running_server_count, 0);
}

TEST_F(TrayAndClose, ACloseRequestIsTurnedIntoHidingOnlyWhereTheWindowCanComeBack) {
  struct Case {
    const char* name;
    bool active;
    AppUpdatePhase phase;
    std::string_view label;
    bool reachable;
    CloseDecision decision;
    // Differs from the decision in one case: without a notification area the close is prevented,
    // yet the window stays visible, as there would be no icon to bring it back.
    bool shown_after;
  };
  using enum AppUpdatePhase;
  // The first case is the only one that hides the window. Each further case changes one condition
  // of it, so a different outcome can be traced to that condition.
  const Case cases[] = {
      {"active schedules", true, Idle, "main", true, CloseDecision::Prevent, false},
      {"no active schedule", false, Idle, "main", true, CloseDecision::Allow, true},
      {"servers stopped for an update", true, StoppingServers, "main", true, CloseDecision::Allow, true},
      {"an update being installed", true, Installing, "main", true, CloseDecision::Allow, true},
      {"another window", true, Idle, "settings", true, CloseDecision::Allow, true},
      {"no notification area", true, Idle, "main", false, CloseDecision::Prevent, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh application for each case, so window, events and tray title carry nothing over. The
    // schedules come from the shared sandbox.
    RecordingApp one;
    one.open_window();
    must(create_scheduler_tray(one.handle()));
    one.set_tray_reachable(test.reachable);
    // Stored after the icon was created, so a title that counts this schedule must come from a
    // later refresh.
    store_with(test.active ? std::vector{armed("first")} : std::vector<ScheduleEntry>{});
    one.state().app_update_phase = test.phase;

    EXPECT_EQ(handle_main_window_close(one.handle(), test.label), test.decision);
    EXPECT_EQ(one.window()->shown, test.shown_after);
    // The event accompanies the hiding and nothing else; its payload is the close policy that the
    // page would get by asking.
    const auto sent = one.payloads("scheduler-minimized-to-tray");
    if (test.shown_after) {
      EXPECT_THAT(sent, IsEmpty());
    } else {
      EXPECT_THAT(sent, ElementsAre(to_compact_json(get_close_policy(one.state(), current_instant()))));
      EXPECT_EQ(one.tray()->title, "Emberkeep - 활성 예약 1개");
    }
  }
}

TEST_F(TrayAndClose, HidingOnRequestNeedsActiveSchedulesAWindowAndANotificationArea) {
  must(create_scheduler_tray(app.handle()));
  // The tray is reachable and the window open, so the missing schedule alone causes this refusal.
  EXPECT_EQ(error_of(hide_main_window_to_tray(app.handle())),
            "활성 예약이 없어 트레이에서 유지할 작업이 없습니다.");

  store_with({armed("first")});
  // With a schedule stored, the notification area is the next condition; the refusal must leave
  // the window visible.
  app.set_tray_reachable(false);
  EXPECT_EQ(error_of(hide_main_window_to_tray(app.handle())),
            "알림 영역을 사용할 수 없어 창을 숨기지 않았습니다. 자동화 화면에서 활성 예약을 일시 정지하면 "
            "창을 닫을 "
            "수 있습니다.");
  EXPECT_TRUE(app.window()->shown);

  app.set_tray_reachable(true);
  must(hide_main_window_to_tray(app.handle()));
  EXPECT_FALSE(app.window()->shown);
  // Unlike a close request that ends in hiding, hiding on request sends no event.
  EXPECT_THAT(app.events(), IsEmpty());

  // The schedule is still stored and the tray exists, so only the window is missing.
  RecordingApp windowless;
  must(create_scheduler_tray(windowless.handle()));
  EXPECT_EQ(error_of(hide_main_window_to_tray(windowless.handle())), "Emberkeep 창을 찾을 수 없습니다.");
}

TEST_F(TrayAndClose, ACompleteExitWithActiveSchedulesNeedsTheConfirmationAndASavedStore) {
  store_with({armed("first"), armed("second", ScheduleAction::Stop, "2030-06-01T00:00:00Z")});
  // Kept to show that neither the refused nor the failed exit changes the stored text.
  const std::string before = sandbox.read("schedules.json");
  add_idle_servers({"alpha"});

  // Without the confirmation the exit stops before it touches schedules or servers.
  EXPECT_EQ(error_of(exit_app_completely(app.handle(), false)),
            "활성 예약이 있습니다. 예약을 해제하고 완전히 종료할지 먼저 확인해 주세요.");
  // From here each wrapped disk call fails, so the disabled schedules cannot be saved.
  before_disk_call = [](std::string_view) { return false; };
  EXPECT_THAT(error_of(exit_app_completely(app.handle(), true)), testing::HasSubstr("예약"));
  before_disk_call = nullptr;

  EXPECT_EQ(sandbox.read("schedules.json"), before);
  // The store is saved before the shutdown begins. When that fails, the servers keep running and
  // the application stays usable.
  EXPECT_FALSE(app.state().shutting_down);
  EXPECT_EQ(app.state().running_servers.lock()->size(), 1);
  EXPECT_EQ(app.exit_code(), std::nullopt);
}

TEST_F(TrayAndClose, AConfirmedExitDisablesEverySchedule_ThenStopsTheServers) {
  store_with({armed("first"), armed("second", ScheduleAction::Stop, "2030-06-01T00:00:00Z")});
  // A real child process, because the test checks what the server was sent and that it ended.
  const ServerInstance server = add_fake_server(sandbox, "gamma");
  must(start_server(app.handle(), server.id));
  // The exit is requested only once the server's console is there, so that the stop command
  // reaches a started server.
  ASSERT_TRUE(wait_for_console(server));

  must(exit_app_completely(app.handle(), true));
  // Read back from the file, so the schedules stay disabled for the next start too.
  for (const ScheduleEntry& entry :
       must(load_schedule_store(sandbox.path("schedules.json"), current_instant())).schedules) {
    EXPECT_FALSE(entry.enabled) << entry.id;
  }
  EXPECT_TRUE(app.state().shutting_down);
  // The server is asked to stop through its input, exactly once.
  EXPECT_EQ(received_input(server), "stop\n");
  EXPECT_FALSE(is_fake_server_alive(server));
  EXPECT_EQ(app.exit_code(), 0);
}

TEST_F(TrayAndClose, WithoutActiveSchedulesTheExitIgnoresTheConfirmation) {
  store_with({armed("paused", ScheduleAction::Stop, "2030-05-01T00:00:00Z", false)});
  const std::string before = sandbox.read("schedules.json");
  // false means not confirmed. With only a paused schedule there is nothing to confirm, and the
  // file is not rewritten.
  must(exit_app_completely(app.handle(), false));
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_EQ(sandbox.read("schedules.json"), before);
}

TEST_F(TrayAndClose, TheExitEntryAsksWhileSchedulesAreActiveAndQuitsOtherwise) {
  must(create_scheduler_tray(app.handle()));
  store_with({armed("first")});
  // Hidden first, so that the check below proves that the entry shows it again; the question
  // appears in that window.
  app.handle().shell().hide_window(k_main_window).value();
  add_idle_servers({"alpha"});

  handle_tray_menu_event(app.handle(), "emberkeep-tray-exit");
  EXPECT_TRUE(app.window()->shown);
  EXPECT_THAT(app.payloads("scheduler-exit-confirmation-required"),
              ElementsAre(to_compact_json(get_close_policy(app.state(), current_instant()))));
  EXPECT_FALSE(app.state().shutting_down);
  EXPECT_EQ(app.exit_code(), std::nullopt);

  // The idle server refuses input, so it is removed before the part that really stops servers.
  app.state().running_servers.lock()->clear();
  store_with({});
  const ServerInstance server = add_fake_server(sandbox, "gamma");
  must(start_server(app.handle(), server.id));
  ASSERT_TRUE(wait_for_console(server));
  handle_tray_menu_event(app.handle(), "emberkeep-tray-exit");
  // The menu event may return before the exit has finished, so the test waits for the exit code
  // rather than reading it at once.
  ASSERT_TRUE(wait_for([&] { return app.exit_code().has_value(); }));
  EXPECT_EQ(app.exit_code(), 0);
  EXPECT_TRUE(app.state().shutting_down);
  EXPECT_FALSE(is_fake_server_alive(server));
  // Still the one event from the first half: the second exit asked nothing.
  EXPECT_EQ(app.payloads("scheduler-exit-confirmation-required").size(), 1);
}

TEST_F(TrayAndClose, TheOpenAndStatusEntriesShowTheWindow) {
  must(create_scheduler_tray(app.handle()));
  store_with({armed("first")}, {});
  // This call is itself recorded, as the "hide" at the head of the list below.
  app.handle().shell().hide_window(k_main_window).value();

  handle_tray_menu_event(app.handle(), "emberkeep-tray-open");
  // Showing the window takes three recorded changes, so the totals below grow from 4 to 7 and then
  // to 10.
  EXPECT_THAT(window_changes(), ElementsAre("hide", "show", "unminimize", "focus"));

  handle_tray_menu_event(app.handle(), "emberkeep-tray-status");
  EXPECT_THAT(app.payloads("scheduler-status-requested"),
              ElementsAre(to_compact_json(must(get_scheduler_summary(app.state(), current_instant())))));
  EXPECT_EQ(window_changes().size(), 7);

  // With an unreadable store there is no summary to send, but the window must still be shown.
  sandbox.write("schedules.json", "[");
  handle_tray_menu_event(app.handle(), "emberkeep-tray-status");
  EXPECT_EQ(app.payloads("scheduler-status-requested").size(), 1);
  EXPECT_EQ(window_changes().size(), 10);

  // An information line does nothing when its event arrives.
  handle_tray_menu_event(app.handle(), "emberkeep-tray-running");
  EXPECT_EQ(window_changes().size(), 10);

  store_with({});
  // The store is empty at this point, which the title of the new icon shows as 0.
  RecordingApp windowless;
  must(create_scheduler_tray(windowless.handle()));
  handle_tray_menu_event(windowless.handle(), "emberkeep-tray-open");
  EXPECT_EQ(windowless.tray()->title, "Emberkeep - 활성 예약 0개");
  // Without a window of its own the shell opens the page (in a browser) instead.
  handle_tray_menu_event(windowless.handle(), "emberkeep-tray-status");
  // One page for the open entry and one for the status entry; the application that has a window
  // opens none.
  EXPECT_EQ(windowless.pages_opened(), 2);
  EXPECT_EQ(app.pages_opened(), 0);
}

TEST_F(TrayAndClose, OnlyALeftClickOrDoubleClickOnTheIconShowsTheWindow) {
  using enum TrayIconEvent;
  must(create_scheduler_tray(app.handle()));
  // The click counts when the button is released. A left press alone, the other buttons and mere
  // pointer movement must leave the window alone.
  const std::pair<TrayIconEvent, bool> cases[] = {
      {LeftUp, true},    {LeftDoubleClick, true},
      {LeftDown, false}, {RightDown, false},
      {RightUp, false},  {RightDoubleClick, false},
      {MiddleUp, false}, {MiddleDoubleClick, false},
      {Enter, false},    {Move, false},
      {Leave, false},
  };
  for (const auto& [event, shows] : cases) {
    SCOPED_TRACE(static_cast<int>(event));
    // The list keeps growing over the cases, so each one looks only at the difference.
    const size_t before = window_changes().size();
    app.tray_handlers().on_icon(event);
    // Three changes again stand for show, unminimize and focus, recorded even though the window is
    // already visible.
    EXPECT_EQ(window_changes().size() - before, shows ? 3 : 0);
  }
}

}  // namespace
}  // namespace emberkeep::test
