#include "commands/models/server_change.h"

#include <utility>

namespace emberkeep {

ServerChangeClaim::ServerChangeClaim(AppState& state, std::string server_id)
    : state_(&state), server_id_(std::move(server_id)) {}

ServerChangeClaim::ServerChangeClaim(ServerChangeClaim&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), server_id_(std::move(other.server_id_)) {}

ServerChangeClaim& ServerChangeClaim::operator=(ServerChangeClaim&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::exchange(other.state_, nullptr);
    server_id_ = std::move(other.server_id_);
  }
  return *this;
}

ServerChangeClaim::~ServerChangeClaim() {
  release();
}

void ServerChangeClaim::release() {
  if (state_ != nullptr) state_->busy_server_ids.lock()->erase(server_id_);
  state_ = nullptr;
}

Result<ServerChangeClaim> claim_server_for_change(AppState& state, const std::string& server_id,
                                                  std::string_view running_refusal) {
  EK_TRY_ASSIGN(const auto running_servers, state.running_servers.lock_unless_poisoned());
  if (running_servers->contains(server_id)) return fail(std::string(running_refusal));
  auto claim = try_claim_server(state, server_id);
  if (!claim) return fail(k_server_busy);
  return *std::move(claim);
}

std::optional<ServerChangeClaim> try_claim_server(AppState& state, const std::string& server_id) {
  if (!state.busy_server_ids.lock()->insert(server_id).second) return std::nullopt;
  return ServerChangeClaim(state, server_id);
}

}  // namespace emberkeep
