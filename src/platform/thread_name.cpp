#include "platform/thread_name.h"

#include <pthread.h>

#include <string>

namespace emberkeep {

size_t thread_name_limit() {
  return 15;
}

void name_this_thread(std::string_view name) {
  const std::string kept(name.substr(0, thread_name_limit()));
  static_cast<void>(::pthread_setname_np(::pthread_self(), kept.c_str()));
}

}  // namespace emberkeep
