#pragma once

#include <mutex>

#include "shell/desktop.h"

namespace emberkeep {

/// The icon of a shell without a desktop: it keeps what it would show, and nobody sees it.
class MemoryTray : public TrayIcon {
 public:
  explicit MemoryTray(TrayContent content) : content_(std::move(content)) {}

  void set_content(const TrayContent& content) override {
    const std::lock_guard lock(mutex_);
    content_ = content;
  }
  bool is_reachable() override { return false; }

  [[nodiscard]] TrayContent content() {
    const std::lock_guard lock(mutex_);
    return content_;
  }

 private:
  std::mutex mutex_;
  TrayContent content_;
};

}  // namespace emberkeep
