/*
 * Maps the page's operation names to Updater calls and their results to JSON text. Arguments are
 * taken before the updater is called, and a failure at any step is returned as the answer.
 */
#include "shell/updater/updater_facility.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "commands/models/json.h"
#include "commands/models/json_writer.h"

namespace emberkeep {
namespace {

constexpr std::chrono::milliseconds k_check_limit{12'000};
constexpr std::chrono::milliseconds k_download_limit{120'000};
constexpr std::chrono::milliseconds k_longest_limit{600'000};

Result<std::chrono::milliseconds> limit_of(Arguments& arguments, std::string_view name,
                                           std::chrono::milliseconds fallback) {
  EK_TRY_ASSIGN(const auto given, arguments.take<std::optional<std::uint64_t>>(name, "timeoutMs"));
  if (!given) return fallback;
  // A requested limit is held between 1 ms and ten minutes: 0 becomes 1 ms and 900,000 becomes
  // 600,000.
  return std::clamp(std::chrono::milliseconds(*given), std::chrono::milliseconds(1), k_longest_limit);
}

}  // namespace

Answer serve_updater(Updater& updater, std::string_view operation, Arguments& arguments,
                     const EmitEvent& emit) {
  const std::string name = "updater/" + std::string(operation);
  if (operation == "check") {
    EK_TRY_ASSIGN(const auto limit, limit_of(arguments, name, k_check_limit));
    EK_TRY_ASSIGN(const std::optional<Json> release, updater.check(limit));
    return release ? to_compact_json(*release) : std::string("null");
  }
  // The name is checked before the id is taken, so an unknown operation is reported as such and
  // not as a missing argument. It also lets the last branch below stand for close.
  if (operation != "download" && operation != "install" && operation != "close")
    return fail("Command " + name + " not found");

  EK_TRY_ASSIGN(const std::uint64_t id, arguments.take<std::uint64_t>(name, "id"));
  if (operation == "download") {
    EK_TRY_ASSIGN(const auto limit, limit_of(arguments, name, k_download_limit));
    EK_TRY(updater.download(id, limit, [&](const Json& event) {
      // The id joins each event so that the page can tell downloads apart, such as id 7 with event
      // "progress" and chunkLength 4096.
      Json payload = {{"id", id}};
      payload.update(event);
      emit(k_update_progress_event, to_compact_json(payload));
    }));
  } else if (operation == "install") {
    EK_TRY(updater.install(id));
  } else {
    EK_TRY(updater.close(id));
  }
  return "true";
}

}  // namespace emberkeep
