#pragma once

#include <gmock/gmock.h>

#include <string>

#include "commands/http/client.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {

/// The body, or the failure as "<stage>: <text>".
inline std::string outcome(const HttpResult<std::string>& answer) {
  if (answer) return *answer;
  constexpr const char* k_stages[] = {"request: ", "body: ", "receiver: "};
  return k_stages[std::to_underlying(answer.error().stage)] + answer.error().text;
}

/// The outcome of one GET with a new client, which reads the environment as it is now.
inline std::string get(const std::string& url, HttpLimits limits = {}) {
  return outcome(must(build_http_client(limits)).get(url));
}

/// Matches the outcome of a request that got no usable answer, for a reason that mentions `words`.
inline auto IsRequestFailure(const std::string& words) {
  return testing::AllOf(testing::StartsWith("request: "), testing::HasSubstr(words));
}

}  // namespace emberkeep::test
