#include "commands/server/lone_script.h"

namespace emberkeep {

bool LoneScriptClock::has_been_alone_long_enough(bool is_alone, Clock::time_point now) {
  if (!is_alone) {
    alone_since_.reset();
    return false;
  }
  if (!alone_since_) alone_since_ = now;
  return now - *alone_since_ >= limit_;
}

}  // namespace emberkeep
