/*
 * Marks a server busy by putting its id into a shared set and takes it out when the claim ends.
 */
#include "commands/backup/server_change_claim.h"

#include <utility>

namespace emberkeep {

// The null left in `other` keeps its destructor from erasing the mark.
ServerChangeClaim::ServerChangeClaim(ServerChangeClaim&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), server_id_(std::move(other.server_id_)) {}

ServerChangeClaim::~ServerChangeClaim() {
  if (state_ != nullptr) state_->busy_server_ids.lock()->erase(server_id_);
}

Result<ServerChangeClaim> ServerChangeClaim::take(AppState& state, const std::string& server_id,
                                                  std::string_view running_refusal) {
  // This lock is held until the return, so the running table cannot change between the check and
  // the mark.
  EK_TRY_ASSIGN(const auto running, state.running_servers.lock_unless_poisoned());
  if (running->contains(server_id)) return fail(std::string(running_refusal));
  if (!state.busy_server_ids.lock()->insert(server_id).second)
    return fail(std::string(k_server_busy_refusal));
  return ServerChangeClaim(state, server_id);
}

}  // namespace emberkeep
