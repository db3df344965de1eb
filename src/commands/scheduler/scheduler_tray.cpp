/*
 * Builds the title and menu of the notification-area icon from fresh reads of the application
 * state, and acts on clicks. Content flows one way: `build_tray_menu` gathers the close policy,
 * the scheduler summary and the last result, and both creation and refresh hand what it returns to
 * the shell. Clicks come back as entry ids or icon events and lead to the main window, to an event
 * for the page, or to a detached thread that stops the servers and exits. The icon has to be
 * created before a refresh has an effect.
 */
#include "commands/scheduler/scheduler_tray.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "commands/models/utf8.h"
#include "commands/scheduler/close_policy.h"
#include "commands/scheduler/schedule_values.h"
#include "commands/scheduler/schedule_views.h"
#include "commands/scheduler/scheduler_summary.h"
#include "commands/server/stop_server.h"
#include "platform/local_time.h"

namespace emberkeep {
namespace {

constexpr char k_open[] = "emberkeep-tray-open";
constexpr char k_status[] = "emberkeep-tray-status";
constexpr char k_exit[] = "emberkeep-tray-exit";
constexpr char k_plain_title[] = "Emberkeep 예약 상태";
// Counts the kept text alone; the three dots of a shortened entry come on top of it.
constexpr size_t k_max_result_characters = 80;

std::string active_title(const Result<SchedulerSummary>& summary) {
  return summary ? "Emberkeep - 활성 예약 " + std::to_string(summary->active_count) + "개" : k_plain_title;
}

std::string next_line(const Result<SchedulerSummary>& summary) {
  // A summary that could not be read gives the same text as having no next schedule, so the menu
  // is built either way.
  if (!summary || !summary->next_schedule || !summary->next_schedule->next_run_at) return "다음 예약: 없음";
  const ScheduleView& next = *summary->next_schedule;
  return "다음 예약: " + format_tray_time(*next.next_run_at) + " (" + std::string(action_word(next.action)) +
         ")";
}

std::string last_line(AppState& state) {
  std::string text = "최근 예약 결과: 없음";
  // The stars unwrap in turn the lock attempt, the guard and the optional text. A poisoned lock
  // leaves the default text in place.
  if (auto last = state.last_schedule_result.lock_unless_poisoned(); last && (*last)->has_value()) {
    text = ***last;
  }
  // `kept` is a view into `text`, and the sizes compare bytes, so the dots appear just when
  // something was cut off.
  const std::string_view kept = take_characters(text, k_max_result_characters);
  return kept.size() < text.size() ? std::string(kept) + "..." : text;
}

}  // namespace

std::string format_tray_time(const Instant& instant) {
  const std::string text =
      format_local_time(std::chrono::sys_seconds(std::chrono::seconds(instant.seconds())), "%m-%d %H:%M");
  // An empty text means that the local form could not be made; the entry then shows the RFC 3339
  // form instead.
  return text.empty() ? format_rfc3339(instant) : text;
}

TrayContent build_tray_menu(const AppHandle& app, const Instant& now) {
  AppState& state = app.state();
  const ClosePolicy policy = get_close_policy(state, now);
  // The same `now` goes to both reads, so that the policy and the summary speak of one moment.
  const Result<SchedulerSummary> summary = get_scheduler_summary(state, now);
  return {
      .title = active_title(summary),
      .entries =
          {
              {.id = k_open, .text = "Emberkeep 열기"},
              {},
              {.id = "emberkeep-tray-running",
               .text = "실행 중인 서버: " + std::to_string(policy.running_server_count) + "개",
               .enabled = false},
              {.id = "emberkeep-tray-next", .text = next_line(summary), .enabled = false},
              {.id = "emberkeep-tray-last", .text = last_line(state), .enabled = false},
              {.id = k_status, .text = "예약 상태 보기"},
              {},
              {.id = k_exit, .text = "Emberkeep 완전 종료"},
          },
      .middle_click_entry = k_open,
  };
}

Result<> create_scheduler_tray(const AppHandle& app) {
  TrayContent content = build_tray_menu(app, current_instant());
  // The icon starts with the plain title; the refresh below puts in the one with the count.
  content.title = k_plain_title;
  // The handlers keep their own copy of `app`, because they run after this function has returned.
  EK_TRY(app.shell().create_tray(
      std::string(k_scheduler_tray), content,
      {
          .on_entry = [app](const std::string& id) { handle_tray_menu_event(app, id); },
          .on_icon = [app](TrayIconEvent event) { handle_tray_icon_event(app, event); },
      }));
  // Has to follow `create_tray`: the refresh returns at once while the shell has no such icon.
  refresh_scheduler_tray(app);
  return {};
}

void refresh_scheduler_tray(const AppHandle& app) {
  if (!app.shell().has_tray(k_scheduler_tray)) return;
  app.shell().set_tray_content(k_scheduler_tray, build_tray_menu(app, current_instant()));
}

void show_main_window(const AppHandle& app) {
  ShellServices& shell = app.shell();
  if (shell.has_window(k_main_window)) {
    // The results are dropped so that one step that fails does not keep the next from being tried.
    static_cast<void>(shell.show_window(k_main_window));
    static_cast<void>(shell.unminimize_window(k_main_window));
    static_cast<void>(shell.focus_window(k_main_window));
  } else {
    shell.open_page();
  }
  refresh_scheduler_tray(app);
}

void handle_tray_menu_event(const AppHandle& app, std::string_view entry_id) {
  if (entry_id == k_open) {
    show_main_window(app);
  } else if (entry_id == k_status) {
    show_main_window(app);
    // The window comes up first. When the summary cannot be read, no event is sent and the window
    // alone is the answer.
    if (const auto summary = get_scheduler_summary(app.state(), current_instant())) {
      app.emit("scheduler-status-requested", *summary);
    }
  } else if (entry_id == k_exit) {
    // With active schedules nothing is stopped here: the page is asked to confirm, and the
    // application runs on.
    if (has_active_schedules(app.state())) {
      show_main_window(app);
      app.emit("scheduler-exit-confirmation-required", get_close_policy(app.state(), current_instant()));
      return;
    }
    try {
      std::thread(quit_from_tray, app).detach();
    } catch (const std::system_error&) {
      // Without a thread of its own the servers would be stopped on the event loop; the click is dropped and
      // the application runs on, so that the user can try again or close the window.
    }
  }
}

void handle_tray_icon_event(const AppHandle& app, TrayIconEvent event) {
  if (event == TrayIconEvent::LeftUp || event == TrayIconEvent::LeftDoubleClick) show_main_window(app);
}

void quit_from_tray(AppHandle app) {
  // Set before the servers are stopped, so that code reading the flag while they go down already
  // sees the shutdown.
  app.state().shutting_down = true;
  // A server that fails to stop does not hold up the exit.
  static_cast<void>(stop_all_running_servers(app));
  app.exit(0);
}

}  // namespace emberkeep
