/*
 * Runs the app inside the test process and checks when it ends: after a set-up that fails, and
 * after a request to close the window. Both the page, which can hold the request, and the native
 * handler from registrations() have a say in such a request. The client sends the window
 * operations, the listener records what the page is told, and ends() polls because the app ends in
 * its own time.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <optional>

#include "fixtures/bridge/event_listener.h"
#include "fixtures/bridge/in_process_app.h"
#include "fixtures/support/results.h"
#include "fixtures/support/wait_for.h"

namespace emberkeep::test {
namespace {

TEST(StartUp, AFailedSetUpEndsItWithItsOwnTextAfterTheTeardown) {
  bool torn_down = false;
  Registrations registrations = plain_registrations();
  registrations.setup = [](const AppHandle&) -> Result<> {
    return fail("예약 엔진을 시작하지 못했습니다: 원인");
  };
  registrations.teardown = [&](const AppHandle&) { torn_down = true; };
  const auto application = must(Application::build(registrations, 0, nullptr));

  EXPECT_EQ(error_of(application->start()), "예약 엔진을 시작하지 못했습니다: 원인");
  EXPECT_TRUE(torn_down);
}

class CloseRequest : public testing::Test {
 protected:
  Registrations registrations() {
    Registrations made = plain_registrations();
    made.on_close_requested = [this](const AppHandle&) { return native_decision.load(); };
    return made;
  }

  void call(const std::string& operation) { must(client.call_facility("window/" + operation)); }
  /// A facility is answered on the main loop, so an answer shows that the loop goes on.
  bool stays_open() { return client.call_facility("app/version").has_value(); }
  bool ends() {
    return wait_for([&] { return app.has_ended(); });
  }

  // Stands before `app` because the close handler reads it through `this`: members are built in
  // order and destroyed in reverse, so it outlives the app. It is atomic as the test changes it
  // while the app runs.
  std::atomic<CloseDecision> native_decision = CloseDecision::Allow;
  InProcessApp app{registrations()};
  BridgeClient client{app.address()};
  std::optional<EventListener> page{app.address()};
};

TEST_F(CloseRequest, GoesToThePageThatHoldsItUntilThePageCloses) {
  call("hold-close");
  call("request-close");

  ASSERT_TRUE(wait_for([&] { return page->count() == 1; }));
  EXPECT_THAT(page->take(), testing::ElementsAre("shell-close-requested null"));
  EXPECT_TRUE(stays_open());
  call("close");
  EXPECT_TRUE(ends());
}

TEST_F(CloseRequest, ClosesOnceThePageHasReleasedItAndTheSystemAgrees) {
  call("hold-close");
  call("release-close");
  native_decision = CloseDecision::Prevent;
  call("request-close");
  EXPECT_TRUE(stays_open());

  native_decision = CloseDecision::Allow;
  call("request-close");
  EXPECT_TRUE(ends());
  EXPECT_EQ(page->count(), 0u);
}

TEST_F(CloseRequest, IsNotHeldByAPageThatIsGone) {
  call("hold-close");
  page.reset();

  // The request is repeated until a call fails, since the app may not yet have noticed that the
  // listener is gone. The failing call is the sign that nobody answers any more.
  EXPECT_TRUE(wait_for([&] { return !client.call_facility("window/request-close"); }));
  EXPECT_TRUE(ends());
}

}  // namespace
}  // namespace emberkeep::test
