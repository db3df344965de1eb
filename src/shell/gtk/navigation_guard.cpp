#include "shell/gtk/navigation_guard.h"

#include <string_view>
#include <thread>

#include "platform/open_with_default.h"

namespace emberkeep {
namespace {

bool is_on_origin(std::string_view address, const std::string& origin) {
  return address.starts_with(origin + "/");
}

bool is_loopback_page(const char* address) {
  g_autoptr(GUri) uri = g_uri_parse(address, G_URI_FLAGS_PARSE_RELAXED, nullptr);
  if (uri == nullptr || g_strcmp0(g_uri_get_scheme(uri), "http") != 0) return false;
  const char* const host = g_uri_get_host(uri);
  return g_strcmp0(host, "127.0.0.1") == 0 || g_strcmp0(host, "localhost") == 0;
}

/// Anything but a web address is dropped, such as a file let go beside the page's drop zone.
void open_in_browser(const char* address) {
  std::thread([url = std::string(address)] { static_cast<void>(open_url_with_default(url)); }).detach();
}

const char* address_of(WebKitNavigationAction* action) {
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

/// WebKit does not say yet which frame navigates, so loopback pages pass here and are judged by their
/// response.
bool admits_navigation(WebKitNavigationPolicyDecision* decision, bool wants_new_window) {
  WebKitNavigationAction* const action = webkit_navigation_policy_decision_get_navigation_action(decision);
  if (!wants_new_window && is_loopback_page(address_of(action))) return true;
  if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
    open_in_browser(address_of(action));
  }
  return false;
}

bool admits_response(WebKitResponsePolicyDecision* decision, const std::string& origin) {
  const char* const address =
      webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(decision));
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return true;
  if (is_on_origin(address, origin)) return true;
  open_in_browser(address);
  return false;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          const std::string* origin) {
  const bool is_admitted = type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE
                               ? admits_response(WEBKIT_RESPONSE_POLICY_DECISION(decision), *origin)
                               : admits_navigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                                                   type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
  if (is_admitted) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_window_open(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  open_in_browser(address_of(action));
  return nullptr;
}

/// The top frame set out for another loopback page and was refused or failed. Setting out has cut the page's
/// event stream for good, so the page is loaded afresh, in place of WebKit's error page.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, const char* address, GError*,
                        const std::string* origin) {
  if (is_on_origin(address, *origin)) return FALSE;
  webkit_web_view_load_uri(view, (*origin + "/").c_str());
  return TRUE;
}

}  // namespace

void guard_navigation(WebKitWebView* view, const std::string& origin) {
  auto* const origin_argument = const_cast<std::string*>(&origin);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), origin_argument);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), origin_argument);
  g_signal_connect(view, "create", G_CALLBACK(on_window_open), nullptr);
}

}  // namespace emberkeep
