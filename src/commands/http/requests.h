#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "commands/models/json.h"
#include "platform/http_client.h"
#include "platform/result.h"

// Requests to the public download services. `label` names the service to the user: a core id or "minecraft".

namespace emberkeep {

/// The sentence for a request that was not sent, not answered or answered with an error status.
[[nodiscard]] std::string request_failure_message(std::string_view label, const HttpFailure& failure);

/// What the user is told about any failure: `request_failure_message` when the request itself failed,
/// otherwise the failure's own text.
[[nodiscard]] std::string describe_failure(std::string_view label, const HttpFailure& failure);

/// Passes a text that may stand as one segment of a request's path or as a value of its query: not empty,
/// not "." or "..", and only of `0-9 A-Z a-z . _ + -`. The error names the text.
[[nodiscard]] Result<> check_path_segment(std::string_view segment);

/// `base` followed by "/" and each segment. Fails with `request_failure_message` when a segment is empty, is
/// "." or "..", or has a character outside `0-9 A-Z a-z . _ + -`, so that no text from the page or from a
/// service can change which host or path is asked.
[[nodiscard]] Result<std::string> service_url(std::string_view label, std::string_view base,
                                              std::initializer_list<std::string_view> segments);

/// The body of a GET. Fails with `describe_failure`.
[[nodiscard]] Result<std::string> fetch_text(HttpClient& client, std::string_view label,
                                             const std::string& url);

/// The body of a GET as JSON. Fails with `describe_failure`, or with the reason why the body is not JSON.
[[nodiscard]] Result<Json> fetch_json(HttpClient& client, std::string_view label, const std::string& url);

/// Like `fetch_json`, for a POST of `body`.
[[nodiscard]] Result<Json> post_for_json(HttpClient& client, std::string_view label, const std::string& url,
                                         const Json& body);

}  // namespace emberkeep
