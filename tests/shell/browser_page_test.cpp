#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "fixtures/bridge/in_process_app.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"
#include "fixtures/support/wait_for.h"
#include "shell/memory_tray.h"

// A desktop that leaves the page to the user's browser (as on Windows): the shell then has no window of its
// own, and treats close requests and the window "main" as a shell without a desktop does.
namespace emberkeep::test {
namespace {

/// Records the addresses that the browser was given.
class BrowserDesktop : public Desktop {
 public:
  class Page : public MainWindow {
   public:
    Page(BrowserDesktop& desktop, std::string address) : desktop_(desktop), address_(std::move(address)) {}
    void load_page() override {
      const std::lock_guard lock(desktop_.mutex_);
      desktop_.opened_.push_back(address_);
    }
    void hide() override {}
    void show() override { load_page(); }
    void unminimize() override {}
    void focus() override {}
    bool is_own_window() const override { return false; }

   private:
    BrowserDesktop& desktop_;
    const std::string address_;
  };

  Result<std::unique_ptr<MainWindow>> open_window(WindowSetup setup) override {
    return std::make_unique<Page>(*this, setup.browser_address);
  }
  Result<std::unique_ptr<TrayIcon>> create_tray(TraySetup setup) override {
    return std::make_unique<MemoryTray>(setup.content);
  }
  void show_error(const std::string&) override {}
  Result<std::optional<Path>> choose_folder(const std::string&, const std::optional<Path>&) override {
    return std::nullopt;
  }
  void on_disconnected(std::function<void()>) override {}

  [[nodiscard]] std::vector<std::string> opened() {
    const std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
};

TEST(BrowserPage, OpensWithTheSecretInItsAddressAndAgainWhenAskedAndClosesAsWithoutADesktop) {
  const Sandbox sandbox;
  BrowserDesktop desktop;
  Registrations registrations = plain_registrations();
  registrations.setup = [](const AppHandle& app) { return app.shell().create_tray("icon", {}, {}); };
  InProcessApp app(std::move(registrations), &desktop);
  const BridgeAddress address = app.address();
  const std::string page = "http://127.0.0.1:" + std::to_string(address.port) + "/#token=" + address.token;
  EXPECT_THAT(desktop.opened(), testing::ElementsAre(page));

  ShellServices& shell = app.handle().shell();
  EXPECT_FALSE(shell.has_window("main"));
  EXPECT_FALSE(shell.hide_window("main"));
  shell.open_page();
  EXPECT_THAT(desktop.opened(), testing::ElementsAre(page, page));

  BridgeClient client(address);
  // The page is in a browser, but the desktop still has a folder dialog and the icon.
  EXPECT_EQ(client.call_facility("app/facts"),
            R"({"system":"linux","folderDialog":true,"window":false,"tray":true})");
  must(client.call_facility("window/request-close"));
  EXPECT_TRUE(wait_for([&] { return app.has_ended(); }));
}

}  // namespace
}  // namespace emberkeep::test
