/*
 * Loads, normalises, keeps and saves the schedule store. A load decodes the text by its shape and
 * version, then brings the result into range in memory only. The kept store is used again while
 * its path, the count of saves and the file's stamp all match; a write-back trims the history,
 * saves, replaces the kept store and signals the scheduler. The kept store has no lock of its own
 * here, so whoever calls kept_schedule_store or write_back_and_keep holds the store lock, and a
 * writer holds it from load to write-back.
 */
#include "commands/scheduler/schedule_store.h"

#include <algorithm>
#include <atomic>

#include "commands/models/json.h"
#include "commands/models/utf8.h"
#include "commands/scheduler/announcement_normalisation.h"
#include "commands/scheduler/next_run.h"
#include "commands/scheduler/scheduler_memory.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/data_root.h"

namespace emberkeep {
namespace {

constexpr uint32_t k_store_version = 2;
constexpr uint64_t k_min_history_limit = 10;
constexpr uint64_t k_max_history_limit = 5000;
constexpr uint32_t k_max_grace_minutes = 1440;

/// Every save of a store in this process counts here, so that a kept store is never taken for a file that
/// was saved past it (by start-up, or by a test's own save).
std::atomic<uint64_t> g_saves = 0;

Path previous_copy_of(Path path) {
  // The extension is replaced, not appended to: schedules.json loses .json and gains
  // .json.previous.
  return path.replace_extension("json.previous");
}

/// The value of `key`, the last one when the object repeats it.
const Json* member_of(const Json& object, std::string_view key) {
  const Json* found = nullptr;
  for (const auto& [name, member] : object.get_ref<const Json::object_t&>()) {
    if (name == key) found = &member;
  }
  return found;
}

/// The version that an object of the store names; 1 when it names none that is a plain whole number.
uint64_t version_of(const Json& value) {
  if (!value.is_object()) return 1;
  const Json* version = member_of(value, "schemaVersion");
  // The second name counts only when the first is absent. A schemaVersion that is a text gives 1,
  // even beside a valid version.
  if (version == nullptr) version = member_of(value, "version");
  if (version == nullptr || !version->is_number_integer()) return 1;
  if (version->is_number_unsigned()) return version->get<uint64_t>();
  // A negative number is tested before the conversion, which would turn -1 into a huge version and
  // have the file refused as newer.
  return version->get<int64_t>() < 0 ? 1 : version->get<uint64_t>();
}

void keep_newest_runs(ScheduleStore& store, uint64_t limit) {
  auto& history = store.history;
  // Records go from the front, so the history has to run from oldest to newest: with 12 records
  // and a limit of 10 the first two go. The size test keeps the subtraction from reaching before
  // the beginning.
  if (history.size() > limit) history.erase(history.begin(), history.end() - static_cast<ptrdiff_t>(limit));
}

void normalise_entry(ScheduleEntry& entry, const Instant& now) {
  // Only an upper bound applies here: a grace of 0 stays 0, while a player delay of 0 below
  // becomes 1.
  entry.missed_grace_minutes = std::min(entry.missed_grace_minutes, k_max_grace_minutes);
  entry.shutdown_timeout_seconds = std::clamp<uint64_t>(entry.shutdown_timeout_seconds, 5, 600);
  entry.player_policy.delay_minutes = std::clamp<uint32_t>(entry.player_policy.delay_minutes, 1, 1440);
  entry.player_policy.max_delays = std::clamp<uint32_t>(entry.player_policy.max_delays, 1, 20);
  normalize_announcement_settings(entry.announcements);

  // A next run that is already set stays, even when it lies in the past; only enabled entries
  // without one are armed.
  if (!entry.enabled || entry.next_run_at_utc) return;
  if (entry.repeat.kind == RepeatKind::Once) {
    // The comparison is strict, so a single run due exactly at `now` counts as past and the entry
    // is switched off.
    if (entry.scheduled_at_utc > now) {
      entry.next_run_at_utc = entry.scheduled_at_utc;
    } else {
      entry.enabled = false;
    }
    return;
  }
  // A failed calculation and one that finds no further run both end in a disabled entry with a
  // text in last_error. The load itself goes on, so one bad schedule does not hide the others.
  Result<std::optional<Instant>> next = compute_next_run(entry, now);
  if (next && *next) {
    entry.next_run_at_utc = **next;
    return;
  }
  entry.enabled = false;
  entry.last_error = next ? "다음 실행 시각이 없어 예약을 비활성화했습니다." : next.error();
}

void normalise(ScheduleStore& store, const Instant& now) {
  auto& settings = store.settings;
  settings.history_limit = std::clamp(settings.history_limit, k_min_history_limit, k_max_history_limit);
  // Zero stands for "not set" in this default and becomes 15; a larger value such as 2000 comes
  // down to 1440.
  if (settings.default_missed_grace_minutes == 0) settings.default_missed_grace_minutes = 15;
  settings.default_missed_grace_minutes =
      std::min(settings.default_missed_grace_minutes, k_max_grace_minutes);
  store.schema_version = k_store_version;
  for (ScheduleEntry& entry : store.schedules) normalise_entry(entry, now);
  // The trim follows the clamp of the limit: a stored limit of 0 has become 10 by now, where the
  // raw value would have emptied the history.
  keep_newest_runs(store, settings.history_limit);
}

Result<ScheduleStore> read_store_text(std::string_view text) {
  if (!is_valid_utf8(text)) return fail("예약 파일을 읽지 못했습니다: stream did not contain valid UTF-8");
  Result<Json> value = parse_json_for_reading(text);
  if (!value) return fail("예약 파일 형식이 올바르지 않습니다: " + value.error());

  if (value->is_array() || value->is_binary()) {
    Result<std::vector<ScheduleEntry>> schedules = read_json<std::vector<ScheduleEntry>>(*std::move(value));
    if (!schedules) return fail("이전 예약 목록을 변환하지 못했습니다: " + schedules.error());
    // The list form carries neither settings nor history; both start from their defaults, and
    // normalise then marks the store with the current version.
    return ScheduleStore{.schedules = *std::move(schedules)};
  }
  // The version is tested before the record is read, so a file of version 3 is refused for its
  // version and not for some field that this reader does not understand.
  if (const uint64_t version = version_of(*value); version > k_store_version) {
    return fail("이 예약 파일은 더 최신 버전(" + std::to_string(version) + ")에서 만들어졌습니다.");
  }
  Result<ScheduleStore> store = read_json<ScheduleStore>(*std::move(value));
  if (!store) return fail("예약 파일을 변환하지 못했습니다: " + store.error());
  return store;
}

/// The stamp of the file that `load_schedule_store` reads: the store file, or when it is absent the copy
/// beside it.
StoreFileStamp stamp_of(const Path& path) {
  // The order of candidates must stay that of load_schedule_store, or the stamp would describe
  // another file than the one loaded.
  for (const Path& candidate : {path, previous_copy_of(path)}) {
    if (auto modified = modified_time(candidate)) {
      return {.size = file_size_bytes(candidate), .modified = modified};
    }
  }
  // With neither file there, the default stamp has no modification time, so a file that appears
  // later gives a different stamp.
  return {};
}

}  // namespace

Result<Path> schedule_store_path() {
  EK_TRY_ASSIGN(const Path root, data_root());
  return root / "schedules.json";
}

Result<ScheduleStore> load_schedule_store(const Path& path, const Instant& now) {
  std::optional<std::string> text;
  // Only absence leads on to the previous copy. A file that cannot be read or parsed fails the
  // load, so older contents do not quietly take the place of a damaged store.
  for (const Path& candidate : {path, previous_copy_of(path)}) {
    Result<std::optional<std::string>> read = read_file_if_present(candidate);
    if (!read) return fail("예약 파일을 읽지 못했습니다: " + read.error());
    if ((text = *std::move(read))) break;
  }
  ScheduleStore store;
  if (text) {
    EK_TRY_ASSIGN(store, read_store_text(*text));
  }
  normalise(store, now);
  return store;
}

Result<> save_schedule_store(const Path& path, const ScheduleStore& store) {
  if (path.has_parent_path()) {
    if (Result<> created = create_folders(path.parent_path()); !created) {
      return fail("예약 폴더를 만들지 못했습니다: " + created.error());
    }
  }
  const std::string text = to_pretty_json(store);
  // Counted before the write and whatever its outcome, so a failed save also stops an earlier kept
  // store from matching.
  ++g_saves;
  auto written = write_file_atomic_by_steps(path, text);
  if (written) return {};
  switch (written.error().step) {
    case AtomicWriteFailure::Step::Create:
      return fail("임시 예약 파일을 만들지 못했습니다: " + written.error().cause);
    case AtomicWriteFailure::Step::Write:
      return fail("임시 예약 파일을 저장하지 못했습니다: " + written.error().cause);
    case AtomicWriteFailure::Step::Replace:
      break;
  }
  return fail("예약 파일을 교체하지 못했습니다: " + written.error().cause);
}

Result<StoreSnapshot> kept_schedule_store(AppState& state, const Path& path, const Instant& now) {
  std::optional<KeptStore>& kept = scheduler_memory(state).kept_store;
  // The stamp is taken before the file is read: a change during the read shows at the next use.
  const uint64_t saves = g_saves;
  StoreFileStamp stamp = stamp_of(path);
  // The count of saves catches a save that leaves both size and modification time as they were,
  // which the stamp alone would miss.
  if (kept && kept->path == path && kept->saves == saves && kept->stamp == stamp) return kept->store;
  EK_TRY_ASSIGN(ScheduleStore loaded, load_schedule_store(path, now));
  // Snapshots given out earlier live on unchanged, since their holders share ownership of the
  // older store.
  kept = KeptStore{.path = path,
                   .stamp = std::move(stamp),
                   .saves = saves,
                   .store = std::make_shared<const ScheduleStore>(std::move(loaded))};
  return kept->store;
}

Result<StoreSnapshot> read_schedule_snapshot(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(const auto lock, state.schedule_store_lock.lock_unless_poisoned());
  EK_TRY_ASSIGN(const Path path, schedule_store_path());
  return kept_schedule_store(state, path, now);
}

Result<ScheduleStore> read_schedule_store(AppState& state, const Instant& now) {
  EK_TRY_ASSIGN(const StoreSnapshot snapshot, read_schedule_snapshot(state, now));
  return *snapshot;
}

Result<> write_back_schedule_store(const Path& path, ScheduleStore& store) {
  store.schema_version = k_store_version;
  // The clamp serves the trim alone: a limit of 3 is saved as 3, yet ten records remain.
  keep_newest_runs(store, std::clamp(store.settings.history_limit, k_min_history_limit, k_max_history_limit));
  return save_schedule_store(path, store);
}

Result<> write_back_and_keep(AppState& state, const Path& path, ScheduleStore store) {
  std::optional<KeptStore>& kept = scheduler_memory(state).kept_store;
  const Result<> saved = write_back_schedule_store(path, store);
  if (saved) {
    // Stamp and count are taken after the save, so they describe the new file and the next use
    // finds a match without reading it.
    kept = KeptStore{.path = path,
                     .stamp = stamp_of(path),
                     .saves = g_saves,
                     .store = std::make_shared<const ScheduleStore>(std::move(store))};
  } else {
    kept.reset();
  }
  // The signal is given after a failed save as well.
  signal_scheduler(state);
  return saved;
}

}  // namespace emberkeep
