#include "platform/http_client.h"

#include <curl/curl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <fstream>
#include <initializer_list>
#include <iterator>

#include "platform/environment.h"
#include "platform/http_address.h"
#include "platform/http_exchange.h"
#include "platform/os_error.h"

namespace emberkeep {
namespace {

constexpr int k_max_redirects = 10;
constexpr long k_receive_buffer_bytes = 256 * 1024;

/// Empty texts mean a direct connection and no exceptions. libcurl is always given these, because its own
/// look-up ignores HTTP_PROXY in upper case and cannot be turned off otherwise.
struct Proxies {
  std::string http;
  std::string https;
  std::string exceptions;
};

std::string first_set_variable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (auto value = environment_variable(name).value_or(""); !value.empty()) return value;
  }
  return {};
}

#ifdef _WIN32
/// The authorities shipped beside the executable (Debian's ca-certificates, in the zip): Windows adds many
/// roots to its store only when something first asks for them through its own TLS, which OpenSSL never does,
/// so a fresh PC's store may lack the root of a download site. Read once; empty when the file is missing.
const std::string& shipped_authorities() {
  static const std::string text = [] {
    const Result<Path> executable = executable_path();
    if (!executable) return std::string();
    std::ifstream file(executable->parent_path() / k_shipped_authorities_file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }();
  return text;
}
#endif

bool can_read(const std::filesystem::path& file) {
#ifdef _WIN32
  constexpr int k_read_permission = 4;
  return ::_waccess(file.c_str(), k_read_permission) == 0;
#else
  return ::access(file.c_str(), R_OK) == 0;
#endif
}

Proxies proxies_from_environment() {
  return {.http = first_set_variable({"HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}),
          .https = first_set_variable({"HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}),
          .exceptions = first_set_variable({"NO_PROXY", "no_proxy"})};
}

}  // namespace

struct HttpClient::Session {
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> json_headers{
      curl_slist_append(nullptr, "Content-Type: application/json"), curl_slist_free_all};
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle{curl_easy_init(), curl_easy_cleanup};
  Proxies proxies;
  std::chrono::milliseconds request_limit{};

  /// Sets up a POST of `json`, or a GET without it.
  void prepare(const HttpAddress& address, std::optional<std::string_view> json,
               std::chrono::milliseconds time_left) {
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(time_left.count()));
    curl_easy_setopt(curl, CURLOPT_PROXY, (address.secure ? proxies.https : proxies.http).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, json ? json_headers.get() : nullptr);
    if (json) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json->size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json->data());
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
  }

  /// Redirects are followed here rather than by libcurl, so that each address is checked and gets its proxy.
  HttpResult<> send(const std::string& url, std::optional<std::string_view> json,
                    const HttpReceiver& receiver) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + request_limit;
    auto address = parse_http_address(url);
    if (!address) return request_failure(url, "not a valid HTTP address");

    for (int redirects = 0; redirects <= k_max_redirects; ++redirects) {
      const auto time_left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (time_left.count() <= 0) return request_failure(url, k_timed_out);
      prepare(*address, json, time_left);

      EK_TRY_ASSIGN(const auto redirect, exchange_once(handle.get(), address->url, receiver));
      if (!redirect) return {};
      address = redirect_target(*address, redirect->location);
      if (!address) return request_failure(url, "refused a redirect to an address that is not HTTPS");
      if (!redirect->keeps_method) json.reset();
    }
    return request_failure(url, "too many redirects");
  }

  HttpResult<std::string> read_whole(const std::string& url, std::optional<std::string_view> json) {
    std::string body;
    const auto append = [&body](std::string_view chunk) {
      body += chunk;
      return Result<>();
    };
    EK_TRY(send(url, json, {.on_head = [](std::uint64_t) { return Result<>(); }, .on_chunk = append}));
    return body;
  }
};

Result<HttpClient> HttpClient::create(HttpClientOptions options) {
  static const CURLcode set_up = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (set_up != CURLE_OK) return fail(curl_easy_strerror(set_up));

  auto session = std::make_unique<Session>();
  if (!session->handle || !session->json_headers) return fail(curl_easy_strerror(CURLE_FAILED_INIT));
  if (options.use_proxy_variables) session->proxies = proxies_from_environment();
  session->request_limit = options.limits.request;

  CURL* curl = session->handle.get();
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.limits.connect.count()));
  curl_easy_setopt(curl, CURLOPT_NOPROXY, session->proxies.exceptions.c_str());
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, k_receive_buffer_bytes);
  if (!options.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, options.user_agent.c_str());
  if (const auto& file = options.extra_ca_file) {
    if (!can_read(*file)) {
      const std::string cause = last_os_error_text();
      return fail("cannot read the CA file " + file->string() + ": " + cause);
    }
    // This takes the place of the bundle file only: the system's roots stay trusted through its CA folder
    // (on Windows, its certificate store).
    curl_easy_setopt(curl, CURLOPT_CAINFO, file->string().c_str());
  }
#ifdef _WIN32
  // OpenSSL has no access to Windows' certificate store by itself: libcurl hands it the system's authorities,
  // and the shipped ones beside them.
  curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  // A blob takes the place of the file: an extra file is trusted as part of it.
  if (std::string authorities = shipped_authorities(); !authorities.empty()) {
    if (const auto& file = options.extra_ca_file) {
      std::ifstream extra(*file, std::ios::binary);
      authorities += "\n" + std::string(std::istreambuf_iterator<char>(extra), {});
    }
    curl_blob blob{.data = authorities.data(), .len = authorities.size(), .flags = CURL_BLOB_COPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }
#endif
  return HttpClient(std::move(session));
}

HttpClient::HttpClient(std::unique_ptr<Session> session) : session_(std::move(session)) {}
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;
HttpClient::~HttpClient() = default;

HttpResult<std::string> HttpClient::get(const std::string& url) {
  return session_->read_whole(url, std::nullopt);
}

HttpResult<std::string> HttpClient::post_json(const std::string& url, std::string_view json) {
  return session_->read_whole(url, json);
}

HttpResult<> HttpClient::download(const std::string& url, const HttpReceiver& receiver) {
  return session_->send(url, std::nullopt, receiver);
}

}  // namespace emberkeep
