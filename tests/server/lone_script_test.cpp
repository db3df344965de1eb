#include "commands/server/lone_script.h"

#include <gmock/gmock.h>

#include <vector>

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;

// The watcher looks every 700 ms; a script counts as left alone by its server after 3 s with no program.
TEST(LoneScript, EndsItsServerOnlyAfterTheWholeTimeWithoutAProgram) {
  struct Case {
    const char* name;
    /// Whether only the script was left, at one look every 700 ms.
    std::vector<bool> looks;
    /// The first look at which the server counts as ended; none if at no look.
    std::optional<size_t> ended_at;
  };
  const Case cases[] = {
      {"its java failed at once", {true, true, true, true, true, true}, 5},
      {"its java ran, then ended", {false, false, true, true, true, true, true, true}, 7},
      {"a loop starts java again in the gap",
       {false, true, true, true, false, true, true, true, true},
       std::nullopt},
      {"a loop's gap seen once at each run",
       {true, false, true, false, true, false, true, false},
       std::nullopt},
      {"java runs", {false, false, false, false, false, false}, std::nullopt},
  };
  for (const Case& item : cases) {
    LoneScriptClock clock(3s);
    const LoneScriptClock::Clock::time_point start{};
    std::optional<size_t> ended_at;
    for (size_t look = 0; look < item.looks.size(); ++look) {
      if (clock.has_been_alone_long_enough(item.looks[look], start + look * 700ms) && !ended_at)
        ended_at = look;
    }
    EXPECT_EQ(ended_at, item.ended_at) << item.name;
  }
}

}  // namespace
}  // namespace emberkeep::test
