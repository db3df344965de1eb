/*
 * Starts a child through `posix_spawn`, in a session of its own. The program is resolved first,
 * then arguments and environment are built as strings and viewed as C pointer arrays, and two
 * small owners hold the file actions and attributes. The strings must stay alive and unchanged
 * until the spawn returns, because the arrays point into them.
 */
#include "platform/posix_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error.h"
#include "platform/program_lookup.h"

namespace emberkeep {
namespace {

// Owns the steps that the child carries out before the program starts, in the order they are
// added. The streams are connected before the higher descriptors are closed, since their sources
// are usually among those. Not copyable, because each copy would destroy the same C object.
class FileActions {
 public:
  FileActions(const StandardStreams& streams, const Path& working_folder) {
    posix_spawn_file_actions_init(&actions_);
    connect(STDIN_FILENO, streams.input);
    connect(STDOUT_FILENO, streams.output);
    connect(STDERR_FILENO, streams.error);
    // Libraries open sockets without close-on-exec; a child must not keep their ports bound.
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    // An empty folder leaves the child in this process's working folder.
    if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions_, working_folder.c_str());
  }
  FileActions(const FileActions&) = delete;
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }

  [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  void connect(int stream, const FileDescriptor& descriptor) {
    if (descriptor) {
      // The duplicate does not inherit close-on-exec, so the stream stays open in the new program.
      posix_spawn_file_actions_adddup2(&actions_, descriptor.get(), stream);
    } else {
      posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", O_RDWR, 0);
    }
  }

  posix_spawn_file_actions_t actions_;
};

// Blocked and ignored signals would otherwise carry over into the new program, so the mask is
// emptied and the default actions are restored. `POSIX_SPAWN_SETSID` makes the child's pid its
// session and group id as well.
class NewSessionAttributes {
 public:
  NewSessionAttributes() {
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  NewSessionAttributes(const NewSessionAttributes&) = delete;
  ~NewSessionAttributes() { posix_spawnattr_destroy(&attributes_); }

  [[nodiscard]] const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The launch's own variables replace inherited ones of the same name: with LANG=C in the launch,
// an inherited LANG=ko_KR is skipped, so the child gets the name once.
std::vector<std::string> child_environment(const Launch& launch) {
  std::vector<std::string> variables;
  for (const auto& [name, value] : launch.environment) variables.push_back(name + "=" + value);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    const std::string name(variable.substr(0, variable.find('=')));
    if (!launch.environment.contains(name)) variables.emplace_back(variable);
  }
  return variables;
}

/// Fails for a text that holds a NUL, which the child would see cut short.
Result<std::vector<char*>> as_c_strings(std::vector<std::string>& texts) {
  // The pointers lead into `texts`, so that vector must not change or go away while they are used.
  // The closing null marks the end of the array for `posix_spawn`.
  std::vector<char*> pointers;
  for (std::string& text : texts) {
    if (text.contains('\0')) return fail(os_error_text(std::make_error_code(std::errc::invalid_argument)));
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Result<pid_t> start_session_leader(const Launch& launch, const Path& working_folder,
                                   StandardStreams streams) {
  EK_TRY_ASSIGN(const Path program, resolve_program(launch));
  // By convention the first argument is the program itself, here its resolved path.
  std::vector<std::string> arguments{program.string()};
  std::ranges::copy(launch.arguments, std::back_inserter(arguments));
  std::vector<std::string> variables = child_environment(launch);
  EK_TRY_ASSIGN(const auto argv, as_c_strings(arguments));
  EK_TRY_ASSIGN(const auto envp, as_c_strings(variables));

  pid_t pid = 0;
  // Both temporaries live until the end of this full expression, so their pointers hold throughout
  // the call.
  const int error = posix_spawn(&pid, program.c_str(), FileActions(streams, working_folder).get(),
                                NewSessionAttributes().get(), argv.data(), envp.data());
  // `posix_spawn` returns its error instead of setting `errno`.
  if (error != 0) return fail(os_error_text({error, std::generic_category()}));
  return pid;
}

}  // namespace emberkeep
