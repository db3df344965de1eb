#include "commands/dispatch/tray.h"

#include <array>
#include <utility>

namespace emberkeep {

std::optional<TrayIconEvent> tray_icon_event_named(std::string_view name) {
  using enum TrayIconEvent;
  static constexpr std::array<std::pair<std::string_view, TrayIconEvent>, 12> k_names{{
      {"left-down", LeftDown},
      {"left-up", LeftUp},
      {"left-double-click", LeftDoubleClick},
      {"right-down", RightDown},
      {"right-up", RightUp},
      {"right-double-click", RightDoubleClick},
      {"middle-down", MiddleDown},
      {"middle-up", MiddleUp},
      {"middle-double-click", MiddleDoubleClick},
      {"enter", Enter},
      {"move", Move},
      {"leave", Leave},
  }};
  for (const auto& [text, event] : k_names) {
    if (text == name) return event;
  }
  return std::nullopt;
}

}  // namespace emberkeep
