/*
 * Parses HTTP addresses with libcurl's URL parser and decides which redirects may be followed.
 * Both entry points go through `resolve`, which gives the normalized URL with its security and
 * loopback flags.
 */
#include "platform/http_address.h"

#include <curl/curl.h>
#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace emberkeep {
namespace {

constexpr std::uint32_t k_loopback_network = 127;  // 127.0.0.0/8

// A part that is absent or cannot be read becomes an empty text. libcurl allocates the text, so it
// is copied and then released with `curl_free`.
std::string url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
  return text;
}

bool is_loopback_host(const std::string& host) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1)
    return ntohl(address.s_addr) >> 24 == k_loopback_network;
  return host == "localhost" || host == "[::1]";
}

/// Resolves each reference against the one before it; the first must be absolute.
std::optional<HttpAddress> resolve(std::initializer_list<std::string> references) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  for (const std::string& reference : references) {
    // `c_str()` would end at the null byte, and the rest would be dropped unnoticed.
    if (reference.contains('\0')) return std::nullopt;
    if (curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return std::nullopt;
  }
  const std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return HttpAddress{.url = url_part(url.get(), CURLUPART_URL),
                     .secure = scheme == "https",
                     .loopback = is_loopback_host(url_part(url.get(), CURLUPART_HOST))};
}

bool is_plain_loopback(const HttpAddress& address) {
  return !address.secure && address.loopback;
}

}  // namespace

std::optional<HttpAddress> parse_http_address(const std::string& url) {
  return resolve({url});
}

std::optional<HttpAddress> redirect_target(const HttpAddress& from, const std::string& location) {
  // A relative `location` works too: from the path /a/b, "c" leads to /a/c.
  auto target = resolve({from.url, location});
  // HTTPS to plain HTTP is refused even on loopback, as `from` must then be plain too.
  const bool allowed = target && (target->secure || (is_plain_loopback(from) && is_plain_loopback(*target)));
  return allowed ? target : std::nullopt;
}

}  // namespace emberkeep
