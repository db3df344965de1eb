#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "commands/models/json_fwd.h"
#include "platform/files.h"
#include "platform/result.h"
#include "shell/updater/release_manifest.h"

namespace emberkeep {

struct UpdaterSetup {
  /// The address of the release manifest.
  std::string endpoint;
  /// The Base64 text of the minisign public-key file that releases must be signed with.
  std::string public_key;
  std::string running_version;
  /// The file that an installation replaces; downloads are kept beside it.
  Path executable;
#ifdef _WIN32
  std::string target = "windows-x86_64";
  /// Windows refuses to replace a running executable but lets it be renamed, so the running one is moved
  /// aside first (and deleted by the next start).
  bool move_running_aside = true;
#else
  std::string target = "linux-x86_64";
  bool move_running_aside = false;
#endif
  std::uint64_t size_limit = std::uint64_t{256} << 20;
};

/// Takes "started" (with the announced length, or null), "progress" (with a chunk's length) and "finished".
using DownloadReport = std::function<void(const Json& event)>;

/// Finds, downloads, verifies and installs signed releases of the executable. A found release is a handle
/// that lives until it is closed or installed. Every operation may be called from any thread.
class Updater {
 public:
  explicit Updater(UpdaterSetup setup) : setup_(std::move(setup)) {}

  /// Deletes the downloads that an earlier run left behind.
  void remove_leftover_downloads() const;

  /// Deletes the files of this run's handles and cancels their downloads: the application is ending.
  void discard_downloads();

  /// The newest release when it is greater than the running version: a handle with id, version,
  /// currentVersion, date, body and rawJson. Nothing when there is none.
  [[nodiscard]] Result<std::optional<Json>> check(std::chrono::milliseconds limit);

  /// Streams the release to its file beside the executable and verifies it; any failure deletes the file.
  [[nodiscard]] Result<> download(std::uint64_t id, std::chrono::milliseconds limit,
                                  const DownloadReport& report);

  /// Replaces the executable by a downloaded and verified release in one step.
  [[nodiscard]] Result<> install(std::uint64_t id);

  /// Forgets the handle and deletes its file; a download under way ends as cancelled.
  [[nodiscard]] Result<> close(std::uint64_t id);

  /// Where the release of `version` is downloaded to.
  [[nodiscard]] Path download_path(const std::string& version) const;

 private:
  struct Release;

  [[nodiscard]] Result<std::shared_ptr<Release>> find(std::uint64_t id);
  [[nodiscard]] Result<> fetch(Release& release, std::chrono::milliseconds limit,
                               const DownloadReport& report);

  const UpdaterSetup setup_;
  std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<Release>> releases_;
  std::uint64_t next_id_ = 1;
};

}  // namespace emberkeep
