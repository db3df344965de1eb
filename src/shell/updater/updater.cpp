/*
 * Takes a release from manifest to replaced executable through handles kept in a map by id. check
 * registers a handle, download fetches and verifies its file beside the executable, and install
 * accepts only a handle whose stage is Verified; close and discard_downloads end handles early.
 * The mutex guards the map, the id counter and the stages, but is not held during network or
 * verification work, so a running download learns of its end through the cancelled flag.
 */
#include "shell/updater/updater.h"

#include <atomic>
#include <filesystem>
#include <utility>

#include "commands/http/client.h"
#include "commands/models/json.h"
#include "platform/output_file.h"
#include "platform/utf8_path.h"
#include "shell/updater/minisign.h"

namespace emberkeep {
namespace {

constexpr char k_download_prefix[] = ".emberkeep-update-";
// The executable that an installation moved aside; begins like a download, so the next start deletes it.
constexpr char k_replaced_infix[] = "replaced-";

enum class Stage { Found, Downloading, Verified };

std::unexpected<std::string> network_failure(const HttpFailure& failure) {
  if (failure.stage == HttpFailure::Stage::Receiver) return fail(failure.text);
  return fail("update network request failed: " + failure.text);
}

HttpLimits limits_within(std::chrono::milliseconds limit) {
  const HttpLimits defaults;
  return {.connect = std::min(defaults.connect, limit), .request = limit};
}

}  // namespace

// Held by shared_ptr, so a download in progress keeps its release after close has erased it from
// the map. cancelled is atomic because the chunk callback reads it without the mutex; stage is
// read and written under the mutex.
struct Updater::Release {
  ReleaseOffer offer;
  Stage stage = Stage::Found;
  std::atomic<bool> cancelled = false;
};

// Matches by name prefix alone and would also take a download of this run, so it belongs before
// the first one. Deletion is best effort: a file that cannot be removed is passed over.
void Updater::remove_leftover_downloads() const {
  if (setup_.executable.empty()) return;
  const auto entries = list_folder(setup_.executable.parent_path());
  if (!entries) return;
  for (const Path& entry : *entries)
    if (entry.filename().string().starts_with(k_download_prefix) && !is_folder(entry))
      (void)remove_file(entry);
}

void Updater::discard_downloads() {
  const std::lock_guard lock(mutex_);
  for (const auto& [id, release] : releases_) {
    // The flag stops a running download at its next chunk; download then deletes the file itself,
    // should the removal here come too early.
    release->cancelled = true;
    if (release->stage != Stage::Found) (void)remove_file(download_path(release->offer.version));
  }
  releases_.clear();
}

Path Updater::download_path(const std::string& version) const {
  // The version must already be in plain form, as read_release_manifest ensures: letters, digits,
  // dots, hyphens and plus signs, hence no path separator. "1.2.3" gives
  // ".emberkeep-update-1.2.3".
  return setup_.executable.parent_path() / path_from_utf8(k_download_prefix + version);
}

Result<std::optional<Json>> Updater::check(std::chrono::milliseconds limit) {
  EK_TRY_ASSIGN(auto client, build_http_client(limits_within(limit)));
  auto text = client.get(setup_.endpoint);
  if (!text) return network_failure(text.error());
  EK_TRY_ASSIGN(std::optional<ReleaseOffer> offer,
                read_release_manifest(*text, setup_.target, setup_.running_version));
  if (!offer) return std::nullopt;

  auto release = std::make_shared<Release>();
  release->offer = *std::move(offer);
  const std::lock_guard lock(mutex_);
  const std::uint64_t id = next_id_++;
  releases_[id] = release;
  const ReleaseOffer& found = release->offer;
  return Json{{"id", id},
              {"version", found.version},
              {"currentVersion", setup_.running_version},
              {"date", found.date.empty() ? Json() : Json(found.date)},
              {"body", found.notes},
              {"rawJson", found.raw_json}};
}

Result<std::shared_ptr<Updater::Release>> Updater::find(std::uint64_t id) {
  const std::lock_guard lock(mutex_);
  const auto found = releases_.find(id);
  if (found == releases_.end()) return fail("업데이트 정보를 다시 확인해 주세요.");
  return found->second;
}

Result<> Updater::download(std::uint64_t id, std::chrono::milliseconds limit, const DownloadReport& report) {
  EK_TRY_ASSIGN(const auto release, find(id));
  {
    const std::lock_guard lock(mutex_);
    if (release->stage == Stage::Downloading) return fail("이 업데이트를 이미 다운로드하고 있습니다.");
    // Handles of the same version share the file, which is about to be replaced.
    for (auto& [other_id, other] : releases_) {
      if (other == release || other->offer.version != release->offer.version) continue;
      if (other->stage == Stage::Downloading) return fail("이 업데이트를 이미 다운로드하고 있습니다.");
      // A Verified handle loses that stage, since the bytes that were verified for it will be
      // gone; it must be downloaded again before install accepts it.
      other->stage = Stage::Found;
    }
    release->stage = Stage::Downloading;
  }
  const Path file = download_path(release->offer.version);
  Result<> fetched = fetch(*release, limit, report);
  const std::lock_guard lock(mutex_);
  // A cancellation can arrive after the last chunk, so it is checked again under the lock, before
  // Verified is set. The stage falls back to Found, which lets a failed handle be tried again.
  if (!fetched || release->cancelled) {
    (void)remove_file(file);
    release->stage = Stage::Found;
    return fetched ? fail("the update download was cancelled") : fetched;
  }
  release->stage = Stage::Verified;
  return {};
}

Result<> Updater::fetch(Release& release, std::chrono::milliseconds limit, const DownloadReport& report) {
  if (!release.offer.url.starts_with("https://")) return fail("the update is not offered over https");
  if (setup_.executable.empty()) return fail("실행 중인 Emberkeep 파일을 찾지 못했습니다.");
  EK_TRY_ASSIGN(const MinisignKey key, parse_minisign_key(setup_.public_key));
  const Path file = download_path(release.offer.version);
  EK_TRY(remove_file(file));
  EK_TRY_ASSIGN(OutputFile output, OutputFile::create_new(file));
  EK_TRY_ASSIGN(auto client, build_http_client(limits_within(limit)));

  std::uint64_t received = 0;
  const auto over_limit = [&] {
    return fail("the update is larger than " + std::to_string(setup_.size_limit >> 20) + " MiB");
  };
  const HttpReceiver receiver{
      .on_head = [&](std::uint64_t announced) -> Result<> {
        if (announced > setup_.size_limit) return over_limit();
        report({{"event", "started"}, {"contentLength", announced > 0 ? Json(announced) : Json()}});
        return {};
      },
      .on_chunk = [&](std::string_view chunk) -> Result<> {
        if (release.cancelled) return fail("the update download was cancelled");
        received += chunk.size();
        // The count is checked before writing, so the file does not grow past the limit even when
        // the announced length was absent or too small.
        if (received > setup_.size_limit) return over_limit();
        EK_TRY(output.write(chunk));
        report({{"event", "progress"}, {"chunkLength", chunk.size()}});
        return {};
      }};
  if (auto downloaded = client.download(release.offer.url, receiver); !downloaded)
    return network_failure(downloaded.error());
  // This marks the end of the transfer, not success: verification follows and may still fail.
  report({{"event", "finished"}});
  EK_TRY(sync_to_disk(file));
  return verify_minisign(key, release.offer.signature, file);
}

Result<> Updater::install(std::uint64_t id) {
  EK_TRY_ASSIGN(const auto release, find(id));
  {
    const std::lock_guard lock(mutex_);
    if (release->stage != Stage::Verified) return fail("설치할 업데이트가 준비되지 않았습니다.");
  }
  const Path file = download_path(release->offer.version);
  std::error_code error;
  // Mode and contents are settled before the rename, so that the executable's name does not come
  // to point at a file that cannot run or is not yet on disk.
  std::filesystem::permissions(file, std::filesystem::perms(0755), std::filesystem::perm_options::replace,
                               error);
  if (error) return fail("업데이트 파일을 실행할 수 있게 하지 못했습니다: " + error.message());
  EK_TRY(sync_to_disk(file));
  const auto replace_failed = [](const std::string& cause) {
    return fail("업데이트 파일로 실행 파일을 바꾸지 못했습니다: " + cause);
  };
  if (setup_.move_running_aside) {
    const Path aside =
        setup_.executable.parent_path() / path_from_utf8(k_download_prefix + std::string(k_replaced_infix) +
                                                         setup_.executable.filename().string());
    (void)remove_file(aside);
    if (auto moved = rename_path(setup_.executable, aside); !moved) return replace_failed(moved.error());
    // If the new file cannot take the name, the old executable is moved back where possible, since
    // otherwise nothing would be left under that name.
    if (auto renamed = rename_path(file, setup_.executable); !renamed) {
      (void)rename_path(aside, setup_.executable);
      return replace_failed(renamed.error());
    }
  } else if (auto renamed = rename_path(file, setup_.executable); !renamed) {
    return replace_failed(renamed.error());
  }
  (void)sync_to_disk(setup_.executable.parent_path());
  const std::lock_guard lock(mutex_);
  // Only a successful install drops the handle; after a failed one it stays Verified and can be
  // tried again.
  releases_.erase(id);
  return {};
}

Result<> Updater::close(std::uint64_t id) {
  std::shared_ptr<Release> release;
  {
    const std::lock_guard lock(mutex_);
    const auto found = releases_.find(id);
    // An unknown id counts as already closed, so closing twice succeeds.
    if (found == releases_.end()) return {};
    release = found->second;
    releases_.erase(found);
    release->cancelled = true;
    // A download under way deletes its own file when it sees the cancellation.
    if (release->stage != Stage::Verified) return {};
  }
  return remove_file(download_path(release->offer.version));
}

}  // namespace emberkeep
