#pragma once

#include <string>
#include <vector>

#include "fixtures/executable/watched_process.h"

namespace emberkeep::test {

/// An X server of the test's own, and a user's hands on it. Windows are named by their decimal id.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const Sandbox& sandbox);

  /// The value for DISPLAY.
  [[nodiscard]] const std::string& name() const { return name_; }

  /// The visible windows titled "Emberkeep".
  [[nodiscard]] std::vector<std::string> windows() const;

  /// Waits for a visible window other than `known`; throws when none appears.
  [[nodiscard]] std::string wait_for_window(const std::string& known = "") const;

  /// What a window manager sends for the close button. A window that is gone is no error.
  void request_close(const std::string& window) const;

  void press_key(const std::string& window, const std::string& key) const;

  /// Saves the whole screen as build/screenshots/<name>.png and gives that path.
  Path save_screenshot(const std::string& name) const;

  /// Runs an X program on this display and gives its standard output.
  std::string run(const std::string& program, std::vector<std::string> arguments) const;

  /// Ends the X server, as logging out does.
  void shut_down() const;

 private:
  WatchedProcess server_;
  std::string name_;
};

}  // namespace emberkeep::test
