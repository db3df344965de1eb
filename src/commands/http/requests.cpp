#include "commands/http/requests.h"

namespace emberkeep {
namespace {

bool is_safe_path_segment(std::string_view segment) {
  constexpr std::string_view k_allowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz._+-";
  return !segment.empty() && segment != "." && segment != ".." &&
         segment.find_first_not_of(k_allowed) == std::string_view::npos;
}

Result<std::string> body_of(std::string_view label, HttpResult<std::string> answer) {
  if (!answer) return fail(describe_failure(label, answer.error()));
  return *std::move(answer);
}

Result<Json> decode(const Result<std::string>& body) {
  EK_TRY(body);
  auto json = parse_json(*body);
  if (!json) return fail("error decoding response body: " + json.error());
  return json;
}

}  // namespace

Result<> check_path_segment(std::string_view segment) {
  if (is_safe_path_segment(segment)) return {};
  return fail("요청 주소에 쓸 수 없는 값입니다: " + to_compact_json(segment));
}

std::string request_failure_message(std::string_view label, const HttpFailure& failure) {
  return std::string(label) +
         " 다운로드 요청에 실패했습니다. 인터넷 연결, Minecraft 버전, 공식 API 상태를 확인하세요. (" +
         failure.text + ")";
}

std::string describe_failure(std::string_view label, const HttpFailure& failure) {
  return failure.stage == HttpFailure::Stage::Request ? request_failure_message(label, failure)
                                                      : failure.text;
}

Result<std::string> service_url(std::string_view label, std::string_view base,
                                std::initializer_list<std::string_view> segments) {
  std::string url(base);
  for (const std::string_view segment : segments) {
    if (const auto checked = check_path_segment(segment); !checked) {
      return fail(request_failure_message(label, {HttpFailure::Stage::Request, checked.error()}));
    }
    url.append("/").append(segment);
  }
  return url;
}

Result<std::string> fetch_text(HttpClient& client, std::string_view label, const std::string& url) {
  return body_of(label, client.get(url));
}

Result<Json> fetch_json(HttpClient& client, std::string_view label, const std::string& url) {
  return decode(fetch_text(client, label, url));
}

Result<Json> post_for_json(HttpClient& client, std::string_view label, const std::string& url,
                           const Json& body) {
  return decode(body_of(label, client.post_json(url, to_compact_json(body))));
}

}  // namespace emberkeep
