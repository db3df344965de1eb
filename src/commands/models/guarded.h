#pragma once

#include <exception>
#include <mutex>
#include <variant>

#include "platform/result.h"

namespace emberkeep {

/// A value that can be reached only through its (non-recursive) lock; `Guarded<>` is a lock without data.
/// A holder that leaves by an exception may have left the value half changed: that poisons the lock for good.
template <typename T = std::monostate>
class Guarded {
 public:
  /// Holds the lock until it is destroyed, and points to the value.
  class Guard {
   public:
    explicit Guard(Guarded& owner) : owner_(&owner), lock_(owner.mutex_) {}
    Guard(Guard&&) noexcept = default;
    ~Guard() {
      if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_start_) owner_->poisoned_ = true;
    }

    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_start_ = std::uncaught_exceptions();
  };

  /// Takes the lock, poisoned or not.
  [[nodiscard]] Guard lock() { return Guard(*this); }

  /// Takes the lock; fails when it is poisoned.
  [[nodiscard]] Result<Guard> lock_unless_poisoned() {
    Guard guard(*this);
    if (poisoned_) return fail("poisoned lock: another task failed inside");
    return guard;
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace emberkeep
