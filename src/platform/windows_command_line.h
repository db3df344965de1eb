#pragma once

#include <string>

#include "platform/launch.h"

namespace emberkeep {

/// The one line in which Windows hands a program its arguments, quoted so that the C runtime's parser gives
/// back exactly the arguments of `launch`. Pure text: it runs on every system.
[[nodiscard]] std::string windows_command_line(const Launch& launch);

}  // namespace emberkeep
