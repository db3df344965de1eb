#pragma once

#include <functional>
#include <string_view>

#include "commands/dispatch/arguments.h"
#include "commands/dispatch/command_table.h"
#include "shell/updater/updater.h"

namespace emberkeep {

/// The event that carries a download's progress to the page: the handle's id and a `DownloadReport` event.
inline constexpr char k_update_progress_event[] = "shell-update-progress";

using EmitEvent = std::function<void(std::string_view event, std::string_view payload_json)>;

/// Answers the page's "updater/<operation>" requests: check {timeoutMs?}, download {id, timeoutMs?},
/// install {id} and close {id}. Blocks for as long as the operation takes.
[[nodiscard]] Answer serve_updater(Updater& updater, std::string_view operation, Arguments& arguments,
                                   const EmitEvent& emit);

}  // namespace emberkeep
