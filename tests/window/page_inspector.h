#pragma once

#include <libsoup/soup.h>

#include <map>
#include <string>

#include "commands/models/json.h"

namespace emberkeep::test {

/// Runs scripts in the window's page through WebKit's remote inspector, which a process offers only when it
/// is started with WEBKIT_INSPECTOR_HTTP_SERVER. The application itself needs no door for tests.
class PageInspector {
 public:
  /// A new value for that variable, which no other test uses.
  [[nodiscard]] static std::string unused_address();

  /// Waits for the application's page to be there; throws when it does not come.
  explicit PageInspector(const std::string& address);
  PageInspector(const PageInspector&) = delete;
  ~PageInspector();

  /// The value of `expression`; throws when there is no answer.
  Json evaluate(const std::string& expression);

  /// The value that the promise `expression` resolves to, or the text of its rejection.
  Json await(const std::string& expression);

  /// Waits until `expression` is true.
  [[nodiscard]] bool wait_until(const std::string& expression);

  /// Connects anew until the page answers, as needed once its process has been replaced; throws when it does
  /// not come back within a minute.
  void reattach();

 private:
  void attach();
  /// Sends `expression` to be run and gives the id under which its reply is filed.
  int send_evaluation(const std::string& expression);
  void detach();
  void connect(const std::string& address);
  void receive(const Json& message);

  SoupSession* session_;
  std::string address_;
  SoupWebsocketConnection* socket_ = nullptr;
  std::string target_;
  int last_id_ = 0;
  std::map<int, Json> replies_;
};

}  // namespace emberkeep::test
