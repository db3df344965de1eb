#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace emberkeep {

/// Who may be served, judged from a request's head as its lines arrive.
struct HeadRules {
  /// The value of a Host header.
  std::function<bool(std::string_view)> is_addressed_here;
  /// A token from the header `X-Emberkeep-Token` or, for the event stream, from the query.
  std::function<bool(std::string_view)> shows_secret;
  uint64_t max_body_bytes = 0;
};

enum class RequestKind {
  /// POST /ipc/... or /shell/..., with the secret.
  command,
  /// GET /events, with the secret.
  stream,
  /// Anything else: an asset, or a request that the bridge answers with a refusal of its own.
  asset,
};

struct HeadVerdict {
  /// The status to answer with before the connection is closed; 0 when the request may be served.
  int refusal = 0;
  RequestKind kind = RequestKind::asset;
  /// Up to and including the blank line.
  size_t head_bytes = 0;
  uint64_t content_length = 0;
  bool is_chunked = false;
};

/// Reads a request head line by line, never further than the limits, and decides as soon as a line decides:
/// a foreign Host or a wrong secret is refused on its own line.
class HeadScreen {
 public:
  static constexpr size_t k_max_head_bytes = 64 << 10;
  static constexpr size_t k_max_header_lines = 100;

  explicit HeadScreen(const HeadRules& rules) : rules_(&rules) {}

  /// `received` is every byte of the connection so far, beginning with the request line; it only grows
  /// between calls. None while the head is still incomplete and nothing refuses it yet.
  [[nodiscard]] std::optional<HeadVerdict> screen(std::string_view received);

 private:
  [[nodiscard]] std::optional<HeadVerdict> take_request_line(std::string_view line);
  [[nodiscard]] std::optional<HeadVerdict> take_header(std::string_view line);
  [[nodiscard]] std::optional<HeadVerdict> finish(size_t head_bytes);

  const HeadRules* rules_;
  size_t scanned_ = 0;
  size_t searched_ = 0;
  size_t header_lines_ = 0;
  bool has_request_line_ = false;
  RequestKind kind_ = RequestKind::asset;
  bool needs_secret_header_ = false;
  bool has_secret_ = false;
  bool has_host_ = false;
  bool has_length_ = false;
  uint64_t content_length_ = 0;
  bool is_chunked_ = false;
};

}  // namespace emberkeep
