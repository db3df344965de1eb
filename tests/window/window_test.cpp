/*
 * Tests the built executable from outside, in a real window on a virtual display. A test starts
 * the application, acts on it through X events and key presses, the page's inspector or the tray
 * icon's menu, then checks what the page shows, whether the fake server still runs and how the
 * process exits. The fixture gives each test its own sandbox, server and display. The main window
 * and the application's dialogs share a title, so a dialog is found by waiting for a window other
 * than the main one.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <functional>

#include "commands/models/text.h"
#include "fixtures/app/fake_opener.h"
#include "fixtures/executable/headless_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "shell/loopback_listener.h"
#include "window/page_inspector.h"
#include "window/tray_host.h"
#include "window/virtual_display.h"

namespace emberkeep::test {
namespace {

using testing::HasSubstr;

// A count used as a truth value: 0 until the browser has recorded a request to that address.
const std::string k_page_is_ready =
    "performance.getEntriesByName(location.origin + '/shell/window/hold-close').length";
// The name and the state may stand in separate elements, so whitespace of any kind, line breaks
// included, may part them.
const std::string k_server_is_shown_running = R"(/alpha\s+실행 중/.test(document.body.innerText))";

// Due after 600 minutes, which is ten hours, so it stays active for the length of a test without
// ever running.
const std::string k_active_schedule =
    R"({"request":{"schemaVersion":2,"serverId":"alpha","action":"restart",)"
    R"("trigger":{"kind":"after_minutes","minutes":600},"enabled":true,)"
    R"("announcement":{"enabled":false,"offsetsSeconds":[],"message":""},)"
    R"("backupAfterStop":false,"playerPolicy":"proceed","playerDelayMinutes":10,)"
    R"("maxPlayerDelays":3,"missedRunGraceMinutes":15}})";

/// Keeps the test away from the buses of a real session: the application sees no bus, or the test's own.
Launch launch_on(const VirtualDisplay& display, const std::string& port, const std::string& inspector_address,
                 const std::string& bus = "disabled:", const Path& runtime_folder = {}) {
  Launch launch = emberkeep_launch({"--port", port});
  launch.environment["DISPLAY"] = display.name();
  launch.environment["WEBKIT_INSPECTOR_HTTP_SERVER"] = inspector_address;
  launch.environment["DBUS_SESSION_BUS_ADDRESS"] = bus;
  // Without a folder the variable stays as `emberkeep_launch` left it.
  if (!runtime_folder.empty()) launch.environment["XDG_RUNTIME_DIR"] = runtime_folder.string();
  // Keeps GTK from looking for the accessibility bus.
  launch.environment["NO_AT_BRIDGE"] = "1";
  return launch;
}

/// Posts from inside the page, with the secret that the window injected.
Json post_from(PageInspector& page, const std::string& path, const std::string& arguments = "{}") {
  // The arguments are placed between single quotes in the script, so they must not contain a
  // single quote or a backslash.
  return page.await(
      "fetch('" + path + "', {method: 'POST', body: '" + arguments +
      "', headers: {'X-Emberkeep-Token': __EMBERKEEP_SHELL__.token}}).then(answer => answer.json())");
}

/// The process that `process` is a descendant of, or 0.
pid_t parent_of(pid_t process) {
  const std::string stat = read_file("/proc/" + std::to_string(process) + "/stat").value_or("");
  if (!stat.contains(')')) return 0;
  // The process name stands in parentheses and may itself hold spaces or a closing one, so the
  // fields are counted from the last one. "42 (Web (x) y) S 7 42" leaves "S 7 42": field 0 is the
  // state and field 1 the parent, 7.
  const std::string after_name = stat.substr(stat.rfind(')') + 1);
  const auto fields = split(trim(after_name), " ");
  return fields.size() > 1 ? parse_integer<pid_t>(fields[1]).value_or(0) : 0;
}

/// Kills, as a crash would, every web process that the application `owner` has started; gives how many.
int kill_web_processes(pid_t owner) {
  int killed = 0;
  for (const Path& entry : must(list_folder("/proc"))) {
    // Entries of /proc that are not process ids become 0 and are skipped.
    const pid_t process = parse_integer<pid_t>(entry.filename().string()).value_or(0);
    // The kernel cuts this name to 15 characters, so WebKitWebProcess appears without its last
    // letter.
    if (process <= 0 || !read_file(entry / "comm").value_or("").starts_with("WebKitWebProces")) continue;
    // Climbs through the ancestors rather than checking the parent alone, so helper processes in
    // between do not hide the owner. A process that vanishes meanwhile has parent 0, which ends
    // the climb.
    for (pid_t ancestor = parent_of(process); ancestor > 1; ancestor = parent_of(ancestor)) {
      if (ancestor != owner) continue;
      // Counts a process if the signal could be sent.
      killed += ::kill(process, SIGKILL) == 0;
      break;
    }
  }
  return killed;
}

/// The built executable in its window, once its page has taken over the close requests.
struct WindowedApp {
  // The folder that holds runtime/.keep becomes the application's XDG_RUNTIME_DIR, so tests can
  // look there for the tray icon's files.
  WindowedApp(const Sandbox& sandbox, const VirtualDisplay& display, const std::string& port = "0",
              const std::string& bus = "disabled:")
      : process(sandbox, launch_on(display, port, inspector_address, bus,
                                   sandbox.write("runtime/.keep", "").parent_path())),
        window(display.wait_for_window()),
        page(inspector_address) {
    EXPECT_TRUE(page.wait_until(k_page_is_ready));
  }

  Json post(const std::string& path, const std::string& arguments = "{}") {
    return post_from(page, path, arguments);
  }

  void start(const ServerInstance& server) {
    EXPECT_EQ(post("/ipc/start_server", R"({"serverId":")" + server.id + "\"}")["status"], "running");
    EXPECT_TRUE(wait_for_console(server));
  }

  // The order of these members matters: the address goes into the launch, and the process must run
  // before its window and page can be waited for. Destruction goes the other way, so the inspector
  // disconnects before the process object goes.
  std::string inspector_address = PageInspector::unused_address();
  WatchedProcess process;
  std::string window;
  PageInspector page;
};

class DesktopWindow : public testing::Test {
 protected:
  void expect_server_stopped() const {
    EXPECT_FALSE(is_fake_server_alive(server));
    // Input that ends in "stop" shows that the server was asked to stop, which its absence alone
    // would not tell from a kill.
    EXPECT_THAT(received_input(server), testing::EndsWith("stop\n"));
  }

  // Declared first, because the server and the display are built from it.
  Sandbox sandbox;
  ServerInstance server = add_fake_server(sandbox);
  VirtualDisplay display{sandbox};
};

TEST_F(DesktopWindow, ShowsThePageAndClosesAfterAskingAboutTheRunningServer) {
  WindowedApp app(sandbox, display);
  // The page fills the virtual screen, which is 1280x820.
  EXPECT_EQ(app.page.evaluate("innerWidth + 'x' + innerHeight"), "1280x820");
  const std::string hints = display.run("xprop", {"-id", app.window, "WM_NORMAL_HINTS", "_NET_WM_ICON"});
  EXPECT_THAT(hints, HasSubstr("minimum size: 1024 by 650"));
  EXPECT_THAT(hints, HasSubstr("Icon (32 x 32)"));
  // No server runs yet. The command answers with a text and the application stays open, as the
  // steps below go on using the same page.
  EXPECT_TRUE(app.post("/shell/window/request-close").is_string());

  app.start(server);
  ASSERT_TRUE(app.page.wait_until(k_server_is_shown_running));
  // Counts the distinct colours of a screenshot; a blank window has few. If the output is not a
  // number, the empty result compares as less than 500 and the wait goes on.
  EXPECT_TRUE(wait_for([&] {
    const Path screenshot = display.save_screenshot("window");
    return parse_integer<int>(display.run("identify", {"-format", "%k", screenshot.string()})) > 500;
  })) << "the window stays blank";

  display.request_close(app.window);
  // The known main window is left out, so this is the question about the running server; Escape
  // turns it down.
  display.press_key(display.wait_for_window(app.window), "Escape");
  ASSERT_TRUE(app.page.wait_until("document.body.innerText.includes('프로그램 종료를 취소했습니다')"));
  EXPECT_TRUE(is_fake_server_alive(server));

  display.request_close(app.window);
  const std::string question = display.wait_for_window(app.window);
  display.save_screenshot("window-close-question");
  // Return accepts the same question that Escape turned down above.
  display.press_key(question, "Return");
  EXPECT_EQ(app.process.exit_code(), 0);
  expect_server_stopped();
  EXPECT_EQ(app.process.standard_output(), "");
}

TEST_F(DesktopWindow, KeepsThePagesStorageBetweenRuns) {
  // A script function that opens the database, lets `use` make one request on the store and
  // resolves with its result. It resolves when the transaction completes, not when the request
  // succeeds, so the value is committed before the test closes the window.
  const std::string in_database = R"(use => new Promise(resolve => {
    const opening = indexedDB.open('kept');
    opening.onupgradeneeded = () => opening.result.createObjectStore('values');
    opening.onsuccess = () => {
      const transaction = opening.result.transaction('values', 'readwrite');
      const request = use(transaction.objectStore('values'));
      transaction.oncomplete = () => resolve(request.result);
    };
  }))";
  std::string port;
  {
    WindowedApp first(sandbox, display);
    // Storage belongs to an origin, and the port is part of it. The first run starts with port 0
    // and the second reuses the port it got; another port would show empty storage.
    port = first.page.evaluate("location.port");
    first.page.await("(" + in_database + ")(store => store.put('indexed', 'key'))");
    first.page.evaluate("localStorage.setItem('key', 'local')");
    display.request_close(first.window);
    ASSERT_EQ(first.process.exit_code(), 0);
  }
  WindowedApp second(sandbox, display, port);
  EXPECT_EQ(second.page.evaluate("localStorage.getItem('key')"), "local");
  EXPECT_EQ(second.page.await("(" + in_database + ")(store => store.get('key'))"), "indexed");
  // Shows that the data went into the sandbox and not into the user's own folders.
  EXPECT_THAT(sandbox.files_in("webview"), testing::Contains(HasSubstr("localstorage")));
}

TEST_F(DesktopWindow, FramesLoopbackPagesButNeverLeavesItsOwn) {
  LoopbackListener map({.is_addressed_here = [](std::string_view) { return true; },
                        .shows_secret = [](std::string_view) { return false; }});
  map.Get("/.*", [](const httplib::Request&, httplib::Response& response) {
    // Reports the type of the window's injected object as the frame sees it; "undefined" means
    // that the secret did not reach a page of another origin.
    response.set_content("<script>parent.postMessage(typeof __EMBERKEEP_SHELL__, '*')</script>", "text/html");
  });
  const std::string map_address = "http://127.0.0.1:" + std::to_string(must(map.bind(0))) + "/";
  map.start();
  const FakeOpener opener(sandbox);
  WindowedApp app(sandbox, display);

  EXPECT_EQ(app.page.await("new Promise(resolve => { onmessage = event => resolve(event.data);"
                           "document.body.append(Object.assign(document.createElement('iframe'), {src: '" +
                           map_address + "'})); })"),
            "undefined");

  std::vector<std::string> links;
  const auto follow_link = [&](const std::string& address, const std::string& target) {
    app.page.evaluate("Object.assign(document.createElement('a'), {href: '" + address + "', target: '" +
                      target + "'}).click()");
    links.push_back(address);
    // Compares the whole list, so a link that is opened twice, out of order or in addition fails
    // here as well.
    EXPECT_TRUE(wait_for([&] { return opener.opened() == links; })) << address;
  };
  // This address is left out of `links`. The comparison for the next link therefore also shows
  // that a navigation by script is not handed to the opener. The marker set first tells later
  // whether the document was replaced.
  app.page.evaluate("window.isFirstDocument = true; location = 'https://127.0.0.2:9443/by-script'");
  follow_link("https://127.0.0.2:9443/link", "_self");
  follow_link("https://127.0.0.2:9443/new-window", "_blank");
  EXPECT_EQ(app.page.evaluate("window.isFirstDocument"), true);
  // The link with target _blank opened no second window.
  EXPECT_EQ(display.windows().size(), 1u);

  follow_link(map_address, "_self");
  // Here the marker is gone and the page is ready again, so the document was replaced by a fresh
  // load of the application's page. The map's own page would not satisfy the second half.
  ASSERT_TRUE(app.page.wait_until("!window.isFirstDocument && " + k_page_is_ready));
  app.start(server);
  EXPECT_TRUE(app.page.wait_until(k_server_is_shown_running)) << "the page no longer gets events";
}

TEST_F(DesktopWindow, ClosesAlthoughItsPageHangs) {
  WindowedApp app(sandbox, display);
  app.start(server);
  // The timer lets the evaluation send its reply before the endless loop blocks the page; looping
  // directly would leave `evaluate` without an answer.
  app.page.evaluate("setTimeout(() => { for (;;); }, 0)");

  EXPECT_TRUE(wait_for([&] {
    // Sent again at each poll. A request that arrives after the window has gone does no harm, as
    // `request_close` ignores the error.
    display.request_close(app.window);
    return display.windows().empty();
  }));
  EXPECT_EQ(app.process.exit_code(), 0);
  expect_server_stopped();
}

TEST_F(DesktopWindow, ACrashedPageComesBackUntilItCrashesTooOftenAndTheWindowStillCloses) {
  WindowedApp app(sandbox, display);
  app.start(server);
  // Three crashes are recovered from; the fourth, after the loop, brings up a dialog instead.
  for (int crash = 0; crash < 3; ++crash) {
    SCOPED_TRACE(crash);
    ASSERT_GT(kill_web_processes(app.process.process_id()), 0);
    // The old target belonged to the killed process, so the inspector needs a new one before it
    // can evaluate again.
    app.page.reattach();
    ASSERT_TRUE(app.page.wait_until(k_page_is_ready + " && " + k_server_is_shown_running));
    // The count comes from the application's process, which outlives its page and still holds the
    // server.
    EXPECT_EQ(app.post("/ipc/running_server_count"), 1);
  }

  ASSERT_GT(kill_web_processes(app.process.process_id()), 0);
  const std::string dialog = display.wait_for_window(app.window);
  display.save_screenshot("window-page-down");
  EXPECT_TRUE(is_fake_server_alive(server));
  display.press_key(dialog, "Return");
  // The dialog has closed and the main window remains.
  EXPECT_TRUE(wait_for([&] { return display.windows().size() == 1; }));

  // With the page down no question follows: the request alone ends the process and stops the
  // server.
  display.request_close(app.window);
  EXPECT_EQ(app.process.exit_code(), 0);
  expect_server_stopped();
}

TEST_F(DesktopWindow, StopsTheServersWhenTheDisplayGoesAway) {
  WindowedApp app(sandbox, display);
  app.start(server);

  // Counts the files below folders with the icon's prefix, one for each icon. The filter leaves
  // out runtime/.keep, which the helper writes.
  const auto icon_folders = [&] {
    auto files = sandbox.files_in("runtime");
    std::erase_if(files, [](const std::string& file) { return !file.starts_with("emberkeep-tray-"); });
    return files.size();
  };
  EXPECT_EQ(icon_folders(), 1u);

  display.shut_down();
  // Losing the display ends the process with 1 rather than 0, yet the server is still stopped and
  // the icon's file removed.
  EXPECT_EQ(app.process.exit_code(), 1);
  expect_server_stopped();
  EXPECT_EQ(icon_folders(), 0u);
}

TEST_F(DesktopWindow, WithActiveSchedulesTheIconKeepsTheApplicationAndBringsTheWindowBack) {
  const SessionBus bus(sandbox);
  // Stands before the application starts, so the icon finds a watcher at its first attempt.
  const TrayHost host(bus);
  WindowedApp app(sandbox, display, "0", bus.address());
  ASSERT_TRUE(host.wait_for_item());
  EXPECT_EQ(host.title(), "Emberkeep - 활성 예약 0개");
  const auto icon_files = [&] {
    auto files = sandbox.files_in("runtime");
    std::erase_if(files, [](const std::string& file) { return !file.starts_with("emberkeep-tray-"); });
    return files;
  };
  // Asserted, not expected, because the next check reads element 0.
  ASSERT_EQ(icon_files().size(), 1u);
  EXPECT_THAT(icon_files()[0], testing::MatchesRegex("emberkeep-tray-....../emberkeep-tray\\.png"));
  EXPECT_EQ(app.post("/shell/app/facts"),
            Json::parse(R"({"system":"linux","folderDialog":true,"window":true,"tray":true})"));
  // One active schedule is what makes the close request below hide the window instead of ending
  // the application.
  EXPECT_TRUE(app.post("/ipc/create_schedule", k_active_schedule)["enabled"].get<bool>());
  app.start(server);

  display.request_close(app.window);
  EXPECT_TRUE(wait_for([&] { return display.windows().empty(); })) << "the window stays on the screen";
  // The native side's notice and the page's own may come in either order; both begin with the warning, and
  // both say where a Linux desktop keeps the icon.
  EXPECT_TRUE(
      app.page.wait_until("document.body.innerText.includes('활성 예약 1개가 있습니다. 창을 닫으면 "
                          "Emberkeep가 트레이에서 계속 실행됩니다. 패널의 알림 영역이나 상단 표시줄의 "
                          "표시기 영역')"));
  // The title was read as 0 schedules at the start, so this shows that the icon follows later
  // changes.
  EXPECT_EQ(host.title(), "Emberkeep - 활성 예약 1개");
  std::vector<std::string> shape;
  for (const HostedEntry& entry : host.menu()) {
    // Folds an entry into one string: "-" for a separator, otherwise the label, with " (off)"
    // added when it is disabled. A disabled "A" becomes "A (off)".
    shape.push_back(entry.separator ? "-" : entry.label + (entry.enabled ? "" : " (off)"));
  }
  EXPECT_THAT(shape, testing::ElementsAre("Emberkeep 열기", "-", "실행 중인 서버: 1개 (off)",
                                          testing::StartsWith("다음 예약: "), "최근 예약 결과: 없음 (off)",
                                          "예약 상태 보기", "-", "Emberkeep 완전 종료"));
  EXPECT_TRUE(is_fake_server_alive(server));

  ASSERT_TRUE(host.click("Emberkeep 열기"));
  // The same id shows that the hidden window came back and no new one was made.
  EXPECT_EQ(display.wait_for_window(), app.window);
  display.save_screenshot("window-back-from-tray");

  ASSERT_TRUE(host.click("Emberkeep 완전 종료"));
  // Leaving through the icon's menu asks about the running server too, as closing the window does
  // without a schedule.
  const std::string question = display.wait_for_window(app.window);
  display.press_key(question, "Return");
  EXPECT_EQ(app.process.exit_code(), 0);
  expect_server_stopped();
  EXPECT_THAT(icon_files(), testing::IsEmpty());
}

TEST_F(DesktopWindow, WithoutANotificationAreaTheWindowStaysAndThePageSaysWhy) {
  // Without an argument for the bus the application gets "disabled:", so it finds no notification
  // area to hide in.
  WindowedApp app(sandbox, display);
  EXPECT_TRUE(app.post("/ipc/create_schedule", k_active_schedule)["enabled"].get<bool>());

  display.request_close(app.window);
  EXPECT_TRUE(
      app.page.wait_until("document.body.innerText.includes('Emberkeep를 트레이로 숨기지 못했습니다: 알림 "
                          "영역을 사용할 수 없어')"));
  // The same single window is still visible, so it was neither hidden nor replaced.
  EXPECT_EQ(display.windows(), std::vector{app.window});
  EXPECT_TRUE(app.process.is_running());
}

TEST_F(DesktopWindow, TheWorldPickerStartsInTheGamesSavesAndDescribesTheChosenWorld) {
  // Two places hold saves: one under APPDATA and one under HOME. The relative name typed below
  // exists in the first alone, so finding it shows where the dialog starts.
  sandbox.write("appdata/.minecraft/saves/Other World/level.dat", "");
  sandbox.write("appdata/.minecraft/saves/Other World/DIM1/region/r.0.0.mca", "end");
  sandbox.write("home/.minecraft/saves/Home World/level.dat", "");
  const ScopedVariable appdata("APPDATA", sandbox.path("appdata").string());
  const ScopedVariable home("HOME", sandbox.path("home").string());
  WindowedApp app(sandbox, display);
  // Opens the picker from the page, lets `answer` act on its dialog and gives the command's answer.
  const auto pick = [&](const std::function<void(const std::string& dialog)>& answer) {
    // The request stays open while the dialog does, so its promise is kept in the page and awaited
    // after the dialog is answered. The closing 0 makes the evaluation return a plain number
    // instead of that promise.
    app.page.evaluate(
        "window.picked = fetch('/ipc/select_world_folder', {method: 'POST', body: '{}', headers: "
        "{'X-Emberkeep-Token': __EMBERKEEP_SHELL__.token}}).then(answer => answer.json()); 0");
    std::string found;
    EXPECT_TRUE(wait_for([&] {
      found =
          display.run("xdotool", {"search", "--onlyvisible", "--name", "^가져올 Minecraft 월드 폴더 선택$"});
      return !found.empty();
    }));
    answer(std::string(split_lines(found).front()));
    return app.page.await("window.picked");
  };
  const auto choose = [&](const std::string& typed) {
    // Copies `typed`, because the returned function outlives the call that the reference came
    // from.
    return [&, typed](const std::string& dialog) {
      display.save_screenshot("window-world-picker");
      // Ctrl+L opens the file dialog's path entry; the pause gives it time to appear before the
      // typing starts.
      display.run("xdotool",
                  {"windowfocus", "--sync", dialog, "key", "ctrl+l", "sleep", "0.3", "type", typed});
      // Delete takes back what the entry completes by itself.
      display.run("xdotool", {"sleep", "0.5", "key", "Delete", "key", "Return"});
    };
  };

  // A name alone is looked for in the folder that the dialog starts in.
  const Json chosen = pick(choose("Other World/"));
  ASSERT_TRUE(chosen.is_object()) << chosen.dump();
  EXPECT_EQ(chosen["sourcePath"], sandbox.path("appdata/.minecraft/saves/Other World").string());
  EXPECT_EQ(chosen["name"], "Other World");
  // The End is recognised by the region file under DIM1. Nothing was written for the Nether, so
  // that one is false.
  EXPECT_EQ(chosen["hasEnd"], true);
  EXPECT_EQ(chosen["hasNether"], false);
  // This folder exists but holds no level.dat of its own, so the answer is the message and not a
  // description.
  EXPECT_EQ(pick(choose(sandbox.path("appdata").string() + "/")).get<std::string>(),
            "Minecraft 월드 폴더가 아닙니다. level.dat 파일이 들어 있는 폴더를 선택하세요.");
  // Cancelling gives null, which is neither a world nor an error text.
  EXPECT_TRUE(pick([&](const std::string& dialog) { display.press_key(dialog, "Escape"); }).is_null());
}

TEST_F(DesktopWindow, AStartUpFailureIsShownBeforeTheProcessExitsWith101) {
  // A file in this place keeps the folder for the page's storage from being made.
  sandbox.write("webview", "a file where the folder belongs");
  // `WindowedApp` would wait for a page, and this start does not get that far.
  const WatchedProcess process(sandbox, launch_on(display, "0", PageInspector::unused_address()));

  const std::string dialog = display.wait_for_window();
  EXPECT_THAT(process.standard_error(), HasSubstr("Emberkeep 실행에 실패했습니다.: 화면 설정 폴더"));
  display.save_screenshot("window-start-up-failure");
  display.press_key(dialog, "Return");
  EXPECT_EQ(process.exit_code(), 101);
}

TEST_F(DesktopWindow, AnIconThatCannotBeMadeEndsTheStartUpWith101) {
  // Files where the folders for the icon's image would be made.
  const Path file = sandbox.write("not-a-folder", "");
  // The same file serves as XDG_RUNTIME_DIR and as TMPDIR, so neither can take the icon's folder.
  Launch launch = launch_on(display, "0", PageInspector::unused_address(), "disabled:", file);
  launch.environment["TMPDIR"] = file.string();
  const WatchedProcess process(sandbox, launch);

  // The error text is awaited before any window is looked for, since the main window has the same
  // title as the dialog and could be taken for it.
  ASSERT_TRUE(wait_for([&] {
    return process.standard_error().contains("Emberkeep 실행에 실패했습니다.: 알림 영역 아이콘 폴더");
  }));
  // The window has gone before the message shows.
  const std::string dialog = display.wait_for_window();
  display.press_key(dialog, "Return");
  EXPECT_EQ(process.exit_code(), 101);
}

}  // namespace
}  // namespace emberkeep::test
