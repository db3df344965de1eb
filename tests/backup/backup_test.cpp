#include "backup/backup_test.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace emberkeep::test {

std::function<bool(std::string_view call)> before_system_call;

namespace {

bool may_call(std::string_view call) {
  if (!before_system_call || before_system_call(call)) return true;
  errno = EIO;
  return false;
}

/// Stands in for a process that never ends.
class IdleProcess : public ChildProcess {
 public:
  bool has_input() const override { return false; }
  Result<> write_input(std::string_view) override { return fail("no input"); }
  Result<std::optional<int>> wait_for(std::chrono::milliseconds) override { return std::nullopt; }
  Result<> terminate() override { return {}; }
  Result<> kill() override { return {}; }
};

}  // namespace
}  // namespace emberkeep::test

extern "C" {
decltype(write) __real_write;
decltype(rename) __real_rename;
decltype(unlink) __real_unlink;
decltype(rmdir) __real_rmdir;
decltype(copy_file_range) __real_copy_file_range;

// The flush itself is the kernel's business and slow on a busy machine: the tests see only that it is asked
// for, and when.
int __wrap_syncfs(int) {
  return emberkeep::test::may_call("syncfs") ? 0 : -1;
}
int __wrap_fsync(int) {
  return emberkeep::test::may_call("fsync") ? 0 : -1;
}

ssize_t __wrap_write(int file, const void* bytes, size_t size) {
  return emberkeep::test::may_call("write") ? __real_write(file, bytes, size) : -1;
}
int __wrap_rename(const char* from, const char* to) {
  return emberkeep::test::may_call("rename") ? __real_rename(from, to) : -1;
}
int __wrap_unlink(const char* path) {
  return emberkeep::test::may_call("unlink") ? __real_unlink(path) : -1;
}
int __wrap_rmdir(const char* path) {
  return emberkeep::test::may_call("rmdir") ? __real_rmdir(path) : -1;
}
ssize_t __wrap_copy_file_range(int from, off64_t* from_offset, int to, off64_t* to_offset, size_t size,
                               unsigned flags) {
  return emberkeep::test::may_call("copy_file_range")
             ? __real_copy_file_range(from, from_offset, to, to_offset, size, flags)
             : -1;
}
}

namespace emberkeep::test {

namespace fs = std::filesystem;

TreeContent tree_content(const Path& folder) {
  TreeContent content;
  if (!fs::exists(fs::symlink_status(folder))) return content;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator();
       ++entry) {
    const std::string name = entry->path().lexically_relative(folder).string();
    if (entry->is_symlink()) {
      content[name] = "link:" + fs::read_symlink(entry->path()).string();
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
  fs::create_symlink("latest.log", server_path("logs/current.log"));
  return server;
}

Texts BackupTest::safety_copies() const {
  Texts names;
  if (!exists("backups/pre-restore")) return names;
  for (const auto& entry : fs::directory_iterator(server_path("backups/pre-restore"))) {
    names.push_back(entry.path().filename());
  }
  std::ranges::sort(names);
  return names;
}

void BackupTest::mark_running() {
  app.state().running_servers.lock()->emplace("alpha", RunningServer{std::make_shared<IdleProcess>()});
}

}  // namespace emberkeep::test
