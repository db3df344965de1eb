/*
 * Judges an HTTP request head while it is still arriving. `screen` cuts the bytes into lines and
 * gives the first to `take_request_line`, later ones to `take_header` and the blank one to
 * `finish`; the first verdict ends the work. The request line has to be taken first, because it
 * decides whether a secret is needed and where it is looked for. The state describes one head and
 * is not reset, so the next head needs a new `HeadScreen`.
 */
#include "shell/request_head.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "commands/models/text.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_command_prefix = "/ipc/";
constexpr std::string_view k_facility_prefix = "/shell/";
constexpr std::string_view k_events_path = "/events";

HeadVerdict refuse(int status) {
  return {.refusal = status};
}

/// The value of the query parameter `token`, if there is one.
std::optional<std::string_view> token_in(std::string_view query) {
  for (std::string_view item : split(query, "&")) {
    if (item.starts_with("token=")) return item.substr(6);
  }
  return std::nullopt;
}

/// The path as the library will see it, with its %-escapes decoded.
std::string decode_path(std::string_view path) {
  std::string decoded;
  for (size_t at = 0; at < path.size(); ++at) {
    unsigned value = 0;
    // An escape counts only with two hex digits: `/ipc%2Frun` becomes `/ipc/run`, while `%4g` or a
    // final `%4` stays as it is.
    const bool is_escape =
        path[at] == '%' && at + 2 < path.size() &&
        std::from_chars(path.data() + at + 1, path.data() + at + 3, value, 16).ptr == path.data() + at + 3;
    if (is_escape) {
      decoded += static_cast<char>(value);
      at += 2;
    } else {
      decoded += path[at];
    }
  }
  return decoded;
}

std::optional<uint64_t> parse_length(std::string_view text) {
  uint64_t value = 0;
  // Up to 18 digits always fit in 64 bits. Signs and trailing characters fail below, so `+5` and
  // `5, 5` are no lengths.
  if (text.empty() || text.size() > 18) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<HeadVerdict> HeadScreen::screen(std::string_view received) {
  while (true) {
    // Bytes looked at before are not looked at again, however small the pieces that arrive.
    const size_t end = received.find('\n', std::max(scanned_, searched_));
    if (end == std::string_view::npos) {
      if (received.size() > k_max_head_bytes) return refuse(431);
      searched_ = received.size();
      return std::nullopt;
    }
    // A head of exactly 65536 bytes passes, one byte more does not.
    if (end + 1 > k_max_head_bytes) return refuse(431);
    // A line that ends in a bare line feed would be read differently by whatever reads the head next.
    if (end == scanned_ || received[end - 1] != '\r') return refuse(400);
    // Cuts off the CR LF: for `Host: a` starting at 16, the line feed is at 24, the length is 24 -
    // 1 - 16 = 7, and the next line starts at 25.
    const std::string_view line = received.substr(scanned_, end - 1 - scanned_);
    scanned_ = end + 1;
    if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos) {
      return refuse(400);
    }

    std::optional<HeadVerdict> verdict;
    if (!has_request_line_) {
      verdict = take_request_line(line);
    } else if (line.empty()) {
      return finish(scanned_);
    } else if (++header_lines_ > k_max_header_lines) {
      // The 100th header still passes; the 101st is refused.
      return refuse(431);
    } else {
      verdict = take_header(line);
    }
    if (verdict) return verdict;
  }
}

std::optional<HeadVerdict> HeadScreen::take_request_line(std::string_view line) {
  has_request_line_ = true;
  // The target is what lies between the first and the last space. In `GET /` both are the same
  // space, and the line is refused.
  const size_t method_end = line.find(' ');
  const size_t target_end = line.rfind(' ');
  if (method_end == std::string_view::npos || target_end <= method_end) return refuse(400);
  const std::string_view target = line.substr(method_end + 1, target_end - method_end - 1);
  const size_t query_start = target.find('?');
  // The query is cut off before decoding, so `%3F` in a path does not begin one.
  const std::string path = decode_path(target.substr(0, query_start));

  const std::string_view method = line.substr(0, method_end);
  // Other methods there are answered like requests for assets that do not exist.
  if (method == "POST" && (path.starts_with(k_command_prefix) || path.starts_with(k_facility_prefix))) {
    kind_ = RequestKind::command;
    needs_secret_header_ = true;
  } else if (method == "GET" && path == k_events_path) {
    kind_ = RequestKind::stream;
    const auto token =
        query_start == std::string_view::npos ? std::nullopt : token_in(target.substr(query_start + 1));
    // A missing or wrong token is not refused yet; `finish` answers it with 401 at the blank line.
    has_secret_ = token && rules_->shows_secret(*token);
  }
  return std::nullopt;
}

std::optional<HeadVerdict> HeadScreen::take_header(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return refuse(400);
  const std::string name = to_ascii_lower(line.substr(0, colon));
  // This catches `Host : x` as well as a continuation line that starts with a space and has a
  // colon.
  if (name.find_first_of(" \t") != std::string::npos) return refuse(400);
  const std::string_view value = trim_characters(line.substr(colon + 1), " \t");

  if (name == "host") {
    if (has_host_) return refuse(400);
    if (!rules_->is_addressed_here(value)) return refuse(403);
    has_host_ = true;
  } else if (name == "x-emberkeep-token" && needs_secret_header_) {
    if (!rules_->shows_secret(value)) return refuse(401);
    has_secret_ = true;
  } else if (name == "content-length") {
    const auto length = parse_length(value);
    // The body's size may be stated only once: a second length, or a length together with a
    // transfer encoding in either order, is refused.
    if (!length || has_length_ || is_chunked_) return refuse(400);
    has_length_ = true;
    content_length_ = *length;
  } else if (name == "transfer-encoding") {
    if (has_length_) return refuse(400);
    is_chunked_ = true;
  }
  return std::nullopt;
}

// What is absent shows only at the blank line, so a missing Host or secret is refused here. The
// body limit applies to commands alone, and a length equal to it passes.
std::optional<HeadVerdict> HeadScreen::finish(size_t head_bytes) {
  if (!has_host_) return refuse(403);
  if (kind_ != RequestKind::asset && !has_secret_) return refuse(401);
  if (kind_ == RequestKind::command && content_length_ > rules_->max_body_bytes) return refuse(413);
  return HeadVerdict{
      .kind = kind_, .head_bytes = head_bytes, .content_length = content_length_, .is_chunked = is_chunked_};
}

}  // namespace emberkeep
