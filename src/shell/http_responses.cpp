#include "shell/http_responses.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "commands/models/json_writer.h"
#include "commands/models/text.h"

namespace emberkeep {
namespace {

/// How soon an idle event stream notices that its page is gone.
constexpr std::chrono::milliseconds k_liveness_interval{250};
/// Opens the stream at once and asks the browser to come back soon when it breaks.
constexpr std::string_view k_stream_preamble = "retry: 500\n\n";

/// Sends `body` as it is. The library would compress an ordinary body, slowly and even a second time.
void set_body(httplib::Response& response, std::string body, std::string_view content_type,
              std::shared_ptr<void> until_sent = nullptr) {
  if (body.empty()) return response.set_content("", std::string(content_type));
  const auto bytes = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(
      bytes->size(), std::string(content_type),
      [bytes, kept = std::move(until_sent)](size_t offset, size_t length, httplib::DataSink& sink) {
        // The bounds come unchecked from the request's Range header.
        const bool is_inside = offset < bytes->size() && length <= bytes->size() - offset;
        return is_inside && sink.write(bytes->data() + offset, length);
      });
}

bool accepts_brotli(const httplib::Request& request) {
  const std::string accepted =
      replace_all(to_ascii_lower(request.get_header_value("Accept-Encoding")), " ", "");
  return std::ranges::any_of(split(accepted, ","), [](std::string_view coding) {
    constexpr std::string_view k_weighted = "br;q=";
    if (!coding.starts_with(k_weighted)) return coding == "br";
    return coding.find_first_not_of("0.", k_weighted.size()) != std::string_view::npos;
  });
}

}  // namespace

void respond_with_asset(AssetTable assets, const std::string& csp, const httplib::Request& request,
                        httplib::Response& response) {
  const Asset* const asset = find_asset(assets, request.path == "/" ? "/index.html" : request.path);
  if (asset == nullptr) {
    response.status = 404;
    return;
  }

  const bool stays_compressed = accepts_brotli(request);
  auto body = stays_compressed ? std::string(asset->compressed.begin(), asset->compressed.end())
                               : decompress_asset(*asset);
  if (!body) {
    response.status = 500;
    return;
  }
  if (stays_compressed) response.set_header("Content-Encoding", "br");
  response.set_header("Content-Security-Policy", csp);
  set_body(response, *std::move(body), content_type_of(asset->path));
}

void respond_with_answer(Answer answer, std::shared_ptr<void> until_sent, httplib::Response& response) {
  response.status = answer ? 200 : 400;
  set_body(response, answer ? *std::move(answer) : to_compact_json(answer.error()), "application/json",
           std::move(until_sent));
}

void respond_with_events(std::shared_ptr<EventStream> stream, std::shared_ptr<void> until_sent,
                         httplib::Response& response) {
  // Without a length and without chunks: the stream ends with its connection, and each write goes out as it
  // is, with no copy to frame it.
  response.set_content_provider(
      "text/event-stream",
      [events = std::move(stream), kept = std::move(until_sent)](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write(k_stream_preamble.data(), k_stream_preamble.size());
        const auto text = events->take(k_liveness_interval);
        if (!text) {
          sink.done();
          return true;
        }
        return text->empty() ? sink.is_writable() : sink.write(text->data(), text->size());
      });
}

}  // namespace emberkeep
