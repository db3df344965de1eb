#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace emberkeep {

/// What a request must show to reach commands and events. There is a new one for every run.
class Secret {
 public:
  /// 32 bytes from the system's random source.
  [[nodiscard]] static Result<Secret> generate();

  /// Takes the same time wherever `candidate` differs.
  [[nodiscard]] bool matches(std::string_view candidate) const;

  /// The secret in hexadecimal: to be handed to the page, never to a log.
  [[nodiscard]] const std::string& reveal() const { return hex_; }

 private:
  explicit Secret(std::string hex) : hex_(std::move(hex)) {}

  std::string hex_;
};

}  // namespace emberkeep
