#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "commands/backup/backup_sets.h"
#include "commands/backup/restore_backup.h"
#include "commands/storage/registry.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {

using Texts = std::vector<std::string>;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

/// Runs before each wrapped system call (write, copy_file_range, rename, unlink, rmdir, fsync,
/// syncfs) of this process; false
/// makes the call fail with EIO.
extern std::function<bool(std::string_view call)> before_system_call;

/// Sets `before_system_call` for the scope.
class SystemCallHook {
 public:
  explicit SystemCallHook(std::function<bool(std::string_view)> hook) {
    before_system_call = std::move(hook);
  }
  SystemCallHook(const SystemCallHook&) = delete;
  ~SystemCallHook() { before_system_call = nullptr; }
};

/// Where a test keeps the server's `backups` folder.
enum class BackupsPlace {
  /// In the server folder, as the application makes it.
  InTheServerFolder,
  /// In a folder under /dev/shm, another file system than the server folder's, linked from the server folder.
  LinkedToAnotherDisk,
};

/// The parameter's name in a test's name.
[[nodiscard]] std::string backups_place_name(const testing::TestParamInfo<BackupsPlace>& info);

inline constexpr std::string_view k_no_other_disk =
    "no other disk: /dev/shm is missing or on the test folder's own file system";

/// Stops the first `call` that another thread makes until it is released, for at most 10 seconds, so that a
/// test can see what answers while a command is half done.
class SystemCallStop {
 public:
  explicit SystemCallStop(std::string call);
  SystemCallStop(const SystemCallStop&) = delete;
  ~SystemCallStop() { release(); }

  /// Whether the call was made within 10 seconds.
  [[nodiscard]] bool reached();
  void release();

 private:
  std::promise<void> released_;
  std::shared_future<void> release_ = released_.get_future().share();
  std::promise<void> reached_;
  bool first_ = true;
  bool is_released_ = false;
  const std::thread::id stopping_thread_ = std::this_thread::get_id();
  const SystemCallHook hook_;
};

/// Everything below a folder, relative path to "folder", "file:<bytes>" or "link:<target>"; links are not
/// followed.
using TreeContent = std::map<std::string, std::string>;
[[nodiscard]] TreeContent tree_content(const Path& folder);

/// The part of `tree` at or below the top-level name `item`.
[[nodiscard]] TreeContent item_content(const TreeContent& tree, const std::string& item);

class BackupTest : public testing::Test {
 public:
  /// Registers "alpha" with a folder that holds a bit of everything that backups copy, beside a log folder
  /// whose link no backup touches.
  ServerInstance add_full_server(std::string_view properties = "level-name=world\n");

  [[nodiscard]] Path server_path(const Path& relative = {}) const {
    return relative.empty() ? sandbox.path("servers/alpha") : sandbox.path(Path("servers/alpha") / relative);
  }
  void write(const Path& relative, std::string_view content) const {
    sandbox.write(server_path(relative), content);
  }
  [[nodiscard]] std::string read(const Path& relative) const { return sandbox.read(server_path(relative)); }
  [[nodiscard]] bool exists(const Path& relative) const { return path_or_link_exists(server_path(relative)); }
  [[nodiscard]] Texts files(const Path& relative) const { return sandbox.files_in(server_path(relative)); }

  BackupInfo backup(const std::string& kind) {
    return must(create_backup(app.state(), "alpha", kind, false));
  }
  [[nodiscard]] std::string restore(const std::string& id) {
    return error_of(restore_backup(app.state(), "alpha", id));
  }

  /// The entries of backups/pre-restore.
  [[nodiscard]] Texts safety_copies() const;

  /// Keeps the server's backups at `place` from the next `place_backups` on; false when this machine has no
  /// such place (the other disk is /dev/shm on Linux, where it is a file system apart from the sandbox's).
  [[nodiscard]] bool use_backups_place(BackupsPlace place);
  /// Puts the server's `backups` folder, made when missing, with what it holds at the place in use.
  void place_backups();
  /// The hidden entries directly in the server folder and those anywhere below its backups, wherever they
  /// lie: what a stopped change may leave behind.
  [[nodiscard]] Texts hidden_entries() const;

  void mark_running();
  void TearDown() override;

  Sandbox sandbox;
  RecordingApp app;
  BackupsPlace backups_place = BackupsPlace::InTheServerFolder;
  /// The folder under /dev/shm for the other disk, while there is one.
  Path other_disk;
};

}  // namespace emberkeep::test
