#include "commands/dispatch/dispatcher.h"

#include <stdexcept>
#include <utility>

#include "commands/dispatch/app_handle.h"

namespace emberkeep {
namespace {

Answer run_command(const CommandRow& row, const AppHandle& app, Arguments& arguments) {
  try {
    return row.run(app, arguments);
  } catch (const std::exception& error) {
    return fail(std::string("명령을 처리하는 중 내부 오류가 발생했습니다: ") + error.what());
  }
}

}  // namespace

Dispatcher::Dispatcher(const CommandTable& table, SpawnTask spawn_task) : spawn_task_(std::move(spawn_task)) {
  for (const CommandRow& row : table) {
    if (!rows_.emplace(row.name, row).second) {
      throw std::logic_error("command " + std::string(row.name) + " is registered twice");
    }
  }
}

bool Dispatcher::dispatch_command(const AppHandle& app, CommandRequest request) const {
  const auto found = rows_.find(request.name);
  if (found == rows_.end()) return false;

  const CommandRow& row = found->second;
  if (row.runs == ExecutionClass::Main) {
    request.respond(run_command(row, app, request.arguments));
  } else {
    spawn_task_([row, app, task = std::move(request)]() mutable {
      task.respond(run_command(row, app, task.arguments));
    });
  }
  return true;
}

}  // namespace emberkeep
