/*
 * Feeds request heads to HeadScreen and checks its verdict: let through with a kind, refused with
 * an HTTP status, or no verdict yet. A table covers the screening of heads that arrive one byte at
 * a time, with two helpers that build heads up to the limits on lines and bytes. A second test
 * hands over a head, its body and the start of another request in one piece, and checks that only
 * the head is counted.
 */
#include "shell/request_head.h"

#include <gmock/gmock.h>

#include <string>

namespace emberkeep {
namespace {

// The heads below are built around these values: one accepted host with its port, one token, and a
// body of at most 1000 bytes. So Content-Length 1000 passes and 1001 gives 413.
const HeadRules k_rules{
    .is_addressed_here = [](std::string_view host) { return host == "127.0.0.1:9"; },
    .shows_secret = [](std::string_view token) { return token == "s3cret"; },
    .max_body_bytes = 1000,
};

// Gives header lines without the closing blank line, so a head made of them stays incomplete. The
// table uses both sides of the limit: 100 lines still wait, the 101st is refused with 431.
std::string lines(size_t count) {
  std::string text;
  for (size_t index = 0; index < count; ++index) text += "X-Filler: " + std::to_string(index) + "\r\n";
  return text;
}

/// A complete head of exactly `size` bytes, its filler spread over lines short enough for the library too.
std::string head_of_size(size_t size) {
  std::string head = "GET / HTTP/1.1\r\nHost: 127.0.0.1:9\r\n";
  const std::string_view filler = "X-Filler: \r\n";
  constexpr size_t k_line_bytes = 4000;
  // The 2 keeps room for the final blank line. A full line takes 10 + 3988 + 2 = 4000 bytes, and
  // the loop goes on only while more than 4012 are left, so more than 12 remain for the last line.
  while (size - head.size() - 2 > k_line_bytes + filler.size()) {
    head += std::string(filler.substr(0, 10)) + std::string(k_line_bytes - filler.size(), 'f') + "\r\n";
  }
  // The last line takes up exactly what is left. The unsigned subtraction needs a `size` of at
  // least 49: 35 bytes for the first two lines, 12 for an empty filler line and 2 for the blank
  // line.
  head += std::string(filler.substr(0, 10)) + std::string(size - head.size() - 2 - filler.size(), 'f') + "\r\n";
  head += "\r\n";
  return head;
}

TEST(HeadScreen, DecidesAtTheFirstLineThatDecides) {
  const std::string host = "Host: 127.0.0.1:9\r\n";
  const std::string token = "X-Emberkeep-Token: s3cret\r\n";
  const struct {
    // Method and path together choose the kind: GET /ipc/list and POST /events are plain assets
    // and need no token. The path counts in its decoded form, so /%69pc is /ipc. A command shows
    // its token in a header but a stream in its query, where a right header does not make up for a
    // wrong query.
    std::string head;
    std::optional<int> refusal;  // none: still waiting for more
    // Compared only when the refusal is 0, which means that the head is let through.
    RequestKind kind = RequestKind::asset;
  } cases[] = {
      {"GET / HTTP/1.1\r\n" + host + "\r\n", 0},
      {"GET /assets/a.js HTTP/1.1\r\nhOsT:\t127.0.0.1:9 \r\n\r\n", 0},
      {"POST /ipc/list HTTP/1.1\r\n" + host + token + "Content-Length: 1000\r\n\r\n", 0,
       RequestKind::command},
      {"POST /shell/window/close HTTP/1.1\r\n" + token + host + "\r\n", 0, RequestKind::command},
      {"GET /events?x=1&token=s3cret HTTP/1.1\r\n" + host + "\r\n", 0, RequestKind::stream},
      {"GET /ipc/list HTTP/1.1\r\n" + host + "\r\n", 0, RequestKind::asset},
      {"POST /%69pc/list HTTP/1.1\r\n" + host + token + "\r\n", 0, RequestKind::command},
      {"GET /%65vents?token=s3cret HTTP/1.1\r\n" + host + "\r\n", 0, RequestKind::stream},
      {"POST /%69pc/list HTTP/1.1\r\n" + host + "\r\n", 401},
      {"POST /events HTTP/1.1\r\n" + host + "\r\n", 0, RequestKind::asset},
      // Refused on the line that decides, before the head is complete.
      {"GET / HTTP/1.1\r\nHost: rebound.example:9\r\n", 403},
      {"POST /ipc/list HTTP/1.1\r\nX-Emberkeep-Token: s3cre\r\n", 401},
      {"POST /ipc/list HTTP/1.1\r\n" + host + token + "Content-Length: 1001\r\n\r\n", 413},
      {"GET / HTTP/1.1\r\n" + lines(101), 431},
      {"GET /" + std::string(HeadScreen::k_max_head_bytes, 'a'), 431},
      {"GET / HTTP/1.1\r\n" + lines(3), std::nullopt},
      {"GET / HTTP/1.1\r\n" + lines(100), std::nullopt},
      // The head's bound itself: its last byte may be the last one allowed, not one more.
      {head_of_size(HeadScreen::k_max_head_bytes), 0},
      {head_of_size(HeadScreen::k_max_head_bytes + 1), 431},
      {"POST /ipc/list HTTP/1.1\r\n" + host + "X-Other: 1\r\n", std::nullopt},
      // Complete heads that lack what they need.
      {"GET / HTTP/1.1\r\n\r\n", 403},
      {"POST /ipc/list HTTP/1.1\r\n" + host + "\r\n", 401},
      {"GET /events HTTP/1.1\r\n" + host + "\r\n", 401},
      {"GET /events?token=s3cre HTTP/1.1\r\n" + host + token + "\r\n", 401},
      // Whatever could be read differently by the library.
      {"GET / HTTP/1.1\n" + host + "\r\n", 400},
      {"GET / HTTP/1.1\r\n" + host + host + "\r\n", 400},
      {"POST /ipc/a HTTP/1.1\r\n" + host + token + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n",
       400},
      {"POST /ipc/a HTTP/1.1\r\n" + host + token + "Content-Length: 5\r\nContent-Length: 5\r\n\r\n", 400},
      {"POST /ipc/a HTTP/1.1\r\n" + host + token + "Content-Length: -5\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n X-Folded: 1\r\n" + host + "\r\n", 400},
      {"GET\r\n" + host + "\r\n", 400},
  };
  // Guards the helper itself: with a wrong size, the two cases at the byte limit would no longer
  // test the limit.
  ASSERT_EQ(head_of_size(HeadScreen::k_max_head_bytes).size(), HeadScreen::k_max_head_bytes);
  for (const auto& [head, refusal, kind] : cases) {
    // Cut short because some heads are as long as the limit allows.
    SCOPED_TRACE(head.substr(0, 120));
    HeadScreen screen(k_rules);
    // Byte by byte, as a client that trickles would send it: the verdict must not depend on the pieces.
    std::optional<HeadVerdict> verdict;
    // Every call gets the whole head so far, not just the new byte, and the first verdict ends the
    // loop. A refusal can thus come before the head is complete.
    for (size_t size = 1; size <= head.size() && !verdict; ++size) {
      verdict = screen.screen(std::string_view(head).substr(0, size));
    }
    ASSERT_EQ(verdict.has_value(), refusal.has_value());
    if (!verdict) continue;
    EXPECT_EQ(verdict->refusal, *refusal);
    if (*refusal == 0) {
      EXPECT_EQ(verdict->kind, kind);
      // Holds only if the verdict came with the very last byte, the end of the blank line.
      EXPECT_EQ(verdict->head_bytes, head.size());
    }
  }
}

TEST(HeadScreen, LeavesTheBodyAndTheNextRequestUnread) {
  const std::string head =
      "POST /ipc/a HTTP/1.1\r\nHost: 127.0.0.1:9\r\nX-Emberkeep-Token: s3cret\r\nContent-Length: 4\r\n\r\n";
  HeadScreen screen(k_rules);
  // The body `{}` with its line end is 4 bytes, as Content-Length says, and a further request
  // follows directly. Neither may be counted in head_bytes.
  const auto verdict = screen.screen(head + "{}\r\nGET / HTTP/1.1\r\n");
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->head_bytes, head.size());
  EXPECT_EQ(verdict->content_length, 4U);
}

}  // namespace
}  // namespace emberkeep
