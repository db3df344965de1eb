#include "commands/storage/server_allocation.h"

#include <algorithm>

#include "commands/storage/data_root.h"
#include "commands/storage/names.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr int k_candidate_count = 10'000;

/// `is_taken` is given the display name and the suffix that makes it unique ("" for the first).
std::string first_free_name(std::string_view name, const auto& is_taken) {
  const std::string base = server_name_or_default(name);
  for (int number = 0; number < k_candidate_count; ++number) {
    const std::string suffix = number == 0 ? "" : "(" + std::to_string(number) + ")";
    if (!is_taken(base + suffix, suffix)) return base + suffix;
  }
  return base + "(" + file_timestamp() + ")";
}

bool has_server_named(const std::vector<ServerInstance>& servers, const std::string& name) {
  return std::ranges::find(servers, name, &ServerInstance::name) != servers.end();
}

}  // namespace

std::string unique_server_name(std::string_view name, const std::vector<ServerInstance>& servers) {
  return first_free_name(name, [&](const std::string& candidate, const std::string&) {
    return has_server_named(servers, candidate);
  });
}

Result<AllocatedServerFolder> allocate_server_folder(std::string_view name) {
  EK_TRY_ASSIGN(const std::vector<ServerInstance> servers, load_servers());
  EK_TRY_ASSIGN(const Path parent, servers_dir());
  const std::string base = server_name_or_default(name);
  const auto folder_of = [&](const std::string& suffix) {
    return parent / path_from_utf8(server_folder_name(base, suffix));
  };
  const std::string chosen =
      first_free_name(name, [&](const std::string& candidate, const std::string& suffix) {
        return has_server_named(servers, candidate) || path_exists(folder_of(suffix));
      });
  return AllocatedServerFolder{.name = chosen, .folder = folder_of(chosen.substr(base.size()))};
}

}  // namespace emberkeep
