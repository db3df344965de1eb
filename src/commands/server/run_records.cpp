#include "commands/server/run_records.h"

#include <mutex>
#include <thread>
#include <tuple>

#include "commands/models/json_reader.h"
#include "commands/server/server_threads.h"
#include "commands/storage/atomic_write.h"
#include "commands/storage/data_root.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "platform/earlier_process.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr char k_record_extension[] = ".json";

Result<Path> runs_folder() {
  EK_TRY_ASSIGN(const Path root, data_root());
  return root / "runs";
}

Result<Path> record_path(const std::string& server_id) {
  EK_TRY_ASSIGN(const Path folder, runs_folder());
  EK_TRY_ASSIGN(const std::string name, safe_file_name(server_id + k_record_extension, "서버 ID"));
  return folder / path_from_utf8(name);
}

/// Passes everything on to the run's process; the first time an end is seen, deletes the run's record.
class RecordedRun final : public ChildProcess {
 public:
  RecordedRun(std::shared_ptr<ChildProcess> process, Path record)
      : process_(std::move(process)), record_(std::move(record)) {}

  [[nodiscard]] bool has_input() const override { return process_->has_input(); }
  [[nodiscard]] Result<> write_input(std::string_view bytes) override { return process_->write_input(bytes); }
  void close_input() override { process_->close_input(); }
  [[nodiscard]] bool only_its_script_is_left() override { return process_->only_its_script_is_left(); }
  [[nodiscard]] Result<> terminate() override { return process_->terminate(); }
  [[nodiscard]] Result<> kill() override { return process_->kill(); }
  [[nodiscard]] std::optional<ProcessIdentity> identity() const override { return process_->identity(); }

  [[nodiscard]] Result<std::optional<int>> wait_for(std::chrono::milliseconds limit) override {
    auto exit_code = process_->wait_for(limit);
    if (exit_code && *exit_code) std::call_once(removed_, [this] { std::ignore = remove_file(record_); });
    return exit_code;
  }

 private:
  const std::shared_ptr<ChildProcess> process_;
  const Path record_;
  std::once_flag removed_;
};

/// The process of a record, if it still lives; a record that names none is deleted.
std::shared_ptr<ChildProcess> live_process_of(const Path& record) {
  const auto text = read_file(record);
  if (!text) return nullptr;
  const auto run = read_json_text<RunRecord>(*text);
  auto process = run ? find_process_group({.process_id = run->process_id,
                                           .process_group_id = run->process_group_id,
                                           .start_time = run->start_time})
                     : nullptr;
  if (!process) std::ignore = remove_file(record);
  return process;
}

void take_over(const AppHandle& app, const ServerInstance& server, std::shared_ptr<ChildProcess> process) {
  const auto table = app.state().running_servers.lock();
  if (table->contains(server.id)) return;
  table->emplace(server.id, RunningServer{.process = process, .is_from_earlier_run = true});
  std::thread(watch_server_process, app, server.id, path_from_utf8(server.path), std::weak_ptr(process))
      .detach();
}

}  // namespace

std::shared_ptr<ChildProcess> record_run(const std::string& server_id,
                                         std::shared_ptr<ChildProcess> process) {
  const auto identity = process->identity();
  const auto record = record_path(server_id);
  if (!identity || !record || !create_folders(record->parent_path())) return process;
  const RunRecord run{.process_id = identity->process_id,
                      .process_group_id = identity->process_group_id,
                      .start_time = identity->start_time};
  if (!write_json_atomic(*record, run)) return process;
  return std::make_shared<RecordedRun>(std::move(process), *record);
}

void take_over_earlier_runs(const AppHandle& app) {
  const auto folder = runs_folder();
  if (!folder) return;
  const auto records = list_folder(*folder);
  if (!records) return;
  for (const Path& record : *records) {
    if (record.extension() != k_record_extension || !is_file(record)) continue;
    auto process = live_process_of(record);
    if (!process) continue;
    const auto server = find_server(record.stem().string());
    if (!server) continue;
    try {
      take_over(app, *server, std::make_shared<RecordedRun>(std::move(process), record));
    } catch (const std::system_error&) {
      // Without a watcher thread the server still counts as running; its end is seen by the next stop.
    }
  }
}

}  // namespace emberkeep
