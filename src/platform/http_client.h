#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace emberkeep {

#ifdef _WIN32
/// The PEM file of certificate authorities beside the executable that a client trusts besides Windows' store.
inline constexpr char k_shipped_authorities_file[] = "ca-certificates.crt";
#endif

struct HttpLimits {
  /// For establishing a connection, the TLS handshake included.
  std::chrono::milliseconds connect = std::chrono::seconds(15);
  /// For a whole request: from connecting, through every redirect, to the last byte of the body.
  std::chrono::milliseconds request = std::chrono::seconds(180);
};

struct HttpClientOptions {
  /// No User-Agent header is sent when this is empty.
  std::string user_agent;
  HttpLimits limits;
  /// A PEM file of certificate authorities to trust besides the system's (and, on Windows, the shipped ones).
  std::optional<std::filesystem::path> extra_ca_file;
  /// Honour HTTP_PROXY, HTTPS_PROXY, ALL_PROXY and NO_PROXY, in upper or lower case.
  bool use_proxy_variables = false;
};

struct HttpFailure {
  enum class Stage {
    Request,   ///< No usable answer: not sent, timed out, a refused redirect or a status from 400 to 599.
    Body,      ///< The answer began, but its body did not arrive whole.
    Receiver,  ///< An `HttpReceiver` callback ended the transfer; `text` is its error, unchanged.
  };

  Stage stage;
  /// One line that describes the failure.
  std::string text;
};

template <typename T = void>
using HttpResult = std::expected<T, HttpFailure>;

/// Takes an answer piece by piece. An error from either callback ends the transfer.
struct HttpReceiver {
  /// Called once, before any chunk, with the Content-Length of the final answer (0 when it has none).
  /// Never called for a redirect or an error status.
  std::function<Result<>(std::uint64_t announced_length)> on_head;
  std::function<Result<>(std::string_view chunk)> on_chunk;
};

/// A blocking HTTP(S) client for one thread at a time. Connections are reused within one client only.
///
/// Certificates are always verified, every request carries `Accept: */*` and no cookies are kept. Up to 10
/// redirects in a row are followed, and only to https:// addresses (a plain-HTTP loopback server may also
/// redirect to plain HTTP on loopback).
class HttpClient {
 public:
  /// Fails when the HTTP library cannot be set up or the extra CA file cannot be read.
  [[nodiscard]] static Result<HttpClient> create(HttpClientOptions options);

  HttpClient(HttpClient&&) noexcept;
  HttpClient& operator=(HttpClient&&) noexcept;
  ~HttpClient();

  /// The whole body of the answer to a GET.
  [[nodiscard]] HttpResult<std::string> get(const std::string& url);

  /// The whole body of the answer to a POST of `json` as application/json.
  [[nodiscard]] HttpResult<std::string> post_json(const std::string& url, std::string_view json);

  /// A GET whose body goes to `receiver` as it arrives and is never held whole.
  [[nodiscard]] HttpResult<> download(const std::string& url, const HttpReceiver& receiver);

 private:
  struct Session;
  explicit HttpClient(std::unique_ptr<Session> session);

  std::unique_ptr<Session> session_;
};

}  // namespace emberkeep
