/*
 * Runs each settings save only after its server has been claimed, so a refused claim returns its
 * error before the underlying save reads or writes anything.
 */
#include "commands/settings/settings_saves.h"

#include "commands/models/server_change.h"
#include "commands/settings/anti_xray_save.h"
#include "commands/settings/launch_settings.h"
#include "commands/settings/server_properties.h"

namespace emberkeep {

Result<RuntimeConfig> save_runtime_config_command(AppState& state, const std::string& server_id,
                                                  const RuntimeConfig& config) {
  // The claim is a named local because it has to outlive the call below: the return value is
  // computed before locals are destroyed, so the whole save, including its failure paths, runs
  // while the claim is held.
  EK_TRY_ASSIGN(const ServerChangeClaim claim, claim_server(state, server_id, k_saving_settings));
  return save_runtime_config(server_id, config);
}

Result<> save_server_properties_command(AppState& state, const std::string& server_id,
                                        const ServerPropertiesPayload& payload) {
  EK_TRY_ASSIGN(const ServerChangeClaim claim, claim_server(state, server_id, k_saving_settings));
  return save_server_properties(server_id, payload);
}

Result<AntiXrayStatus> save_anti_xray_config_command(AppState& state, const std::string& server_id,
                                                     const AntiXrayConfig& config) {
  EK_TRY_ASSIGN(const ServerChangeClaim claim, claim_server(state, server_id, k_saving_settings));
  return save_anti_xray_config(server_id, config);
}

}  // namespace emberkeep
