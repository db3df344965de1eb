#include "main/pending_commands.h"

#include <cstdint>
#include <string>
#include <vector>

#include "commands/dispatch/binding.h"
#include "commands/models/json.h"

namespace emberkeep {
namespace {

using Text = std::string;

/// The handler of a command with arguments of these kinds.
template <typename... Kinds>
constexpr auto pending = +[](Kinds...) -> Result<> { return fail("이 기능은 아직 준비 중입니다."); };

}  // namespace

CommandTable pending_commands() {
  return {
      // Mods, plugins and map plugins
  };
}

}  // namespace emberkeep
