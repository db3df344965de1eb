/*
 * Serves the page, its event stream and its calls over HTTP on the loopback address. Requests
 * other than POST are answered in the pre-routing handler; POST requests go through `serve_post`,
 * which checks them, reads the body and blocks its thread until the invoked route responds. The
 * secret guards calls and events, while assets are served without it. Event streams and calls are
 * counted as open exchanges under `mutex_`, which lets `drain` wait for them at the end.
 */
#include "shell/bridge.h"

#include <algorithm>
#include <future>
#include <string_view>
#include <utility>

#include "commands/models/text.h"
#include "shell/http_responses.h"
#include "shell/loopback_listener.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_command_prefix = "/ipc/";
constexpr std::string_view k_facility_prefix = "/shell/";

/// Passes the request's body, if it has one, to `receive`. False when it cannot be read to its end.
bool read_body(const httplib::Request& request, const httplib::ContentReader& reader,
               const httplib::ContentReceiver& receive) {
  // Without either header there is no body to wait for, which counts as success; `receive` is then
  // not called.
  if (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding")) return true;
  if (!request.is_multipart_form_data()) return reader(receive);
  // The reader needs a callback for part headers when the body is multipart. Each part is
  // accepted, and the contents all go to the same receiver.
  return reader([](const httplib::MultipartFormData&) { return true; }, receive);
}

/// A refused body is never read: the connection is closed after the answer.
void refuse(int status, httplib::Response& response) {
  response.status = status;
}

Result<Arguments> read_arguments(const httplib::Request& request, const httplib::ContentReader& reader) {
  // A file sent as its byte values is taken out of the text as it arrives: it costs its bytes, not its text.
  PackedJsonText body(request.has_header("Content-Length")
                          ? std::min(request.get_header_value<uint64_t>("Content-Length"), k_max_request_body_bytes)
                          : 0);
  const auto append = [&](const char* data, size_t size) {
    // Checked on each piece, because a chunked body announces no length. A body of exactly the
    // limit still passes; returning false stops the reading.
    if (body.received_bytes() + size > k_max_request_body_bytes) return false;
    body.append({data, size});
    return true;
  };
  if (!read_body(request, reader, append)) return fail("요청 내용을 끝까지 받지 못했습니다.");
  if (request.get_header_value("Content-Type") == "application/octet-stream") return Arguments::from_bytes();

  auto arguments = Arguments::from_json(std::move(body));
  if (!arguments) return fail("요청 내용이 올바른 JSON이 아닙니다: " + arguments.error());
  return arguments;
}

// Blocks until the callback is called. If each copy of it is destroyed unanswered, the promise
// breaks and `get` throws, which becomes the shutting-down message. The promise is moved into the
// callback for that reason: a copy kept here would leave `get` waiting forever.
Answer await_answer(const std::function<void(CommandRequest)>& invoke, std::string name,
                    Arguments arguments) {
  auto promise = std::make_shared<std::promise<Answer>>();
  auto answer = promise->get_future();
  invoke({std::move(name), std::move(arguments),
          [once = std::move(promise)](Answer given) { once->set_value(std::move(given)); }});
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return fail("Emberkeep가 종료되는 중입니다.");
  }
}

}  // namespace

// The port is stored once the listener has it; `origin` and the host check depend on it.
Result<std::unique_ptr<Bridge>> Bridge::bind(std::optional<uint16_t> port, BridgeRoutes routes) {
  EK_TRY_ASSIGN(Secret secret, Secret::generate());
  std::unique_ptr<Bridge> bridge(new Bridge(std::move(secret), std::move(routes)));
  EK_TRY_ASSIGN(bridge->port_, bridge->listener_->bind(port));
  return bridge;
}

Bridge::Bridge(Secret secret, BridgeRoutes routes)
    : secret_(std::move(secret)),
      routes_(std::move(routes)),
      listener_(std::make_unique<LoopbackListener>(head_rules())) {
  listener_->set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
  listener_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    if (request.method == "POST") return httplib::Server::HandlerResponse::Unhandled;
    serve_without_body(request, response);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Matches any path, so `serve_post` decides what is unknown, after its host and token checks.
  listener_->Post(R"([\s\S]*)", std::bind_front(&Bridge::serve_post, this));
}

Bridge::~Bridge() {
  routes_.events->end_streams();
}

void Bridge::start() {
  listener_->start();
}

void Bridge::drain(std::chrono::milliseconds limit) {
  // An open stream counts as an exchange, so without this the wait could use up the whole limit.
  // Exchanges still open at the limit are left behind.
  routes_.events->end_streams();
  std::unique_lock lock(mutex_);
  exchange_ended_.wait_for(lock, limit, [&] { return open_exchanges_ == 0; });
}

std::string Bridge::origin() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

// A web site whose name was pointed at 127.0.0.1 still sends that name.
bool Bridge::is_addressed_here(std::string_view host_header) const {
  // With port 8080, "LOCALHOST:8080" is accepted and "localhost" without a port is refused.
  const std::string host = to_ascii_lower(host_header);
  const std::string port = ":" + std::to_string(port_);
  return host == "127.0.0.1" + port || host == "localhost" + port;
}

HeadRules Bridge::head_rules() {
  return {
      .is_addressed_here = [this](std::string_view host) { return is_addressed_here(host); },
      .shows_secret = [this](std::string_view token) { return secret_.matches(token); },
      .max_body_bytes = k_max_request_body_bytes,
  };
}

// The token for the event stream comes as a query parameter, not in the header that POST requests
// use.
void Bridge::serve_without_body(const httplib::Request& request, httplib::Response& response) {
  if (!is_addressed_here(request.get_header_value("Host"))) {
    response.status = 403;
  } else if (request.method != "GET" && request.method != "HEAD") {
    response.status = 405;
  } else if (request.path != "/events") {
    respond_with_asset(routes_.assets, routes_.csp, request, response);
  } else if (!secret_.matches(request.get_param_value("token"))) {
    response.status = 401;
  } else {
    respond_with_events(routes_.events->open_stream(), begin_exchange(), response);
  }
}

void Bridge::serve_post(const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& reader) {
  if (!is_addressed_here(request.get_header_value("Host"))) return refuse(403, response);
  if (!secret_.matches(request.get_header_value("X-Emberkeep-Token"))) return refuse(401, response);
  const bool is_command = request.path.starts_with(k_command_prefix);
  if (!is_command && !request.path.starts_with(k_facility_prefix)) return refuse(404, response);

  // Counted before the body is read, so `drain` also waits for a call that is still arriving.
  const auto exchange = begin_exchange();
  auto arguments = read_arguments(request, reader);
  if (!arguments) return respond_with_answer(fail(arguments.error()), exchange, response);

  const auto& invoke = is_command ? routes_.invoke_command : routes_.invoke_facility;
  // "/shell/app/version" becomes "app/version".
  std::string name = request.path.substr((is_command ? k_command_prefix : k_facility_prefix).size());
  respond_with_answer(await_answer(invoke, std::move(name), *std::move(arguments)), exchange, response);
}

// A `shared_ptr` runs its deleter even for a null pointer, so the count drops when the last copy
// goes. The deleter uses `this`, so the bridge must outlive the copies.
std::shared_ptr<void> Bridge::begin_exchange() {
  const std::lock_guard lock(mutex_);
  ++open_exchanges_;
  return std::shared_ptr<void>(nullptr, [this](void*) {
    const std::lock_guard ending_lock(mutex_);
    if (--open_exchanges_ == 0) exchange_ended_.notify_all();
  });
}

}  // namespace emberkeep
