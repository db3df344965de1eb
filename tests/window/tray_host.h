#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/executable/watched_process.h"

namespace emberkeep::test {

/// A session bus of the test's own.
class SessionBus {
 public:
  explicit SessionBus(const Sandbox& sandbox);

  /// The value for DBUS_SESSION_BUS_ADDRESS.
  [[nodiscard]] const std::string& address() const { return address_; }

 private:
  WatchedProcess daemon_;
  std::string address_;
};

/// One entry of a notification-area icon's menu, as a host reads it.
struct HostedEntry {
  int id = 0;
  std::string label;
  bool enabled = true;
  bool separator = false;
};

/// What a desktop's notification area does on the bus: it plays the StatusNotifier watcher and host, takes
/// the icons that register, reads their title and menu, and clicks their entries.
class TrayHost {
 public:
  explicit TrayHost(const SessionBus& bus);
  TrayHost(const TrayHost&) = delete;
  ~TrayHost();

  /// Waits for an icon to register; false when none does.
  [[nodiscard]] bool wait_for_item() const;

  [[nodiscard]] std::string title() const;
  /// The top level of the icon's menu.
  [[nodiscard]] std::vector<HostedEntry> menu() const;
  /// Clicks the entry with this label; false when there is none.
  bool click(const std::string& label) const;

 private:
  class Service;

  std::unique_ptr<Service> service_;
};

}  // namespace emberkeep::test
