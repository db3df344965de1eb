#pragma once

#include <optional>
#include <string>

namespace emberkeep {

/// An absolute http:// or https:// address. For the HTTP client's own use.
struct HttpAddress {
  std::string url;
  bool secure = false;
  /// The host is "localhost", an address of 127.0.0.0/8 or ::1.
  bool loopback = false;
};

/// Nothing when `url` is malformed or has another scheme.
[[nodiscard]] std::optional<HttpAddress> parse_http_address(const std::string& url);

/// Where a redirect from `from` with the Location header `location` leads, or nothing when it must not be
/// followed: it has to lead to HTTPS, unless both ends are plain HTTP on loopback.
[[nodiscard]] std::optional<HttpAddress> redirect_target(const HttpAddress& from,
                                                         const std::string& location);

}  // namespace emberkeep
