#pragma once

#include <memory>
#include <string>

#include "commands/models/requests.h"
#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The display name and the folder of a server that is being created.
struct ServerPlace {
  std::string name;
  Path folder;
};

/// Keeps every other creation away from a place until it is destroyed.
using PlaceReservation = std::shared_ptr<const ServerPlace>;

/// Chooses a free name and folder for `request` and reserves them; creates nothing of the server. When the
/// choice collides with another reservation, waits for that creation to end and chooses again. Fails when the
/// registry cannot be read or the folder that the user chose is unfit.
[[nodiscard]] Result<PlaceReservation> reserve_server_place(const CreateServerRequest& request);

}  // namespace emberkeep
