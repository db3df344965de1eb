#pragma once

#include <string>

#include "commands/models/results.h"
#include "platform/result.h"

namespace emberkeep {

/// The anti-xray settings in the server's Paper files, each missing or unusable value at its default; for a
/// core outside Paper's family, the defaults marked unsupported. Fails when a file that is there cannot be
/// read as a YAML mapping, or when the world's name is no plain folder name. Changes nothing on disk, except
/// that a file which an interrupted save left only as its previous copy is put back.
[[nodiscard]] Result<AntiXrayStatus> read_anti_xray_config(const std::string& server_id);

/// Opens the main Paper file with the default program; while it is missing, its folder (created for that).
[[nodiscard]] Result<> open_anti_xray_config(const std::string& server_id);

}  // namespace emberkeep
