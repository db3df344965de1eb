/*
 * Keeps the per-server marks in `busy_server_ids`, where one entry can carry two parts at once: a
 * running change and a start. The claim functions set a part under the map's lock and return a
 * claim whose destructor clears that same part. Where the running-server table is locked too, its
 * lock is taken before the one on the marks.
 */
#include "commands/models/server_change.h"

#include <utility>

namespace emberkeep {
namespace {

// The change's text wins when both parts are set; the start's text serves only when no change is
// held.
std::string refusal_of(const ServerMark& mark) {
  return mark.change != nullptr ? mark.change->refusal : k_server_starting;
}

}  // namespace

ServerChangeClaim::ServerChangeClaim(AppState& state, std::string server_id, bool start)
    : state_(&state), server_id_(std::move(server_id)), start_(start) {}

// The source's `state_` becomes null, so its destructor releases nothing and the mark is given
// back once.
ServerChangeClaim::ServerChangeClaim(ServerChangeClaim&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)),
      server_id_(std::move(other.server_id_)),
      start_(other.start_) {}

ServerChangeClaim& ServerChangeClaim::operator=(ServerChangeClaim&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::exchange(other.state_, nullptr);
    server_id_ = std::move(other.server_id_);
    start_ = other.start_;
  }
  return *this;
}

ServerChangeClaim::~ServerChangeClaim() {
  release();
}

void ServerChangeClaim::release() {
  if (state_ == nullptr) return;
  const auto marks = state_->busy_server_ids.lock();
  if (const auto mark = marks->find(server_id_); mark != marks->end()) {
    if (start_) {
      mark->second.starting = false;
    } else {
      mark->second.change = nullptr;
    }
    // The entry goes only when both parts are clear. When a start ends beside a backup, `change`
    // is still set and the entry stays; the backup's own release then erases it.
    if (mark->second.change == nullptr && !mark->second.starting) marks->erase(mark);
  }
  state_ = nullptr;
}

Result<ServerChangeClaim> claim_server(AppState& state, const std::string& server_id,
                                       const ServerChange& change) {
  const auto marks = state.busy_server_ids.lock();
  // An entry that holds only a start refuses a change too, since any existing entry stops the
  // insertion. The mark keeps the address of `change`, which must therefore outlive the claim.
  if (const auto [mark, taken] = marks->try_emplace(server_id, ServerMark{.change = &change}); !taken) {
    return fail(refusal_of(mark->second));
  }
  return ServerChangeClaim(state, server_id, false);
}

Result<ServerChangeClaim> claim_server_for_change(AppState& state, const std::string& server_id,
                                                  std::string_view running_refusal,
                                                  const ServerChange& change) {
  // This lock stays held until `claim_server` has returned, so the table cannot change between the
  // check and the mark.
  EK_TRY_ASSIGN(const auto running_servers, state.running_servers.lock_unless_poisoned());
  if (running_servers->contains(server_id)) return fail(std::string(running_refusal));
  return claim_server(state, server_id, change);
}

Result<ServerChangeClaim> claim_server_for_start(AppState& state, const std::string& server_id) {
  const auto marks = state.busy_server_ids.lock();
  ServerMark& mark = (*marks)[server_id];
  if (mark.starting || (mark.change != nullptr && !mark.change->lets_start)) return fail(refusal_of(mark));
  // Only the flag is set; the pointer of a backup already in the entry stays for that backup's
  // claim to clear.
  mark.starting = true;
  return ServerChangeClaim(state, server_id, true);
}

}  // namespace emberkeep
