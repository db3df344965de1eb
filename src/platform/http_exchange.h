#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"

namespace emberkeep {

inline constexpr char k_timed_out[] = "operation timed out";

struct HttpRedirect {
  std::string location;
  /// A POST is repeated at the new address (307, 308) instead of becoming a GET.
  bool keeps_method = false;
};

/// Sends the one request that `handle` is set up for, to `url`. Gives the redirect that the server answered
/// with, or nothing once the whole answer has gone to `receiver`. For the HTTP client's own use.
[[nodiscard]] HttpResult<std::optional<HttpRedirect>> exchange_once(CURL* handle, const std::string& url,
                                                                    const HttpReceiver& receiver);

/// The failure of a request to `url` that got no usable answer.
[[nodiscard]] std::unexpected<HttpFailure> request_failure(std::string_view url, std::string_view reason);

}  // namespace emberkeep
