/*
 * Runs one transfer on a curl handle and sorts its end into a redirect, a failure or a delivered
 * body. libcurl hands over header lines first, and the blank line that ends a final head decides
 * the case: redirects and HTTP errors stop the transfer there, while other answers go to the
 * receiver, head first and then chunk by chunk. The callbacks can only tell libcurl to stop, so
 * they leave the cause in the Exchange, where `run` looks before it considers libcurl's own code.
 */
#include "platform/http_exchange.h"

#include <array>
#include <charconv>
#include <exception>

namespace emberkeep {
namespace {

using Outcome = HttpResult<std::optional<HttpRedirect>>;

// `detail` may be empty, as libcurl does not fill the buffer for every error; the general text for
// the code then stands in.
std::string describe(CURLcode code, const char* detail) {
  if (code == CURLE_OPERATION_TIMEDOUT) return k_timed_out;
  // The detail of an unusable proxy quotes its address, password included.
  if (code == CURLE_COULDNT_RESOLVE_PROXY || *detail == '\0') return curl_easy_strerror(code);
  return detail;
}

/// Follows one answer through libcurl's callbacks.
class Exchange {
 public:
  // Keeps references only, so the URL and the receiver must outlive the object.
  Exchange(CURL* handle, const std::string& url, const HttpReceiver& receiver)
      : handle_(handle), url_(url), receiver_(receiver) {}

  Outcome run() {
    std::array<char, CURL_ERROR_SIZE> detail{};
    curl_easy_setopt(handle_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, detail.data());
    curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &callback<&Exchange::take_header_line>);
    curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &callback<&Exchange::take_chunk>);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, this);
    const CURLcode code = curl_easy_perform(handle_);
    // The buffer is local to this call but the handle lives on, so libcurl must not keep its
    // address.
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);

    // A transfer stopped by a callback also ends with an error code, so the recorded causes have
    // to be checked before `code`.
    if (exception_) std::rethrow_exception(exception_);
    if (early_outcome_) return *early_outcome_;
    if (code == CURLE_OK && in_body_) return std::nullopt;
    // libcurl is content, yet no blank line ended a final head, so the receiver was never called.
    if (code == CURLE_OK) return request_failure(url_, "connection closed before the answer was complete");

    const std::string reason = describe(code, detail.data());
    if (!in_body_) return request_failure(url_, reason);
    return std::unexpected(HttpFailure{HttpFailure::Stage::Body, "error reading response body: " + reason});
  }

 private:
  /// Adapts a member to libcurl: stops the transfer once the outcome is known, and keeps exceptions from
  /// unwinding through C code.
  template <void (Exchange::*take)(std::string_view)>
  static size_t callback(char* data, size_t size, size_t count, void* context) noexcept {
    auto& exchange = *static_cast<Exchange*>(context);
    try {
      (exchange.*take)({data, size * count});
    } catch (...) {
      exchange.exception_ = std::current_exception();
    }
    // Any count other than the full one makes libcurl abort; the full count says that everything
    // was taken.
    return exchange.exception_ || exchange.early_outcome_ ? CURL_WRITEFUNC_ERROR : size * count;
  }

  void take_header_line(std::string_view line) {
    const bool ends_head = line == "\r\n" || line == "\n";
    // Trailers after a chunked body arrive through the header callback too, and must not start a
    // second head.
    if (in_body_ || !ends_head) return;

    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return;  // An interim answer; the real one follows.

    const bool keeps_method = status == 307 || status == 308;
    // With a Location, 302 gives a redirect with `keeps_method` false and 308 one with true. A
    // 304, or a 302 without Location, counts as an ordinary answer and goes to the receiver.
    const bool redirects = keeps_method || (status >= 301 && status <= 303);
    if (const std::string location = header("Location"); redirects && !location.empty()) {
      early_outcome_ = Outcome(HttpRedirect{location, keeps_method});
    } else if (status >= 400 && status <= 599) {
      early_outcome_ = request_failure(url_, "HTTP status " + std::to_string(status));
    } else {
      in_body_ = true;
      stop_on_error(receiver_.on_head(announced_length()));
    }
  }

  void take_chunk(std::string_view chunk) { stop_on_error(receiver_.on_chunk(chunk)); }

  void stop_on_error(const Result<>& result) {
    if (!result) early_outcome_ = std::unexpected(HttpFailure{HttpFailure::Stage::Receiver, result.error()});
  }

  /// Empty when the answer has no such header.
  std::string header(const char* name) const {
    // Index 0 takes the first header of that name, and -1 the last request made on the handle. The
    // text belongs to libcurl, so it is returned as a copy.
    curl_header* found = nullptr;
    return curl_easy_header(handle_, name, 0, CURLH_HEADER, -1, &found) == CURLHE_OK ? found->value : "";
  }

  // Gives 0 when the header is missing, does not start with a digit or overflows 64 bits, so 0
  // does not prove an empty body.
  std::uint64_t announced_length() const {
    const std::string text = header("Content-Length");
    std::uint64_t length = 0;
    std::from_chars(text.data(), text.data() + text.size(), length);
    return length;
  }

  CURL* handle_;
  const std::string& url_;
  const HttpReceiver& receiver_;
  bool in_body_ = false;
  // Unset while the transfer should go on. Once set, it holds either a redirect or a failure, and
  // the callbacks stop the transfer.
  std::optional<Outcome> early_outcome_;
  std::exception_ptr exception_;
};

}  // namespace

Outcome exchange_once(CURL* handle, const std::string& url, const HttpReceiver& receiver) {
  return Exchange(handle, url, receiver).run();
}

std::unexpected<HttpFailure> request_failure(std::string_view url, std::string_view reason) {
  return std::unexpected(HttpFailure{HttpFailure::Stage::Request,
                                     "request to " + std::string(url) + " failed: " + std::string(reason)});
}

}  // namespace emberkeep
