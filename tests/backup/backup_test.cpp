/*
 * Gives the backup tests a server to work on, a way to halt a command partway, and snapshots to
 * compare afterwards. `SystemCallStop` works through `before_system_call`, the one hook shared by
 * the whole process, so only one hook can be in force at a time. Folder trees become sorted maps
 * from relative path to content, which makes a whole server comparable with one equality check. To
 * put the backups on another disk, a test calls `use_backups_place()` first and then
 * `place_backups()` each time it has rebuilt the server folder.
 */
#include "backup/backup_test.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace emberkeep::test {

std::function<bool(std::string_view call)> before_system_call;

namespace {

/// Stands in for a process that never ends.
class IdleProcess : public ChildProcess {
 public:
  bool has_input() const override { return false; }
  Result<> write_input(std::string_view) override { return fail("no input"); }
  // Answers at once without waiting out the time. An empty optional means no exit code yet, even
  // after `terminate()` or `kill()` has reported success.
  Result<std::optional<int>> wait_for(std::chrono::milliseconds) override { return std::nullopt; }
  Result<> terminate() override { return {}; }
  Result<> kill() override { return {}; }
};

}  // namespace

namespace fs = std::filesystem;

// `hook_` is the last member declared, so the promises and the thread id are ready before the
// lambda can run.
SystemCallStop::SystemCallStop(std::string call)
    : hook_([this, call = std::move(call)](std::string_view made) {
        // Calls of the thread that built the stop pass freely, so a test can run other commands
        // meanwhile. `first_` is cleared before the wait, so later calls pass too.
        if (made == call && std::this_thread::get_id() != stopping_thread_ && first_) {
          first_ = false;
          reached_.set_value();
          release_.wait_for(std::chrono::seconds(10));
        }
        return true;
      }) {}

bool SystemCallStop::reached() {
  // A promise hands out its future only once, so call this once for each stop.
  return reached_.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

void SystemCallStop::release() {
  // Setting a promise twice throws, and the destructor releases again after a test has done so.
  if (!is_released_) released_.set_value();
  is_released_ = true;
}

TreeContent tree_content(const Path& folder) {
  TreeContent content;
  if (!fs::exists(fs::symlink_status(folder))) return content;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator();
       ++entry) {
    const std::string name = entry->path().lexically_relative(folder).generic_string();
    // Links are tested first because `is_directory()` follows them: a link to a folder would be
    // recorded as "folder" and its target lost.
    if (entry->is_symlink()) {
      content[name] = "link:" + fs::read_symlink(entry->path()).generic_string();
    } else if (entry->is_directory()) {
      content[name] = "folder";
    } else {
      content[name] = "file:" + must(read_file(entry->path()));
    }
  }
  return content;
}

TreeContent item_content(const TreeContent& tree, const std::string& item) {
  TreeContent part;
  for (const auto& [name, value] : tree) {
    // The slash keeps siblings out: "world" takes "world/level.dat" but not
    // "world_nether/level.dat".
    if (name == item || name.starts_with(item + "/")) part.emplace(name, value);
  }
  return part;
}

ServerInstance BackupTest::add_full_server(std::string_view properties) {
  const ServerInstance server = sandbox.add_server();
  write("server.jar", "jar 1");
  if (!properties.empty()) write("server.properties", properties);
  write("eula.txt", "eula=true\n");
  write("runtime.json", "{}");
  write("core.json", "{\"core\":\"paper\"}");
  write("mods/a.jar", "mod a");
  write("mods/more/b.jar", "mod b");
  write("plugins/p.jar", "plugin p");
  write("world/level.dat", "overworld");
  write("world/region/r.0.0.mca", std::string(300, 'r'));
  write("world/DIM-1/region/r.0.0.mca", "nether inside");
  write("world_nether/level.dat", "nether");
  write("world_the_end/level.dat", "end");
  write("logs/latest.log", "log");
#ifndef _WIN32  // Windows makes links for administrators only
  fs::create_symlink("latest.log", server_path("logs/current.log"));
#endif
  return server;
}

Texts BackupTest::safety_copies() const {
  Texts names;
  if (!exists("backups/pre-restore")) return names;
  for (const auto& entry : fs::directory_iterator(server_path("backups/pre-restore"))) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

std::string backups_place_name(const testing::TestParamInfo<BackupsPlace>& info) {
  return info.param == BackupsPlace::InTheServerFolder ? "InTheServerFolder" : "LinkedToAnotherDisk";
}

bool BackupTest::use_backups_place(BackupsPlace place) {
  backups_place = place;
  if (place == BackupsPlace::InTheServerFolder) return true;
#ifdef _WIN32
  return false;
#else
  const Result<bool> same = on_same_file_system("/dev/shm", sandbox.root());
  // The place is already set by now, so after false a test must skip and not call
  // `place_backups()`, which needs `other_disk`.
  if (!same || *same) return false;
  std::string folder = "/dev/shm/emberkeep-test-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) return false;
  other_disk = folder;
  return true;
#endif
}

void BackupTest::place_backups() {
  const Path backups = server_path("backups");
  fs::create_directories(backups);
  if (backups_place == BackupsPlace::InTheServerFolder) return;
  const Path moved = other_disk / "backups";
  // Removing the server folder removes only the link, so the copy of an earlier round is still
  // here and would mix with the new one.
  fs::remove_all(moved);
  fs::copy(backups, moved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  fs::remove_all(backups);
  fs::create_directory_symlink(moved, backups);
}

Texts BackupTest::hidden_entries() const {
  Texts hidden;
  for (const auto& entry : fs::directory_iterator(server_path())) {
    if (entry.path().filename().string().starts_with(".")) hidden.push_back(entry.path().filename().string());
  }
  const TreeContent backups =
      exists("backups") ? tree_content(fs::canonical(server_path("backups"))) : TreeContent();
  for (const auto& [name, value] : backups) {
    // The second test finds hidden names at any depth and also what lies in them, such as
    // "worlds/.emberkeep-partial-x/level.dat".
    if (name.starts_with(".") || name.contains("/.")) hidden.push_back("backups/" + name);
  }
  std::ranges::sort(hidden);
  return hidden;
}

void BackupTest::TearDown() {
  app.state().running_servers.lock()->clear();
  std::error_code ignored;
  // The error code overload keeps a failed removal from throwing out of the teardown.
  if (!other_disk.empty()) fs::remove_all(other_disk, ignored);
}

void BackupTest::mark_running() {
  app.state().running_servers.lock()->emplace("alpha", RunningServer{std::make_shared<IdleProcess>()});
}

}  // namespace emberkeep::test
