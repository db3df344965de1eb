/*
 * Drives a web page over WebKit's inspector protocol: a libsoup WebSocket carries JSON commands to
 * one page target and brings the replies back. Sending and receiving share the calling thread,
 * because the socket's callbacks run while a wait iterates the default main context. Construction
 * waits for the page to be listed, connects, then waits for a target id. An evaluation is sent
 * under a fresh id, and its reply is picked out of a map by that id. Reattaching drops socket and
 * target and connects again until an evaluation is answered.
 */
#include "window/page_inspector.h"

#include <unistd.h>

#include <stdexcept>

#include "fixtures/support/results.h"
#include "fixtures/support/wait_for.h"
#include "platform/http_client.h"

namespace emberkeep::test {
namespace {

/// Lets the socket's callbacks run until `condition` holds; false when it does not within `limit`.
bool pump_for(auto&& condition, std::chrono::milliseconds limit) {
  return wait_for(
      [&] {
        // FALSE keeps the iteration from blocking: it drains the callbacks that are ready, so the
        // condition is judged on their effects.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return condition();
      },
      limit);
}

/// Like `pump_for` with the usual limit; throws when `condition` never holds.
void pump_until(auto&& condition, const std::string& awaited) {
  if (!pump_for(condition, std::chrono::seconds(30))) {
    throw std::runtime_error("the inspector gave up waiting for " + awaited);
  }
}

}  // namespace

// WebKit cannot report a port of its own choice, so each test process takes the loopback address of its id.
std::string PageInspector::unused_address() {
  // Counts up with each call, so two applications started by one test process get different ports
  // on the same address.
  static int port = 19222;
  const pid_t id = getpid();
  return "127." + std::to_string(128 + (id >> 16)) + "." + std::to_string((id >> 8) & 255) + "." +
         std::to_string(id & 255) + ":" + std::to_string(port++);
}

PageInspector::PageInspector(const std::string& address) : session_(soup_session_new()), address_(address) {
  // With no resolver the session connects directly, so a proxy set in the environment cannot
  // divert the loopback connection.
  soup_session_set_proxy_resolver(session_, nullptr);
  attach();
}

PageInspector::~PageInspector() {
  detach();
  g_object_unref(session_);
}

// Until the new process has taken the page over, a new connection may get no target, or one that never
// answers.
void PageInspector::reattach() {
  constexpr int k_attempts = 20;
  // One attempt waits at most 2 s for a target and 1 s for an answer, so 20 attempts add up to the
  // minute that the header promises.
  for (int attempt = 0; attempt < k_attempts; ++attempt) {
    detach();
    connect(address_);
    if (!pump_for([&] { return !target_.empty(); }, std::chrono::seconds(2))) continue;
    const int id = send_evaluation("0");
    if (pump_for([&] { return replies_.contains(id); }, std::chrono::seconds(1))) return;
  }
  throw std::runtime_error("the page did not come back");
}

void PageInspector::attach() {
  HttpClient client = must(HttpClient::create({}));
  // A failed request counts as an empty listing, so the wait also covers the time before the
  // inspector's server is up.
  pump_until([&] { return client.get("http://" + address_ + "/").value_or("").contains("/index.html"); },
             "the page");
  connect(address_);
  pump_until([&] { return !target_.empty(); }, "its target");
}

void PageInspector::detach() {
  if (socket_ == nullptr) return;
  // The handler holds a bare pointer to this object, so it goes before the socket is closed and
  // released.
  g_signal_handlers_disconnect_by_data(socket_, this);
  if (soup_websocket_connection_get_state(socket_) == SOUP_WEBSOCKET_STATE_OPEN) {
    soup_websocket_connection_close(socket_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
  }
  g_object_unref(socket_);
  socket_ = nullptr;
  // `receive` accepts a target while this is empty; clearing it lets the next connection bring its
  // own.
  target_.clear();
}

Json PageInspector::evaluate(const std::string& expression) {
  const int id = send_evaluation(expression);
  pump_until([&] { return replies_.contains(id); }, expression);
  return replies_[id]["result"]["result"]["value"];
}

int PageInspector::send_evaluation(const std::string& expression) {
  // Ids keep rising across reconnections, so a reply filed before a reattach cannot pass for the
  // answer to a later call.
  const int id = ++last_id_;
  // The page's command travels as text inside a second command that names the target. Both carry
  // the same id, but `replies_` is filled from the page's reply alone: the answer to the envelope
  // has no method and is dropped.
  const Json call{
      {"id", id},
      {"method", "Runtime.evaluate"},
      {"params", {{"expression", expression}, {"returnByValue", true}, {"emulateUserGesture", true}}}};
  const Json envelope{{"id", id},
                      {"method", "Target.sendMessageToTarget"},
                      {"params", {{"targetId", target_}, {"message", call.dump()}}}};
  soup_websocket_connection_send_text(socket_, envelope.dump().c_str());
  return id;
}

Json PageInspector::await(const std::string& expression) {
  // The evaluation does not wait for promises, so the outcome is parked in a global and polled.
  // The one-element array makes a falsy result count as settled: a promise of null leaves [null],
  // which is truthy, and the last line reads null out of it.
  evaluate("window.outcome = null; (" + expression +
           ").catch(String).then(value => window.outcome = [value])");
  if (!wait_until("window.outcome")) throw std::runtime_error("never settled: " + expression);
  return evaluate("window.outcome[0]");
}

bool PageInspector::wait_until(const std::string& expression) {
  // `Boolean` makes the comparison work for other types too: a count of 1 passes, while 0 and null
  // keep the wait going.
  return wait_for([&] { return evaluate("Boolean(" + expression + ")") == true; });
}

// Returns before the connection stands; `socket_` is set by the callback once a later wait runs
// the main context.
void PageInspector::connect(const std::string& address) {
  g_autoptr(SoupMessage) request =
      soup_message_new("GET", ("ws://" + address + "/socket/1/1/WebPage").c_str());
  const GAsyncReadyCallback on_connected = [](GObject* session, GAsyncResult* result, gpointer data) {
    auto* const self = static_cast<PageInspector*>(data);
    self->socket_ = soup_session_websocket_connect_finish(SOUP_SESSION(session), result, nullptr);
    const auto on_message = +[](SoupWebsocketConnection*, int, GBytes* bytes, PageInspector* inspector) {
      inspector->receive(must(
          parse_json({static_cast<const char*>(g_bytes_get_data(bytes, nullptr)), g_bytes_get_size(bytes)})));
    };
    g_signal_connect(self->socket_, "message", G_CALLBACK(on_message), self);
  };
  soup_session_websocket_connect_async(session_, request, nullptr, nullptr, G_PRIORITY_DEFAULT, nullptr,
                                       on_connected, this);
}

void PageInspector::receive(const Json& message) {
  const std::string method = message.value("method", "");
  if (method == "Target.targetCreated" && target_.empty()) {
    target_ = message["params"]["targetInfo"]["targetId"];
  } else if (method == "Target.dispatchMessageFromTarget") {
    const Json reply = must(parse_json(message["params"]["message"].get<std::string>()));
    // A message without an id is filed under 0, which no evaluation uses because `last_id_` is
    // raised before its first use.
    replies_[reply.value("id", 0)] = reply;
  }
}

}  // namespace emberkeep::test
