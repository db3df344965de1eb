#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/record.h"

namespace emberkeep {

/// One entry of a notification-area icon's menu. An entry without an id is a separator.
struct TrayEntry {
  std::string id;
  std::string text;
  bool enabled = true;

  EK_RECORD(TrayEntry, id, text, enabled);
};

/// What a notification-area icon shows: its title (the tooltip where the host has one) and its menu.
struct TrayContent {
  std::string title;
  std::vector<TrayEntry> entries;
  /// The entry that a middle click on the icon chooses, where the host offers that; none when empty.
  std::string middle_click_entry;

  EK_RECORD(TrayContent, title, entries);
};

/// What the pointer did on the icon itself.
enum class TrayIconEvent {
  LeftDown,
  LeftUp,
  LeftDoubleClick,
  RightDown,
  RightUp,
  RightDoubleClick,
  MiddleDown,
  MiddleUp,
  MiddleDoubleClick,
  Enter,
  Move,
  Leave,
};

/// "left-up", "right-double-click", "enter" …; none for an unknown name.
[[nodiscard]] std::optional<TrayIconEvent> tray_icon_event_named(std::string_view name);

/// Called on the main thread.
struct TrayHandlers {
  std::function<void(const std::string& entry_id)> on_entry;
  std::function<void(TrayIconEvent)> on_icon;
};

}  // namespace emberkeep
